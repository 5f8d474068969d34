#include "ui/run_command.h"

#include "core/pelmora_error.h"
#include "ui/dialogs.h"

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
