#pragma once

#include "run_command.h"

#include <QKeySequence>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class TConfigBase;

// What both main windows share: caption, settings read at construction and written at close, the one-shot
// start-up step, the recent-files submenu, the tray icon, help, the about box, the general settings, saving the
// common script and exit. The document side supplies the project commands.
class TMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    struct TFrameTraits
    {
        QString helpActionName;     // "ActionHelpShow" or "ActionHelpHelp"
        QString closeActionHint;    // the countdown's exit has a hint, the calendar's none
        QString configFileName;     // the program's settings file
    };

    // Call StartFrame() at the end of the window's constructor, once the document side is built.
    TMainFrame(const QString &applicationTitle, TConfigBase &config, TFrameTraits traits, QWidget *parent = nullptr);

    void ShowProjectName(const QString &path);
    void SetStatusText(const QString &text);

    TConfigBase &Config() { return m_config; }

protected:
    // The document side.
    virtual void OpenProject(const QString &path) = 0;
    virtual void ActionFileNewExecute() = 0;
    virtual QString ProjectFileName() const = 0;
    // The calendar previews at the end of the start-up step; opening a countdown project already does.
    virtual void AfterStartup() {}

    // Puts the document's file actions at the top of the File menu and builds the rest of the frame's menus;
    // documentMenus go between "ファイル" and "設定".
    void BuildFrameMenus(const QList<QAction *> &fileActions, const QList<QMenu *> &documentMenus);
    void StartFrame();

    QAction *AddAction(const QString &name, const QString &caption, const QString &hint,
                       const QKeySequence &shortcut = {});
    template <typename Window>
    void BindCommand(QAction *action, void (Window::*handler)())
    {
        connect(action, &QAction::triggered, this, [this, handler] {
            RunCommand(this, [this, handler] { (static_cast<Window *>(this)->*handler)(); });
        });
    }

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

    QMenu *MenuFile = nullptr;
    QMenu *MenuFileReOpen = nullptr;
    QMenu *MenuConfig = nullptr;
    QMenu *MenuHelp = nullptr;
    QSystemTrayIcon *TrayIcon1 = nullptr;
    QAction *ActionConfigGeneral = nullptr;
    QAction *ActionHelp = nullptr; // ActionHelpShow or ActionHelpHelp
    QAction *ActionHelpAbout = nullptr;
    QAction *ActionFileClose = nullptr;
    QAction *ActionFileSavePelmora = nullptr;

private:
    void StartupStep();
    void FormShow();
    bool FormClose();
    void MenuFileClick();
    void MenuFileReOpenProject(int index);
    void ApplicationEvents1Minimize();
    void TrayIcon1Click();
    void ActionConfigGeneralExecute();
    void ActionHelpExecute();
    void ActionHelpAboutExecute();
    void ActionFileCloseExecute();
    void ActionFileSavePelmoraExecute();

    QString m_applicationTitle;
    TConfigBase &m_config;
    TFrameTraits m_traits;
    QString m_lastPelmoraPath;
    bool m_started = false;
};
