#pragma once

#include <functional>

class QWidget;

// The one boundary where a command's error is caught: no exception may leave a slot. The error's text goes to a
// critical message box over owner; the command ends at the failing step and what it did before stays done.
void RunCommand(QWidget *owner, const std::function<void()> &command);
