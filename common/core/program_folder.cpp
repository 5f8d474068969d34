#include "core/program_folder.h"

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

QString TProgramFolder::FilePath(const QString &relativePath)
{
    QString folder = Path();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + relativePath;
}

void TProgramFolder::SetPathForTesting(const QString &path)
{
    OverridePath() = path;
}
