#include "run_command.h"

#include "dialogs.h"
#include "pelmora_error.h"

#include <QString>
#include <exception>

void RunCommand(QWidget *owner, const std::function<void()> &command)
{
    try {
        command();
    } catch (const EPelmoraError &error) {
        TDialogs::Critical(owner, error.message());
    } catch (const std::exception &error) { // e.g. a regex error from Boost
        TDialogs::Critical(owner, QString::fromLocal8Bit(error.what()));
    }
}
