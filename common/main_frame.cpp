#include "main_frame.h"

#include "about_box.h"
#include "config_base.h"
#include "cursor_hourglass.h"
#include "dialogs.h"
#include "file_utility.h"
#include "help_window.h"
#include "pelmora_error.h"
#include "script_base.h"
#include "settings_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

TMainFrame::TMainFrame(const QString &applicationTitle, TConfigBase &config, TFrameTraits traits, QWidget *parent)
    : QMainWindow(parent)
    , m_applicationTitle(applicationTitle)
    , m_config(config)
    , m_traits(std::move(traits))
{
    setWindowTitle(m_applicationTitle);
    statusBar()->setObjectName(u"StatusBar1"_s);

    TrayIcon1 = new QSystemTrayIcon(this);
    TrayIcon1->setObjectName(u"TrayIcon1"_s);
    TrayIcon1->setIcon(QApplication::windowIcon());
    TrayIcon1->setToolTip(m_applicationTitle);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            TrayIcon1Click();
    });

    ActionConfigGeneral = AddAction(u"ActionConfigGeneral"_s, u"全般設定(&G)"_s, u"全般設定を行います。"_s);
    ActionHelp = AddAction(m_traits.helpActionName, u"ヘルプ(&H)"_s, QString(), QKeySequence::HelpContents);
    ActionHelpAbout = AddAction(u"ActionHelpAbout"_s, u"バージョン情報(&A)"_s, QString());
    ActionFileClose = AddAction(u"ActionFileClose"_s, u"閉じる(&X)"_s, m_traits.closeActionHint);
    ActionFileSavePelmora = AddAction(u"ActionFileSavePelmora"_s, u"共通スクリプトを保存"_s,
                                      u"共通JavaScriptをファイルに保存します。"_s);
    const QString fileCategory = u"ファイル"_s;
    ActionFileNew = AddAction(u"ActionFileNew"_s, u"新規作成(&N)"_s, m_traits.newProjectHint,
                              QKeySequence(Qt::CTRL | Qt::Key_N));
    ActionFileOpen = AddAction(u"ActionFileOpen"_s, u"開く(&O)"_s, u"プロジェクトを開きます。"_s,
                               QKeySequence(Qt::CTRL | Qt::Key_O));
    ActionFileSave = AddAction(u"ActionFileSave"_s, u"上書き保存(&S)"_s, u"プロジェクトを上書き保存します。"_s,
                               QKeySequence(Qt::CTRL | Qt::Key_S));
    ActionFileSaveAs = AddAction(u"ActionFileSaveAs"_s, u"名前をつけて保存(&A)"_s,
                                 u"プロジェクトを名前をつけて保存します。"_s);
    for (QAction *action : {ActionFileNew, ActionFileOpen, ActionFileSave, ActionFileSaveAs})
        action->setProperty("category", fileCategory);
    BindCommand(ActionFileNew, &TMainFrame::ActionFileNewExecute);
    BindCommand(ActionFileOpen, &TMainFrame::ActionFileOpenExecute);
    BindCommand(ActionFileSave, &TMainFrame::ActionFileSaveExecute);
    BindCommand(ActionFileSaveAs, &TMainFrame::ActionFileSaveAsExecute);

    BindCommand(ActionConfigGeneral, &TMainFrame::ActionConfigGeneralExecute);
    BindCommand(ActionHelp, &TMainFrame::ActionHelpExecute);
    BindCommand(ActionHelpAbout, &TMainFrame::ActionHelpAboutExecute);
    BindCommand(ActionFileClose, &TMainFrame::ActionFileCloseExecute);
    BindCommand(ActionFileSavePelmora, &TMainFrame::ActionFileSavePelmoraExecute);
}

QAction *TMainFrame::AddAction(const QString &name, const QString &caption, const QString &hint,
                               const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setStatusTip(hint); // the status bar shows it on hover
    action->setToolTip(hint.isEmpty() ? QString(caption).remove(u'&') : hint);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    addAction(action); // shortcuts work even while no menu shows the action
    return action;
}

QToolBar *TMainFrame::AddCommandBar(const QString &name)
{
    QToolBar *bar = addToolBar(name);
    bar->setObjectName(name);
    bar->setMovable(false);
    return bar;
}

void TMainFrame::AddCommandButton(QToolBar *bar, QAction *action, const QString &caption, const QString &name)
{
    auto *button = new QToolButton(bar);
    if (!name.isEmpty())
        button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    bar->addWidget(button);
}

QGroupBox *TMainFrame::AddPreview(QWidget *parent, QWebEngineView *&browser)
{
    auto *groupBoxPreview = new QGroupBox(u"プレビュー"_s, parent);
    groupBoxPreview->setObjectName(u"GroupBoxPreview"_s);
    auto *previewLayout = new QVBoxLayout(groupBoxPreview);
    previewLayout->setContentsMargins(2, 2, 2, 2);
    browser = new QWebEngineView(groupBoxPreview);
    browser->setObjectName(u"CppWebBrowser1"_s);
    browser->setContextMenuPolicy(Qt::NoContextMenu);
    previewLayout->addWidget(browser);
    return groupBoxPreview;
}

void TMainFrame::BuildFrameMenus(const QList<QMenu *> &documentMenus)
{
    MenuFile = new QMenu(u"ファイル(&F)"_s, this);
    MenuFile->setObjectName(u"MenuFile"_s);
    MenuFile->addActions({ActionFileNew, ActionFileOpen, ActionFileSave, ActionFileSaveAs});
    MenuFile->addSeparator();
    MenuFileReOpen = MenuFile->addMenu(u"開き直す(&R)"_s);
    MenuFileReOpen->setObjectName(u"MenuFileReOpen"_s);
    MenuFile->addSeparator();
    MenuFile->addAction(ActionFileSavePelmora);
    MenuFile->addSeparator();
    MenuFile->addAction(ActionFileClose);
    connect(MenuFile, &QMenu::aboutToShow, this, &TMainFrame::MenuFileClick);
    menuBar()->addMenu(MenuFile);

    for (QMenu *menu : documentMenus)
        menuBar()->addMenu(menu);

    MenuConfig = menuBar()->addMenu(u"設定(&C)"_s);
    MenuConfig->setObjectName(u"MenuConfig"_s);
    MenuConfig->addAction(ActionConfigGeneral);
    MenuHelp = menuBar()->addMenu(u"ヘルプ(&H)"_s);
    MenuHelp->setObjectName(u"MenuHelp"_s);
    MenuHelp->addAction(ActionHelp);
    MenuHelp->addAction(ActionHelpAbout);
}

void TMainFrame::StartFrame()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    try {
        m_config.LoadFromFile(m_traits.configFileName);
    } catch (const std::exception &) {
        // Unreadable settings: the defaults stay, as on a first start.
    }
    QTimer::singleShot(0, this, [this] { RunCommand(this, [this] { StartupStep(); }); });
}

void TMainFrame::StartupStep()
{
    if (m_started)
        return;
    m_started = true;
    m_config.RestoreFormPosition(this);
    if (m_config.ProjectFileRestore && !m_config.LastProjectFile.isEmpty()
        && QFileInfo(m_config.LastProjectFile).isFile()) {
        OpenProject(m_config.LastProjectFile);
    } else {
        ActionFileNewExecute();
    }
    AfterStartup();
}

void TMainFrame::ShowProjectName(const QString &path)
{
    if (path.isEmpty()) {
        setWindowTitle(m_applicationTitle);
        return;
    }
    setWindowTitle(m_applicationTitle + u" - "_s + QFileInfo(path).fileName());
    m_config.AddHistory(path);
}

void TMainFrame::SetStatusText(const QString &text)
{
    statusBar()->showMessage(text);
}

void TMainFrame::MenuFileClick()
{
    MenuFileReOpen->clear();
    const QStringList history = m_config.History;
    for (int i = 0; i < history.size(); ++i) {
        QAction *item = MenuFileReOpen->addAction(u"&%1.%2"_s.arg(i).arg(history.at(i)));
        item->setData(i);
        connect(item, &QAction::triggered, this,
                [this, i] { RunCommand(this, [this, i] { MenuFileReOpenProject(i); }); });
    }
}

void TMainFrame::MenuFileReOpenProject(int index)
{
    const QString path = m_config.GetHistory(index);
    if (!path.isEmpty())
        OpenProject(path);
}

void TMainFrame::FormShow()
{
    if (!m_config.InTaskTray)
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    TrayIcon1->hide();
}

void TMainFrame::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only a hidden window becoming visible; the window system's own show events come with minimising.
    if (!event->spontaneous())
        FormShow();
}

void TMainFrame::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        ApplicationEvents1Minimize();
}

void TMainFrame::ApplicationEvents1Minimize()
{
    if (!m_config.InTaskTray)
        return;
    TrayIcon1->show();
    // Hidden after the state change has been handled, so the window leaves the task bar.
    QTimer::singleShot(0, this, &QWidget::hide);
}

void TMainFrame::TrayIcon1Click()
{
    showNormal();
    FormShow();
}

bool TMainFrame::FormClose()
{
    m_config.StoreFormPosition(this);
    m_config.LastProjectFile = ProjectFileName();
    m_config.SaveToFile(m_traits.configFileName);
    return true;
}

void TMainFrame::closeEvent(QCloseEvent *event)
{
    bool closed = false;
    RunCommand(this, [&] { closed = FormClose(); });
    // A settings file that cannot be written keeps the window open; closing again retries.
    if (closed) {
        TrayIcon1->hide();
        event->accept();
    } else {
        event->ignore();
    }
}

void TMainFrame::ActionFileNewExecute()
{
    TCursorHourGlass hourGlass;
    ResetProject();
    ProjectToControls();
    ShowProjectName(ProjectFileName());
    SetStatusText(u"プロジェクトを新規に作成しました。"_s);
}

void TMainFrame::OpenProject(const QString &path)
{
    TCursorHourGlass hourGlass;
    LoadProject(path);
    ProjectToControls();
    ShowProjectName(ProjectFileName());
    SetStatusText(u"ファイルを開きました。"_s);
}

void TMainFrame::ActionFileOpenExecute()
{
    const QString path = TDialogs::GetOpenFileName(this, u"開く"_s, ProjectFileName(), m_traits.projectFilter,
                                                   m_traits.projectSuffix);
    if (!path.isEmpty())
        OpenProject(path);
}

void TMainFrame::ActionFileSaveExecute()
{
    if (ProjectFileName().isEmpty()) {
        ActionFileSaveAsExecute();
        return;
    }
    ControlsToProject();
    SaveProject(ProjectFileName());
    SetStatusText(u"プロジェクトをファイルに保存しました。"_s);
}

void TMainFrame::ActionFileSaveAsExecute()
{
    const QString path = TDialogs::GetSaveFileName(this, u"名前をつけて保存"_s, ProjectFileName(),
                                                   m_traits.projectFilter, m_traits.projectSuffix);
    if (path.isEmpty())
        return; // nothing is copied or written
    ControlsToProject();
    SaveProject(path);
    ShowProjectName(ProjectFileName());
    SetStatusText(u"ファイルに保存しました。"_s);
}

void TMainFrame::ActionConfigGeneralExecute()
{
    TFormConfigGeneral dialog(this);
    dialog.LoadFromConfig(m_config);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.SaveToConfig(m_config);
    m_config.SaveToFile(m_traits.configFileName);
}

void TMainFrame::ActionHelpExecute()
{
    TPelmoraHelp::ShowContents(this);
}

void TMainFrame::ActionHelpAboutExecute()
{
    TFormAboutBox dialog(this);
    dialog.exec();
}

void TMainFrame::ActionFileCloseExecute()
{
    close();
}

void TMainFrame::ActionFileSavePelmoraExecute()
{
    const QString target = TDialogs::GetSaveFileName(
        this, u"共通スクリプトを保存"_s, m_lastPelmoraPath.isEmpty() ? u"pelmora.js"_s : m_lastPelmoraPath,
        u"Javascriptファイル(*.JS *.js);;すべてのファイル(*)"_s, u"js"_s);
    if (target.isEmpty())
        return;
    m_lastPelmoraPath = target;

    const QString sourcePath = TPelmoraBase::GetCommonScriptPath();
    TFileUtility::WriteFile(target, TFileUtility::ReadFile(sourcePath));

    TDialogs::Information(this, u"ファイルに保存しました。"_s);
    SetStatusText(u"ファイルに保存しました。"_s);
}
