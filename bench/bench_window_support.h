#pragma once

#include "core/program_folder.h"
#include "ui/program_entry.h"

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// What a bench of a main window sets up around its QApplication, the same for both programs.

// Before the application: offscreen unless a display is asked for, the settings in config so that the user's stay
// as they are, and the browser engine prepared.
inline void PrepareWindowBench(const QTemporaryDir &config)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    PrepareWebEngine();
}

// After it: the program's name and its run-time files from the build.
inline void StartWindowBench(const QString &displayName)
{
    QApplication::setApplicationDisplayName(displayName);
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
}
