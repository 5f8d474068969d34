#include "run_command.h"

#include "dialogs.h"
#include "pelmora_error.h"

#include <QString>
#include <exception>

void RunCommand(QWidget *owner, const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &error) { // the project's errors, and e.g. a regex error from Boost
        TDialogs::Critical(owner, UnexpectedErrorText(error));
    }
}
