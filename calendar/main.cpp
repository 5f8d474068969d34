#include "program_entry.h"
#include "quorvel_main_window.h"

int main(int argc, char *argv[])
{
    return RunProgram<TFormQuorvelMain>(argc, argv, QStringLiteral("Quorvel"));
}
