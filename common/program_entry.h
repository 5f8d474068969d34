#pragma once

#include "dialogs.h"
#include "pelmora_error.h"

#include <QApplication>
#include <QIcon>

#include <unistd.h>

// Qt WebEngine's sandbox cannot start as root; for everyone else it stays on.
inline void PrepareWebEngine()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// The entry of both windowed programs; they ignore their arguments. An error while the main window is built
// (a calendar without its closed-day file) is shown and ends the program.
template <typename MainWindow>
int RunProgram(int argc, char *argv[], const QString &title)
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    // The name, not the display name: Qt would append a display name to every window title ("Zentick - a.ztkprj —
    // Zentick"), while applicationDisplayName() still answers the name for message boxes and the about box.
    QApplication::setApplicationName(title);
    QApplication::setOrganizationName(QStringLiteral("Kestrane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pelmora/icons/pelmora.svg")));
    try {
        MainWindow window;
        window.show();
        return application.exec();
    } catch (const std::exception &error) {
        TDialogs::Critical(nullptr, UnexpectedErrorText(error));
    } catch (...) {
        TDialogs::Critical(nullptr, QStringLiteral("予期しないエラーが発生しました。"));
    }
    return 1;
}
