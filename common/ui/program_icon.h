#pragma once

#include <QIcon>
#include <QString>

// The program's own icon ("zentick_2011" or "quorvel_2011") from PNG renderings compiled into the program, so
// that it shows where Qt has no SVG image plugin. Null for an unknown name.
QIcon ProgramIcon(const QString &programName);
