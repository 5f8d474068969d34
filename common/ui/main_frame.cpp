#include "ui/main_frame.h"

#include "core/file_utility.h"
#include "core/japan_time.h"
#include "core/pelmora_error.h"
#include "core/script_base.h"
#include "ui/about_box.h"
#include "ui/config_base.h"
#include "ui/cursor_hourglass.h"
#include "ui/dialogs.h"
#include "ui/help_window.h"
#include "ui/open_project_server.h"
#include "ui/html_tag_dialog.h"
#include "ui/preview_browser.h"
#include "ui/settings_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <QWebEngineView>

#include <cstdio>

using namespace Qt::StringLiterals;

TMainFrame::TMainFrame(const QString &applicationTitle, TConfigBase &config, TFrameTraits traits, QWidget *parent)
    : QMainWindow(parent)
    , m_applicationTitle(applicationTitle)
    , m_config(config)
    , m_traits(std::move(traits))
{
    SetCaption(m_applicationTitle);
    statusBar()->setObjectName(u"StatusBar1"_s);
    // Direct: the session manager waits for the answer inside this call.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainFrame::CommitDataRequest, Qt::DirectConnection);

    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(PreviewDelayMs);
    connect(m_previewTimer, &QTimer::timeout, this, &TMainFrame::RefreshPreviewQuietly);

    m_projectServer = new TOpenProjectServer(m_traits.configFileName, this);
    connect(m_projectServer, &TOpenProjectServer::RaiseRequested, this, &TMainFrame::RaiseWindow);
    m_projectWatcher = new QFileSystemWatcher(this);
    m_diskCheckTimer = new QTimer(this);
    m_diskCheckTimer->setObjectName(u"TimerProjectOnDisk"_s);
    m_diskCheckTimer->setSingleShot(true);
    // One save by another program comes as several signals (truncate, write, rename): one look after the last.
    m_diskCheckTimer->setInterval(200);
    connect(m_diskCheckTimer, &QTimer::timeout, this, [this] { RunCommand(this, [this] { CheckProjectOnDisk(); }); });
    connect(m_projectWatcher, &QFileSystemWatcher::fileChanged, m_diskCheckTimer, qOverload<>(&QTimer::start));
    connect(m_projectWatcher, &QFileSystemWatcher::directoryChanged, m_diskCheckTimer, qOverload<>(&QTimer::start));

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
    ActionFileSavePelmora = AddAction(u"ActionFileSavePelmora"_s, u"共通スクリプトを保存(&J)"_s,
                                      u"共通JavaScriptをファイルに保存します。"_s);
    const QString fileCategory = u"ファイル"_s;
    ActionFileNew =
        AddAction(u"ActionFileNew"_s, u"新規作成(&N)"_s, m_traits.newProjectHint, QKeySequence(Qt::CTRL | Qt::Key_N));
    ActionFileOpen = AddAction(u"ActionFileOpen"_s, u"開く(&O)"_s, u"プロジェクトを開きます。"_s,
                               QKeySequence(Qt::CTRL | Qt::Key_O));
    ActionFileSave = AddAction(u"ActionFileSave"_s, u"上書き保存(&S)"_s, u"プロジェクトを上書き保存します。"_s,
                               QKeySequence(Qt::CTRL | Qt::Key_S));
    ActionFileSaveAs =
        AddAction(u"ActionFileSaveAs"_s, u"名前をつけて保存(&A)"_s, u"プロジェクトを名前をつけて保存します。"_s);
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

    m_undoStack = new QUndoStack(this);
    ActionEditUndo = AddAction(u"ActionEditUndo"_s, u"元に戻す(&U)"_s, u"直前の変更を元に戻します。"_s,
                               QKeySequence(Qt::CTRL | Qt::Key_Z));
    ActionEditRedo = AddAction(u"ActionEditRedo"_s, u"やり直し(&R)"_s, u"元に戻した変更をやり直します。"_s);
    ActionEditRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    ActionEditUndo->setEnabled(false);
    ActionEditRedo->setEnabled(false);
    connect(m_undoStack, &QUndoStack::canUndoChanged, ActionEditUndo, &QAction::setEnabled);
    connect(m_undoStack, &QUndoStack::canRedoChanged, ActionEditRedo, &QAction::setEnabled);
    connect(ActionEditUndo, &QAction::triggered, this, [this] {
        RunCommand(this, [this] {
            const QString text = m_undoStack->undoText();
            TCursorHourGlass hourGlass; // a large import goes back in one step, but not in no time
            m_undoStack->undo();
            SetStatusText(u"元に戻しました: %1"_s.arg(text));
        });
    });
    connect(ActionEditRedo, &QAction::triggered, this, [this] {
        RunCommand(this, [this] {
            const QString text = m_undoStack->redoText();
            TCursorHourGlass hourGlass;
            m_undoStack->redo();
            SetStatusText(u"やり直しました: %1"_s.arg(text));
        });
    });
}

namespace {

// A control's value as the undo steps keep it.
QVariant ControlValue(const QWidget *control)
{
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentIndex();
    if (const auto *spin = qobject_cast<const QSpinBox *>(control))
        return spin->value();
    if (const auto *picker = qobject_cast<const QDateTimeEdit *>(control))
        return picker->dateTime();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->isChecked();
    return {};
}

void SetControlValue(QWidget *control, const QVariant &value)
{
    if (auto *box = qobject_cast<QComboBox *>(control))
        box->setCurrentIndex(value.toInt());
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(value.toInt());
    else if (auto *picker = qobject_cast<QDateTimeEdit *>(control))
        picker->setDateTime(value.toDateTime());
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setChecked(value.toBool());
}

// One change of a control. The steps of a spin box or picker follow each other as one: stepping a date by a
// week is one change, not seven.
class TControlEdit final : public QUndoCommand
{
public:
    TControlEdit(QWidget *control, const QString &caption, QVariant before, QVariant after, bool &setting)
        : QUndoCommand(caption), m_control(control), m_before(std::move(before)), m_after(std::move(after)),
          m_setting(setting)
    {
    }

    int id() const override { return qobject_cast<QAbstractSpinBox *>(m_control) ? 1 : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const TControlEdit *>(other);
        if (next->m_control != m_control)
            return false;
        m_after = next->m_after;
        setObsolete(m_after == m_before);
        return true;
    }

    void redo() override
    {
        if (m_done) // pushed after the user's change: the control shows it already
            Set(m_after);
        m_done = true;
    }

    void undo() override { Set(m_before); }

private:
    void Set(const QVariant &value)
    {
        if (!m_control)
            return;
        const bool was = std::exchange(m_setting, true);
        const auto restore = qScopeGuard([&] { m_setting = was; });
        SetControlValue(m_control, value);
        m_control->setProperty("undoValue", value);
    }

    QPointer<QWidget> m_control;
    QVariant m_before;
    QVariant m_after;
    bool &m_setting;
    bool m_done = false;
};

} // namespace

void TMainFrame::TrackUndo(QWidget *control, const QString &caption)
{
    control->setProperty("undoValue", ControlValue(control));
    const auto changed = [this, control, caption] {
        const QVariant before = control->property("undoValue");
        const QVariant after = ControlValue(control);
        control->setProperty("undoValue", after);
        if (m_settingControl || m_fillingControls || !m_tracking || before == after)
            return;
        m_undoStack->push(new TControlEdit(control, caption, before, after, m_settingControl));
    };
    if (auto *box = qobject_cast<QComboBox *>(control))
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        connect(spin, &QSpinBox::valueChanged, this, changed);
    else if (auto *picker = qobject_cast<QDateTimeEdit *>(control))
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, changed);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        connect(button, &QAbstractButton::toggled, this, changed);
}

void TMainFrame::WithoutUndoSteps(const std::function<void()> &change)
{
    const bool was = std::exchange(m_settingControl, true);
    const auto restore = qScopeGuard([&] { m_settingControl = was; });
    change();
}

void TMainFrame::AddUndoItems(QMenu *menu)
{
    // Before what the menu had.
    QAction *first = menu->actions().value(0);
    AddMenuItem(menu, ActionEditUndo, u"MenuEditUndo"_s, first);
    AddMenuItem(menu, ActionEditRedo, u"MenuEditRedo"_s, first);
    if (first)
        menu->insertSeparator(first);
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
    bar->toggleViewAction()->setVisible(false);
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

namespace {

// The minute Japan's clock shows now, as a wall-clock time of no zone, as the pickers show it.
QDateTime PresentJapanMinute()
{
    const QDateTime now = JapanNow();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
}

} // namespace

QGroupBox *TMainFrame::AddPreview(QWidget *parent, QWebEngineView *&browser)
{
    auto *groupBoxPreview = new QGroupBox(u"プレビュー"_s, parent);
    groupBoxPreview->setObjectName(u"GroupBoxPreview"_s);
    auto *previewLayout = new QVBoxLayout(groupBoxPreview);
    previewLayout->setContentsMargins(2, 2, 2, 2);

    auto *momentRow = new QHBoxLayout;
    auto *momentLabel = new QLabel(u"表示する日時(&W):"_s, groupBoxPreview);
    ComboBoxPreviewMoment = new QComboBox(groupBoxPreview);
    ComboBoxPreviewMoment->setObjectName(u"ComboBoxPreviewMoment"_s);
    ComboBoxPreviewMoment->addItems({u"現在"_s, u"日時を指定"_s});
    ComboBoxPreviewMoment->setToolTip(u"プレビューを、この日時 (日本時間) に見たときのページで表示します。"_s);
    momentLabel->setBuddy(ComboBoxPreviewMoment);
    DateTimePickerPreviewMoment = new QDateTimeEdit(PresentJapanMinute(), groupBoxPreview);
    DateTimePickerPreviewMoment->setObjectName(u"DateTimePickerPreviewMoment"_s);
    DateTimePickerPreviewMoment->setDisplayFormat(u"yyyy/MM/dd H:mm"_s);
    DateTimePickerPreviewMoment->setCalendarPopup(true);
    DateTimePickerPreviewMoment->setInputMethodHints(Qt::ImhPreferLatin);
    DateTimePickerPreviewMoment->setEnabled(false);
    momentRow->addWidget(momentLabel);
    momentRow->addWidget(ComboBoxPreviewMoment);
    momentRow->addWidget(DateTimePickerPreviewMoment);
    momentRow->addStretch();
    previewLayout->addLayout(momentRow);
    connect(ComboBoxPreviewMoment, &QComboBox::currentIndexChanged, this, &TMainFrame::PreviewMomentChanged);
    connect(DateTimePickerPreviewMoment, &QDateTimeEdit::dateTimeChanged, this, [this] {
        m_previewMomentPicked = true;
        if (m_tracking)
            m_previewTimer->start(); // the picker steps minute by minute: wait for the last step
    });

    browser = new QWebEngineView(groupBoxPreview);
    browser->setObjectName(u"CppWebBrowser1"_s);
    browser->setContextMenuPolicy(Qt::NoContextMenu);
    previewLayout->addWidget(browser, 1);
    m_previewBrowser = browser;
    return groupBoxPreview;
}

void TMainFrame::AddPageOptions(QWidget *parent, QChar pageStyleKey, QChar serverClockKey)
{
    const auto add = [&](const QString &name, const QString &caption, QChar key, const QString &hint) {
        auto *box = new QCheckBox(caption + u"(&"_s + key + u')', parent);
        box->setObjectName(name);
        // Two lines in the tip, which would else run wider than the window; one in the status bar.
        box->setToolTip(hint);
        box->setStatusTip(QString(hint).remove(u'\n'));
        connect(box, &QCheckBox::toggled, this, &TMainFrame::DocumentEdited);
        TrackUndo(box, caption);
        return box;
    };
    CheckBoxPageStyle =
        add(u"CheckBoxPageStyle"_s, u"スマートフォン対応のページにする"_s, pageStyleKey,
            u"今のブラウザー向けのページ（DOCTYPE・viewport・title付き）にします。\n"
            "スマートフォンの幅でも読みやすく表示されます。"_s);
    CheckBoxServerClock =
        add(u"CheckBoxServerClock"_s, u"サーバーの時刻を使う"_s, serverClockKey,
            u"見る人のパソコンの時計がずれていても、Webサーバーの時刻で数えます。\n"
            "http:// または https:// で公開したページでだけ働きます（ファイルから開いたときはパソコンの時刻）。"_s);
}

QStringList TMainFrame::PageOptionsState() const
{
    return {CheckBoxPageStyle->isChecked() ? u"1"_s : u"0"_s, CheckBoxServerClock->isChecked() ? u"1"_s : u"0"_s};
}

void TMainFrame::AddPreviewMoment(const QString &caption, std::function<QDateTime()> moment)
{
    ComboBoxPreviewMoment->addItem(caption);
    m_previewMoments.push_back(std::move(moment));
}

std::optional<qint64> TMainFrame::PreviewClock()
{
    const int index = ComboBoxPreviewMoment ? ComboBoxPreviewMoment->currentIndex() : 0;
    if (index <= 0)
        return std::nullopt;
    if (index == 1) {
        // The picker shows minutes, so a time picked is that minute exactly, whatever seconds the picker kept.
        const QDateTime chosen = DateTimePickerPreviewMoment->dateTime();
        const QTime minute(chosen.time().hour(), chosen.time().minute());
        return FromJapanTime(chosen.date(), minute).toMSecsSinceEpoch();
    }
    const QDateTime moment = m_previewMoments.at(index - 2)();
    return FromJapanTime(moment.date(), moment.time()).toMSecsSinceEpoch();
}

void TMainFrame::PreviewMomentChanged()
{
    const bool own = ComboBoxPreviewMoment->currentIndex() == 1;
    // Until the user picks a moment, the picker offers the present one rather than the window's opening.
    if (own && !m_previewMomentPicked) {
        const QSignalBlocker notPicked(DateTimePickerPreviewMoment);
        DateTimePickerPreviewMoment->setDateTime(PresentJapanMinute());
    }
    DateTimePickerPreviewMoment->setEnabled(own);
    if (m_tracking)
        RefreshPreviewQuietly();
}

void TMainFrame::ShowPreviewPage(TPreviewBrowser::TPageBuild build, bool quiet)
{
    m_previewTimer->stop(); // asked for now: a refresh still waiting would show the same
    const QPointer<TMainFrame> self(this);
    TPreviewBrowser::BuildPreviewPage(
        m_previewBrowser, std::move(build), PreviewClock(),
        [self] {
            if (self)
                emit self->PreviewShown();
        },
        [self, quiet](const std::exception_ptr &error) {
            if (!self)
                return;
            if (!quiet) {
                RunCommand(self, [&] { std::rethrow_exception(error); });
                return;
            }
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &failure) {
                self->SetStatusText(UnexpectedErrorText(failure));
            }
        });
}

void TMainFrame::RefreshPreviewQuietly()
{
    try {
        ShowPreviewPage(PreviewPage(), true);
    } catch (const std::exception &error) {
        SetStatusText(UnexpectedErrorText(error));
    }
}

QAction *TMainFrame::AddMenuItem(QMenu *menu, QAction *action, const QString &name, QAction *before)
{
    auto *item = new QAction(menu);
    item->setObjectName(name);
    const auto follow = [item, action] {
        // The shortcut is shown after a tab, not grabbed a second time: the action keeps it.
        const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
        item->setText(shortcut.isEmpty() ? action->text() : action->text() + u'\t' + shortcut);
        item->setStatusTip(action->statusTip());
        item->setToolTip(action->toolTip());
        item->setEnabled(action->isEnabled());
    };
    follow();
    connect(action, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, action, &QAction::trigger);
    menu->insertAction(before, item);
    return item;
}

void TMainFrame::BuildFrameMenus(const QList<QMenu *> &documentMenus)
{
    MenuFile = new QMenu(u"ファイル(&F)"_s, this);
    MenuFile->setObjectName(u"MenuFile"_s);
    AddMenuItem(MenuFile, ActionFileNew, u"N1"_s);
    AddMenuItem(MenuFile, ActionFileOpen, u"O1"_s);
    AddMenuItem(MenuFile, ActionFileSave, u"S1"_s);
    AddMenuItem(MenuFile, ActionFileSaveAs, u"A1"_s);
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
    // What the end of the last session could not save, told then to nobody: the start's last word, also when
    // the start itself fails.
    const QString notice = TConfigBase::TakeStartupNotice(m_traits.configFileName);
    const auto tell = qScopeGuard([&] {
        if (!notice.isEmpty())
            SetStatusText(notice);
    });
    m_config.RestoreFormPosition(this);
    if (!m_startupProject.isEmpty()) {
        // A file that cannot be opened still leaves a usable window: its error is shown, a new project starts.
        bool opened = false;
        RunCommand(this, [&] {
            OpenProject(m_startupProject);
            opened = true;
        });
        if (!opened)
            ActionFileNewExecute();
    } else if (m_config.ProjectFileRestore && !m_config.LastProjectFile.isEmpty() &&
               QFileInfo(m_config.LastProjectFile).isFile() &&
               !TOpenProjectServer::IsHeldElsewhere(m_traits.configFileName, m_config.LastProjectFile,
                                                    m_projectServer)) {
        OpenProject(m_config.LastProjectFile);
    } else {
        ActionFileNewExecute();
    }
    AfterStartup();
}

void TMainFrame::ShowProjectName(const QString &path)
{
    if (path.isEmpty()) {
        SetCaption(m_applicationTitle);
        return;
    }
    SetCaption(m_applicationTitle + u" - "_s + QFileInfo(path).fileName());
    m_config.AddHistory(path);
}

void TMainFrame::SetCaption(const QString &caption)
{
    // "[*]" shows as "*" while the window is modified and not at all otherwise.
    setWindowTitle(caption + u"[*]"_s);
}

void TMainFrame::DocumentEdited()
{
    // Construction and the start-up step fill the controls before there is a state to compare with.
    if (!m_tracking)
        return;
    setWindowModified(DocumentState() != m_savedState);
    if (m_config.PreviewFollowsTyping)
        m_previewTimer->start(); // again from the start at every keystroke
}

void TMainFrame::MarkDocumentSaved()
{
    m_undoStack->setClean();
    m_savedState = DocumentState();
    m_tracking = true;
    setWindowModified(false);
    FollowProjectFile();
}

void TMainFrame::MarkDocumentDiffersFromFile()
{
    // No state of the controls is the file's any more, so no edit or undo clears the mark; a save does.
    m_savedState.clear();
    m_tracking = true;
    setWindowModified(true);
}

TMainFrame::TDiskState TMainFrame::ReadDiskState(const QString &path)
{
    TDiskState state;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return state;
    state.exists = true;
    state.size = file.size();
    // The bytes, not the time: a second's writes share a time stamp, and touching a file changes nothing.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    state.hash = hash.result();
    return state;
}

void TMainFrame::FollowProjectFile()
{
    const QString path = ProjectFileName();
    m_projectServer->Hold(path);
    m_diskState = ReadDiskState(path);
    QStringList wanted;
    if (!path.isEmpty()) {
        // The folder too: a file saved by renaming another over it, or removed and made again, is a new file.
        wanted.append(QFileInfo(path).absolutePath());
        if (m_diskState.exists)
            wanted.append(path);
    }
    // Kept while the same: the signals of our own write still come, and find the state just read.
    const QStringList watched = m_projectWatcher->files() + m_projectWatcher->directories();
    for (const QString &old : watched) {
        if (!wanted.contains(old))
            m_projectWatcher->removePath(old);
    }
    for (const QString &now : wanted) {
        if (!watched.contains(now))
            m_projectWatcher->addPath(now);
    }
}

void TMainFrame::CheckProjectOnDisk()
{
    const QString path = ProjectFileName();
    if (m_askingAboutDisk || path.isEmpty())
        return;
    const TDiskState now = ReadDiskState(path);
    if (now.exists && !m_projectWatcher->files().contains(path))
        m_projectWatcher->addPath(path);
    if (now == m_diskState)
        return;
    m_diskState = now; // asked once for each change
    m_askingAboutDisk = true;
    const auto asked = qScopeGuard([this] {
        m_askingAboutDisk = false;
        m_diskCheckTimer->start(); // a change while the question was open has not been looked at
    });
    const QString name = QDir::toNativeSeparators(path);
    if (now.exists) {
        const QString lost = isWindowModified() ? u"このウィンドウでの変更は失われます。"_s : QString();
        const auto answer = TDialogs::Question(
            this,
            u"ファイル \"%1\" は他のプログラムによって変更されました。\n\nファイルから読み込み直しますか？%2\n"
            "「いいえ」を選ぶと、このウィンドウの内容をそのまま残し、変更ありとします。"_s.arg(name, lost),
            QMessageBox::Yes | QMessageBox::No, isWindowModified() ? QMessageBox::No : QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            bool reloaded = false;
            RunCommand(this, [&] {
                OpenProject(path);
                reloaded = true;
            });
            if (!reloaded)
                MarkDocumentDiffersFromFile();
            return;
        }
        MarkDocumentDiffersFromFile();
        return;
    }
    const auto answer = TDialogs::Question(
        this,
        u"ファイル \"%1\" は削除されたか、移動されました。\n\nこのウィンドウの内容を同じ名前で保存し直しますか？\n"
        "「いいえ」を選ぶと、このウィンドウの内容をそのまま残し、変更ありとします。"_s.arg(name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    bool saved = false;
    if (answer == QMessageBox::Yes)
        RunCommand(this, [&] { saved = ActionFileSaveExecute(); });
    if (!saved)
        MarkDocumentDiffersFromFile();
}

bool TMainFrame::RaiseWindowHolding(const QString &path)
{
    if (!TOpenProjectServer::HandOver(m_traits.configFileName, path, m_projectServer))
        return false;
    SetStatusText(u"このプロジェクトは別のウィンドウで開いています。"_s);
    return true;
}

void TMainFrame::RaiseWindow()
{
    if (isMinimized() || !isVisible()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    FormShow();
    raise();
    activateWindow();
}

bool TMainFrame::MaybeSave()
{
    if (!isWindowModified())
        return true;
    switch (TDialogs::AskToSaveChanges(this)) {
    case QMessageBox::Save:
        return ActionFileSaveExecute();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

QString TMainFrame::RecoveryFileName() const
{
    return QFileInfo(m_traits.configFileName)
        .dir()
        .filePath(m_applicationTitle + u"-recovery."_s + m_traits.projectSuffix);
}

bool TMainFrame::CommitSession(bool interactive)
{
    if (!isWindowModified())
        return true;
    if (interactive) {
        bool goOn = false;
        RunCommand(this, [&] { goOn = MaybeSave(); });
        return goOn;
    }
    // Nobody can be asked, so the edits are saved: to the project's own file, or, for a project that never had
    // one, to a recovery file beside the settings. That file becomes the last project and heads the recent
    // files, so the next start (with reopening on) or the File menu brings the work back.
    QString saved;
    try {
        QString path = ProjectFileName();
        if (path.isEmpty()) {
            path = RecoveryFileName();
            QDir().mkpath(QFileInfo(path).path());
        }
        ControlsToProject();
        SaveProject(path);
        saved = path;
        MarkDocumentSaved();
        m_config.AddHistory(path);
        m_config.LastProjectFile = path;
        // The settings store would ask about a folder it cannot make, with nobody to answer.
        if (!QDir().mkpath(QFileInfo(m_traits.configFileName).path()))
            throw EFileCreateError(m_traits.configFileName, u"フォルダを作成できません。"_s);
        m_config.SaveToFile(m_traits.configFileName);
    } catch (const std::exception &error) {
        QString reason = UnexpectedErrorText(error);
        if (!saved.isEmpty())
            reason += u" 変更は %1 に保存されています。"_s.arg(saved);
        ReportSessionEndFailure(reason);
    }
    return true;
}

void TMainFrame::ReportSessionEndFailure(const QString &reason)
{
    // No message box can be shown now: standard error says it at once, the next start's status bar later.
    const auto say = [this](const QString &text) {
        std::fprintf(stderr, "%s: %s\n", m_applicationTitle.toUtf8().constData(), text.toUtf8().constData());
    };
    say(u"ログアウト時の保存に失敗しました。"_s + reason);
    if (!TConfigBase::KeepStartupNotice(m_traits.configFileName, u"前回のログアウト時の保存に失敗しました。"_s + reason))
        say(u"次の起動時に知らせるための記録も書き込めませんでした。"_s);
    std::fflush(stderr);
}

void TMainFrame::CommitDataRequest(QSessionManager &manager)
{
    if (!CommitSession(manager.allowsInteraction()))
        manager.cancel();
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
    if (!path.isEmpty() && !RaiseWindowHolding(path) && MaybeSave())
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
    // Without a tray to hold the icon, a hidden window could never come back: it minimises as usual then.
    if (!m_config.InTaskTray || !QSystemTrayIcon::isSystemTrayAvailable() || TrayIcon1->icon().isNull())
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
    bool goOn = false;
    RunCommand(this, [&] { goOn = MaybeSave(); });
    if (!goOn) {
        event->ignore();
        return;
    }
    // Past the question only the settings are left to lose: a settings file that cannot be written is shown
    // once and the window closes all the same, or the user could never quit.
    RunCommand(this, [this] { FormClose(); });
    TrayIcon1->hide();
    event->accept();
}

void TMainFrame::ActionFileNewExecute()
{
    if (!MaybeSave())
        return;
    TCursorHourGlass hourGlass;
    ResetProject();
    ShowProject(u"プロジェクトを新規に作成しました。"_s);
}

void TMainFrame::OpenProject(const QString &path)
{
    TCursorHourGlass hourGlass;
    LoadProject(path);
    ShowProject(u"ファイルを開きました。"_s);
}

void TMainFrame::ShowProject(const QString &done)
{
    {
        // The controls hold the project even when the preview that may end ProjectToControls fails. Filling
        // the controls is no edit: the preview follows only the user's changes.
        const auto saved = qScopeGuard([this] {
            m_fillingControls = false;
            m_undoStack->clear(); // the steps were of the project before
            MarkDocumentSaved();
            m_previewTimer->stop();
        });
        m_fillingControls = true;
        ProjectToControls();
    }
    ShowProjectName(ProjectFileName());
    SetStatusText(done);
}

void TMainFrame::ActionFileOpenExecute()
{
    if (!MaybeSave())
        return;
    const QString start = m_config.LastOpenPath.isEmpty() ? ProjectFileName() : m_config.LastOpenPath;
    const QString path =
        TDialogs::GetOpenFileName(this, u"開く"_s, start, m_traits.projectFilter, m_traits.projectSuffix);
    if (path.isEmpty())
        return;
    m_config.LastOpenPath = path;
    if (!RaiseWindowHolding(path))
        OpenProject(path);
}

bool TMainFrame::ActionFileSaveExecute()
{
    if (ProjectFileName().isEmpty())
        return ActionFileSaveAsExecute();
    TCursorHourGlass hourGlass; // a long text takes a while to write
    ControlsToProject();
    SaveProject(ProjectFileName());
    MarkDocumentSaved();
    SetStatusText(u"プロジェクトをファイルに保存しました。"_s);
    return true;
}

bool TMainFrame::ActionFileSaveAsExecute()
{
    const QString path = TDialogs::GetSaveFileName(this, u"名前を付けて保存"_s, ProjectFileName(),
                                                   m_traits.projectFilter, m_traits.projectSuffix);
    if (path.isEmpty())
        return false; // nothing is copied or written
    TCursorHourGlass hourGlass;
    ControlsToProject();
    SaveProject(path);
    MarkDocumentSaved();
    ShowProjectName(ProjectFileName());
    SetStatusText(u"ファイルに保存しました。"_s);
    return true;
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

void TMainFrame::ShowHtmlTagDialog(TFormHtmlTag &dialog)
{
    const QString project = ProjectFileName();
    TConfigBase::TTagPlace place = m_config.TagPlace(project);
    if (!place.TagPath.isEmpty())
        dialog.SetSaveFolder(QFileInfo(place.TagPath).absolutePath());
    else if (!project.isEmpty())
        dialog.SetSaveFolder(QFileInfo(project).absolutePath());
    dialog.SetEncodingIndex(place.Encoding);
    dialog.exec();
    if (!dialog.SavedPath().isEmpty()) {
        place.TagPath = dialog.SavedPath();
        m_config.LastTagPath = place.TagPath;
    }
    place.Encoding = dialog.EncodingIndex();
    m_config.SetTagPlace(project, place);
}

void TMainFrame::ActionFileSavePelmoraExecute()
{
    // The page needs the script beside it: the folder of the last tag comes first.
    QString tagPath = m_config.TagPlace(ProjectFileName()).TagPath;
    if (tagPath.isEmpty())
        tagPath = m_config.LastTagPath;
    QString start = m_lastPelmoraPath;
    if (!tagPath.isEmpty())
        start = QFileInfo(tagPath).dir().filePath(u"pelmora.js"_s);
    else if (start.isEmpty())
        start = ProjectFileName().isEmpty() ? u"pelmora.js"_s
                                            : QFileInfo(ProjectFileName()).dir().filePath(u"pelmora.js"_s);
    const QString target = TDialogs::GetSaveFileName(this, u"共通スクリプトを保存"_s, start,
                                                     u"Javascriptファイル(*.JS *.js);;すべてのファイル(*)"_s, u"js"_s);
    if (target.isEmpty())
        return;
    m_lastPelmoraPath = target;

    const QString sourcePath = TPelmoraBase::GetCommonScriptPath();
    TFileUtility::WriteFile(target, TFileUtility::ReadFile(sourcePath));

    TDialogs::Information(this, u"ファイルに保存しました。"_s);
    SetStatusText(u"ファイルに保存しました。"_s);
}
