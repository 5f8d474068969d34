#pragma once

#include <QString>
#include <QStringList>

// What the start of a program was asked for: the windowed programs take one project file, and all three answer
// --help and --version without a window.
struct TProgramCommandLine
{
    enum class TAction { Run, Help, Version, Error };

    TAction action = TAction::Run;
    QString projectFile; // windowed programs: empty when none was given
    QString text;        // what to print for Help, Version and Error

    // Needs an application object (for the program's name and version) but no display.
    static TProgramCommandLine ParseWindowed(const QStringList &arguments, const QString &programName,
                                             const QString &description, const QString &projectSyntax);

    // The exit status and stream of a program that ends here: help and version on standard output with 0,
    // an error on standard error with 2.
    int Print() const;
};

// The build's version, the same in all three programs.
QString PelmoraVersion();

class QCoreApplication;

// Qt's own texts (file dialogs, standard buttons, the command-line help, the system's error reasons that Qt words
// itself) in Japanese, whatever the system's language: the programs speak nothing else. Missing catalogs leave
// Qt's English.
void InstallJapaneseTranslations(QCoreApplication &application);
