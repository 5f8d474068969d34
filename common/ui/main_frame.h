#pragma once

#include "ui/preview_browser.h"
#include "ui/run_command.h"

#include <QDateTime>
#include <QKeySequence>
#include <QMainWindow>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFileSystemWatcher;
class QTimer;
class QUndoStack;
class QGroupBox;
class QToolBar;
class QWebEngineView;
class QLabel;
class QMenu;
class QSessionManager;
class QSystemTrayIcon;
class TConfigBase;
class TOpenProjectServer;
class TFormHtmlTag;

// What both main windows share: caption, settings read at construction and written at close, the one-shot
// start-up step, the recent-files submenu, the tray icon, help, the about box, the general settings, saving the
// common script and exit. The document side supplies the project commands.
class TMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    struct TFrameTraits
    {
        QString helpActionName;  // "ActionHelpShow" or "ActionHelpHelp"
        QString closeActionHint; // the countdown's exit has a hint, the calendar's none
        QString configFileName;  // the program's settings file
        QString newProjectHint;  // the two programs word it differently
        QString projectFilter;   // of the project open and save dialogs
        QString projectSuffix;   // added to a name typed without one
    };

    // Call StartFrame() at the end of the window's constructor, once the document side is built.
    TMainFrame(const QString &applicationTitle, TConfigBase &config, TFrameTraits traits, QWidget *parent = nullptr);

    void ShowProjectName(const QString &path);
    // The project given on the command line; the start-up step opens it instead of the last one or a new one.
    void SetStartupProject(const QString &path) { m_startupProject = path; }
    void SetStatusText(const QString &text);

    TConfigBase &Config() { return m_config; }

    // The project commands, the same in both programs around the document side's hooks below.
    void OpenProject(const QString &path);
    void ActionFileNewExecute();

    // Asks "変更を保存しますか？" when there are unsaved edits. True: go on (saved, discarded or nothing to
    // save); false: the user cancelled or the save did not happen. A failed write raises its error, which stops
    // the caller's command as well.
    bool MaybeSave();
    // The end of the session: asks when the session manager lets us, saves unasked when it does not (a save that
    // fails then is told on standard error and in the next start's status bar). False when the user cancelled
    // the logout.
    bool CommitSession(bool interactive);
    // Where an unnamed project goes when the session ends without a chance to ask.
    QString RecoveryFileName() const;

    // Forward from the tray, minimised or behind others: the same file was opened again.
    void RaiseWindow();
    // No menu of toolbars: the command bar stays.
    QMenu *createPopupMenu() override { return nullptr; }

    // A refresh after edits waits this long after the last one, so that typing is not slowed.
    static constexpr int PreviewDelayMs = 500;

signals:
    // Each time a page goes into the preview.
    void PreviewShown();

protected:
    // The document side. ResetProject replaces the project by a new one (built whole first, so that a failure
    // leaves the old one); ProjectToControls and ControlsToProject move the values between project and controls.
    virtual void ResetProject() = 0;
    virtual void LoadProject(const QString &path) = 0;
    virtual void SaveProject(const QString &path) = 0;
    virtual QString ProjectFileName() const = 0;
    virtual void ProjectToControls() = 0;
    virtual void ControlsToProject() = 0;
    // What a save would write, as far as the user can change it; compared with the state after the last new,
    // open or save. It runs on every edit, so it stays cheap (a revision number stands for long lists).
    virtual QStringList DocumentState() const = 0;
    // The calendar previews at the end of the start-up step; opening a countdown project already does.
    virtual void AfterStartup() {}
    // The build of the preview page of the controls as they are, to run on a worker thread; raises the project's
    // error where there is none to show.
    virtual TPreviewBrowser::TPageBuild PreviewPage() = 0;

    // The edits of the rule lists and of the controls given to TrackUndo, one step each; new and open start it
    // empty, a save marks its clean step. Text edits keep their own undo (Ctrl+Z there is theirs).
    QUndoStack *UndoStack() const { return m_undoStack; }
    // A picker, choice, check box or spin box whose changes by the user become steps; the changes while a project
    // fills the controls do not. Undo and redo set the control as the user would, so its signals run.
    // caption names the step in the status bar (元に戻しました: caption).
    void TrackUndo(QWidget *control, const QString &caption);
    // For a control that a change of another one moves: the other one's step stands for both.
    void WithoutUndoSteps(const std::function<void()> &change);
    // 元に戻す and やり直し at the top of the document's edit menu.
    void AddUndoItems(QMenu *menu);

    // Builds the File menu (the project commands first) and the frame's other menus; documentMenus go between
    // "ファイル" and "設定".
    void BuildFrameMenus(const QList<QMenu *> &documentMenus);
    void StartFrame();
    // The controls' change signals end here; the caption then shows whether the project differs from the file.
    void DocumentEdited();
    // Project and file agree from here on.
    void MarkDocumentSaved();
    // A menu entry of its own name for a command that also lives elsewhere (command bar, buttons, shortcuts):
    // it shows the action's caption, hint and shortcut and runs it. Appended, or put before the item given.
    QAction *AddMenuItem(QMenu *menu, QAction *action, const QString &name, QAction *before = nullptr);

    QAction *AddAction(const QString &name, const QString &caption, const QString &hint,
                       const QKeySequence &shortcut = {});
    // The command bar across the top; its buttons carry captions (and accelerators) of their own.
    QToolBar *AddCommandBar(const QString &name);
    void AddCommandButton(QToolBar *bar, QAction *action, const QString &caption, const QString &name = {});
    // The group box "プレビュー" with the browser CppWebBrowser1 in it, and above it the moment the preview shows:
    // 現在, a date and time of the user's, or the document's own quick choices.
    QGroupBox *AddPreview(QWidget *parent, QWebEngineView *&browser);
    // A quick choice of that moment, in Japan time, asked for each time the preview is shown.
    void AddPreviewMoment(const QString &caption, std::function<QDateTime()> moment);
    // Builds the page on a worker thread and puts it into the preview, with the page's clock at the chosen moment
    // (the page text itself stays as given). The build's error is shown as a command's is, or with quiet in the
    // status bar.
    void ShowPreviewPage(TPreviewBrowser::TPageBuild build, bool quiet = false);
    // The page's two options, CheckBoxPageStyle and CheckBoxServerClock, with the window's letters; the window
    // lays them out.
    void AddPageOptions(QWidget *parent, QChar pageStyleKey, QChar serverClockKey);
    // Both as "1" or "0", for DocumentState.
    QStringList PageOptionsState() const;
    // Runs the tag dialog where the project's last tag went, in its last character code, and remembers both.
    void ShowHtmlTagDialog(TFormHtmlTag &dialog);
    // Shows PreviewPage() now; a failure goes to the status bar instead of a message box, since nobody asked.
    void RefreshPreviewQuietly();
    template <typename Window, typename Result> void BindCommand(QAction *action, Result (Window::*handler)())
    {
        connect(action, &QAction::triggered, this,
                [this, handler] { RunCommand(this, [this, handler] { (static_cast<Window *>(this)->*handler)(); }); });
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
    QAction *ActionFileNew = nullptr;
    QAction *ActionFileOpen = nullptr;
    QAction *ActionFileSave = nullptr;
    QAction *ActionFileSaveAs = nullptr;
    QCheckBox *CheckBoxPageStyle = nullptr;
    QCheckBox *CheckBoxServerClock = nullptr;
    QAction *ActionEditUndo = nullptr;
    QAction *ActionEditRedo = nullptr;

private:
    // The project just made or read, into the controls as the saved state; done is the status text.
    void ShowProject(const QString &done);
    void ActionFileOpenExecute();
    bool ActionFileSaveExecute();
    bool ActionFileSaveAsExecute();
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
    void CommitDataRequest(QSessionManager &manager);
    // A save at the session's end that failed with nobody to ask: on standard error, and kept for the next start.
    void ReportSessionEndFailure(const QString &reason);
    void SetCaption(const QString &caption);

    // The project file's bytes as last read or written here, so that a save of our own is not taken for a change.
    struct TDiskState
    {
        bool exists = false;
        qint64 size = -1;
        QByteArray hash;
        bool operator==(const TDiskState &) const = default;
    };
    static TDiskState ReadDiskState(const QString &path);
    // After each open, new and save: the file to watch and to answer for in the program's other processes.
    void FollowProjectFile();
    // Another window of the program has path open: it comes forward and this one opens nothing.
    bool RaiseWindowHolding(const QString &path);
    void MarkDocumentDiffersFromFile();
    // After the watcher's signals have settled: asks when the file is no longer what the window read or wrote.
    void CheckProjectOnDisk();

    std::optional<qint64> PreviewClock();
    void PreviewMomentChanged();

    QWebEngineView *m_previewBrowser = nullptr;
    QComboBox *ComboBoxPreviewMoment = nullptr;
    QDateTimeEdit *DateTimePickerPreviewMoment = nullptr;
    std::vector<std::function<QDateTime()>> m_previewMoments; // after 現在 and 日時を指定
    bool m_previewMomentPicked = false;                       // the user has set DateTimePickerPreviewMoment
    QTimer *m_previewTimer = nullptr;
    QString m_lastPelmoraPath;
    QStringList m_savedState;
    bool m_tracking = false;
    QUndoStack *m_undoStack = nullptr;
    bool m_fillingControls = false; // ProjectToControls runs: no steps
    bool m_settingControl = false;  // an undo or redo sets a control: no new step
    bool m_started = false;
    QString m_startupProject;
    TOpenProjectServer *m_projectServer = nullptr;
    QFileSystemWatcher *m_projectWatcher = nullptr;
    QTimer *m_diskCheckTimer = nullptr;
    TDiskState m_diskState;
    bool m_askingAboutDisk = false;
};
