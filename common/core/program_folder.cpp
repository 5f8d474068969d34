#include "program_folder.h"

#include <QCoreApplication>

namespace {
QString &OverridePath()
{
    static QString path;
    return path;
}
} // namespace

QString TProgramFolder::Path()
{
    if (!OverridePath().isEmpty())
        return OverridePath();
    return QCoreApplication::applicationDirPath();
}

void TProgramFolder::SetPathForTesting(const QString &path)
{
    OverridePath() = path;
}
