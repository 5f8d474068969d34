#include "ui/program_entry.h"
#include "zentick_main_window.h"

int main(int argc, char *argv[])
{
    return RunProgram<TFormZentickMain>(
        argc, argv,
        {QStringLiteral("Zentick"), QStringLiteral("zentick_2011"),
         QStringLiteral("カウントダウンのHTMLタグを作成します。"), QStringLiteral("[PROJECT.ztkprj]")});
}
