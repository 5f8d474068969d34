#pragma once

#include "core/command_line.h"
#include "core/file_utility.h"
#include "core/pelmora_error.h"
#include "ui/dialogs.h"
#include "ui/open_project_server.h"
#include "ui/preview_browser.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QLocale>
#include <QLoggingCategory>

#include <unistd.h>

namespace PelmoraEntry {
inline QtMessageHandler PreviousHandler = nullptr;

// The sandbox line answers our own choice for root; anything else passes on.
inline void QuietSandboxNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtInfoMsg && message == QLatin1StringView("Sandboxing disabled by user."))
        return;
    PreviousHandler(type, context, message);
}
}

// The browser engine's start-up report (its GL set-up and switches, two dozen lines at every start) is
// information for its developers; its warnings still show, and QT_LOGGING_RULES turns the report back on.
inline void QuietEngineReport()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

// Qt WebEngine's sandbox cannot start as root; for everyone else it stays on. Before the QApplication exists:
// the preview's scheme is taken only then.
inline void PrepareWebEngine()
{
    QuietEngineReport();
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        PelmoraEntry::PreviousHandler = qInstallMessageHandler(PelmoraEntry::QuietSandboxNotice);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TPreviewBrowser::RegisterScheme();
}

// Japanese month and weekday names, and weeks from Sunday, in every date picker's calendar.
inline void UseJapaneseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

struct TProgramTraits
{
    QString title;         // the window caption's program name
    QString programName;   // the executable's and its icon's name
    QString description;   // for --help
    QString projectSyntax; // for --help, e.g. "[PROJECT.ztkprj]"
};

// The entry of both windowed programs. --help and --version answer without a display; one project file
// opens as if chosen with the open command, unless a window of the program has it open already: that window
// comes forward and this process ends, without a display either. An error while the main window is built (a
// calendar without its closed-day file) is shown and ends the program.
template <typename MainWindow>
int RunProgram(int argc, char *argv[], const TProgramTraits &traits)
{
    TFileUtility::IgnoreFileSizeSignal();
    PrepareWebEngine();
    TProgramCommandLine commandLine;
    {
        QCoreApplication parsing(argc, argv);
        InstallJapaneseTranslations(parsing);
        commandLine = TProgramCommandLine::ParseWindowed(QCoreApplication::arguments(), traits.programName,
                                                         traits.description, traits.projectSyntax);
        if (commandLine.action == TProgramCommandLine::TAction::Run && !commandLine.projectFile.isEmpty() &&
            TOpenProjectServer::HandOver(MainWindow::ConfigFileName(), commandLine.projectFile))
            return 0;
    }
    if (commandLine.action != TProgramCommandLine::TAction::Run)
        return commandLine.Print();

    QApplication application(argc, argv);
    InstallJapaneseTranslations(application);
    UseJapaneseLocale();
    // The name, not the display name: Qt would append a display name to every window title ("Zentick - a.ztkprj —
    // Zentick"), while applicationDisplayName() still answers the name for message boxes and the about box.
    QApplication::setApplicationName(traits.title);
    QApplication::setApplicationVersion(PelmoraVersion());
    QApplication::setOrganizationName(QStringLiteral("Kestrane"));
    QApplication::setDesktopFileName(QStringLiteral("jp.kestrane.") + traits.programName);
    QApplication::setWindowIcon(ProgramIcon(traits.programName));
    try {
        MainWindow window;
        if (!commandLine.projectFile.isEmpty())
            window.SetStartupProject(commandLine.projectFile);
        window.show();
        return application.exec();
    } catch (const std::exception &error) {
        TDialogs::Critical(nullptr, UnexpectedErrorText(error));
    } catch (...) {
        TDialogs::Critical(nullptr, QStringLiteral("予期しないエラーが発生しました。"));
    }
    return 1;
}
