#include "quorvel_main_window.h"
#include "ui/program_entry.h"

int main(int argc, char *argv[])
{
    return RunProgram<TFormQuorvelMain>(
        argc, argv,
        {QStringLiteral("Quorvel"), QStringLiteral("quorvel_2011"),
         QStringLiteral("営業日カレンダーのHTMLタグを作成します。"), QStringLiteral("[PROJECT.qvl]")});
}
