#pragma once

#include <QString>

// The folder of the running executable, where js/, data/ and the help file lie.
class TProgramFolder
{
public:
    static QString Path();
    // Tests point the programs at a folder of their own.
    static void SetPathForTesting(const QString &path);
};
