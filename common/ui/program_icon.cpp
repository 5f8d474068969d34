#include "ui/program_icon.h"

#include <QFile>

using namespace Qt::StringLiterals;

QIcon ProgramIcon(const QString &programName)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = u":/pelmora/icons/png/%1/%2.png"_s.arg(size).arg(programName);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}
