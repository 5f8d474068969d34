#pragma once

#include <QString>

// The folder of the running executable, where js/, data/ and the help file lie.
class TProgramFolder
{
public:
    static QString Path();
    // A file below that folder, e.g. "js/pelmora.js".
    static QString FilePath(const QString &relativePath);
    // Tests point the programs at a folder of their own.
    static void SetPathForTesting(const QString &path);
};
