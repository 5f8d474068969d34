#pragma once

#include <QMessageBox>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The row the programs' small dialogs end with: OK (the default) and キャンセル at the right, with the object names
// the forms give them; the caller connects them.
QHBoxLayout *MakeOkCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel, const QString &okName,
                             const QString &cancelName);

// Every message box and file dialog of the programs goes through here, so that tests can answer them without
// an event loop: a test sets the next answer or file name, and the call returns it instead of showing
// anything. Message boxes carry the application's display name as title.
class TDialogs
{
public:
    static void Warning(QWidget *parent, const QString &text);
    static void Information(QWidget *parent, const QString &text);
    static void Critical(QWidget *parent, const QString &text);
    static QMessageBox::StandardButton Question(QWidget *parent, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // "変更を保存しますか？" with 保存(S) / 保存しない(N) / キャンセル; Esc answers Cancel.
    static QMessageBox::StandardButton AskToSaveChanges(QWidget *parent);

    // Empty when the user cancels. The default suffix is added to a name typed without one. The dialog starts at
    // StartPath(initialPath); its side bar holds the documents and desktop folders.
    static QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &initialPath,
                                   const QString &filter, const QString &defaultSuffix = QString());
    static QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &initialPath,
                                   const QString &filter, const QString &defaultSuffix = QString());

    // Where a file dialog given this path starts: the path itself when its folder exists, else the same name in
    // the user's documents folder (the folder alone for an empty path).
    static QString StartPath(const QString &path);
    // The user's documents folder, or the home folder on a system that has none (a file dialog given a folder
    // that does not exist would start wherever the program was started).
    static QString DocumentsFolder();

    // Test hooks. Answers and names set in a row are used in that order, one per call.
    static void SetNextAnswer(QMessageBox::StandardButton button);
    static void SetNextSaveFileName(const QString &path); // empty: the user cancels
    static void SetNextOpenFileName(const QString &path); // empty: the user cancels
    // The text of the last message box, shown or answered by a hook.
    static QString LastMessage();
    // Where the last file dialog started, shown or answered by a hook.
    static QString LastStartPath();
    // Forgets unused answers and names and the last message.
    static void ResetForTesting();
};
