#include "../support/file_faults.h"
#include "../support/page_options_test_support.h"
#include "../support/preview_test_support.h"
#include "../support/web_test_support.h"
#include "core/file_utility.h"
#include "core/japan_time.h"
#include "core/pelmora_error.h"
#include "core/program_folder.h"
#include "quorvel_project.h"
#include "rules/holiday_csv.h"
#include "rules/ui/quorvel_holiday_model.h"
#include "ui/dialogs.h"
#include "ui/memo_text.h"
#include "ui/program_entry.h"
#include "ui/settings_dialog.h"
#include "zentick_id_dialog.h"
#include "zentick_main_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Drives the real countdown window headless, with its settings in a folder of the test's own.
class TestZentickMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstStart_defaultsAndCountingPreview();
    void saveAsOpenAndRecentFiles();
    void openingANameThatIsNoFile();
    void previewMoment_showsThePageAtThatMoment();
    void previewMoment_pickedMinuteExactly();
    void typingRefresh_oneForABurst_data();
    void typingRefresh_oneForABurst();
    void startup_opensTheProjectGiven_data();
    void startup_opensTheProjectGiven();
    void openingWhatIsNoRegularFile_data();
    void openingWhatIsNoRegularFile();
    void failedSave_keepsOldFileAndEdits_data();
    void failedSave_keepsOldFileAndEdits();
    void close_writesNormalRectangleAndState_data();
    void close_writesNormalRectangleAndState();
    void startup_reopensLastProject_data();
    void startup_reopensLastProject();
    void generalSettings_okRewritesFileAtOnce();
    void tray_withoutTrayMinimisesAsUsual();
    void unsavedEdits_markTheCaption();
    void askBeforeDiscarding_data();
    void askBeforeDiscarding();
    void saveQuestion_showsJapaneseButtons_data();
    void saveQuestion_showsJapaneseButtons();
    void sessionEnd_data();
    void sessionEnd();
    void mnemonics_eachLetterDoesOneThing_data();
    void mnemonics_eachLetterDoesOneThing();
    void inputMethod_directInputFirstNeverBlocked();
    void idWarning_besideTheEdit_data();
    void idWarning_besideTheEdit();
    void menusAndDetails();
    void close_unwritableSettingsShownOnceAndClosed_data();
    void close_unwritableSettingsShownOnceAndClosed();
    void sessionEnd_failedWriteToldNowAndAtNextStart_data();
    void sessionEnd_failedWriteToldNowAndAtNextStart();
    void projectCommands_showTheBusyCursor();
    void longText_keptOutOfTheMemo();
    void htmlTag_showsControlsInChosenEncoding();
    void bulkTagIds_fillEditsOnly();
    void saveCommonScript_copiesBytes();
    void fileDialogs_startWhereLastUsedAlsoAfterARestart_data();
    void fileDialogs_startWhereLastUsedAlsoAfterARestart();
    void htmlTag_startsWhereTheProjectsLastTagWentInItsCode();
    void menus_everyItemHasItsOwnLetter();
    void missingCommonScript_isShownAndProgramGoesOn();
    void previewBuildFailure_reachesTheWindow_data();
    void previewBuildFailure_reachesTheWindow();
    void window_buildsTheSameGeneratorAsTheTool();
    void repeat_choiceOpensTheListsAndTextsFollow();
    void closedDays_editedThroughTheDialogImportedAndSaved();
    void closedDays_readFromACalendarOnce_data();
    void closedDays_readFromACalendarOnce();
    void withoutRepeat_fileStaysByteForByte();
    void previewMoment_showsTheDailyCutOff();
    void window_dailyTagIsTheTools_data();
    void window_dailyTagIsTheTools();
    void pageOptions_newDefaultEditSaveReopen_data();
    void pageOptions_newDefaultEditSaveReopen();
    void pageOptions_previewMode_data();
    void pageOptions_previewMode();
    void daily_startsTodayAtAUsualCutOff_data();
    void daily_startsTodayAtAUsualCutOff();
    void daily_closedTextAndShipDaysOnlyWhenDailyAndSaved();
    void undo_controlsAndListsBackToTheSavedState();
    void previewMoment_dailyQuickChoicesFromThePresent();

private:
    static std::unique_ptr<TFormZentickMain> StartWindow() { return StartPreviewedWindow<TFormZentickMain>(); }
    // For a test that never looks at the preview: no wait for its page.
    static std::unique_ptr<TFormZentickMain> StartWindowUnpreviewed() { return StartMainWindow<TFormZentickMain>(); }
    QString ConfigPath() const { return m_config.filePath(u"Kestrane/Pelmora/Zentick.ini"_s); }
    QString ReadConfig() const;
    template <typename T> T *Child(const QString &name) const { return RequireChild<T>(m_window.get(), name); }
    QAction *Action(const QString &name) const { return Child<QAction>(name); }
    QStringList RecentItems();
    QString WriteProject(const QString &name, const QByteArray &bytes);
    static QByteArray ReadFile(const QString &path);
    bool TriggerWithDialog(QAction *action, const std::function<void(QDialog *)> &answer);
    void ChooseDaily();
    QTableView *List(const QString &name) const { return Child<QTableView>(name); }
    static QStringList Column(const QTableView *view, int column);
    QVariant Evaluate(const QString &script)
    {
        return EvaluateJs(Child<QWebEngineView>(u"CppWebBrowser1"_s)->page(), script);
    }

    QTemporaryDir m_config;
    QTemporaryDir m_state;
    QTemporaryDir m_files;
    std::unique_ptr<TFormZentickMain> m_window;
};

void TestZentickMainWindow::init()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8()); // where a notice for the next start may go
    QFile::remove(ConfigPath());
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
    TDialogs::ResetForTesting();
}

void TestZentickMainWindow::cleanup()
{
    m_window.reset();
}

QString TestZentickMainWindow::ReadConfig() const
{
    QFile file(ConfigPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

QStringList TestZentickMainWindow::RecentItems()
{
    auto *menuFile = Child<QMenu>(u"MenuFile"_s);
    QMetaObject::invokeMethod(menuFile, "aboutToShow");
    QStringList items;
    for (QAction *item : Child<QMenu>(u"MenuFileReOpen"_s)->actions())
        items << item->text();
    return items;
}

QString TestZentickMainWindow::WriteProject(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

bool TestZentickMainWindow::TriggerWithDialog(QAction *action, const std::function<void(QDialog *)> &answer)
{
    return ::TriggerWithDialog(this, action, answer);
}

void TestZentickMainWindow::ChooseDaily()
{
    Child<QComboBox>(u"ComboBoxRepeat"_s)->setCurrentIndex(1);
}

QStringList TestZentickMainWindow::Column(const QTableView *view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

QByteArray TestZentickMainWindow::ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestZentickMainWindow::firstStart_defaultsAndCountingPreview()
{
    m_window = StartWindow();
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトを新規に作成しました。"_s);
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick"_s);
    QCOMPARE(m_window->size(), QSize(TFormZentickMain::DesignWidth, TFormZentickMain::DesignHeight));
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"day"_s);
    QCOMPARE(Child<QLineEdit>(u"EditIdRoot"_s)->text(), u"root"_s);
    // Tomorrow 0:00 by the page's clock, which is Japan's.
    QCOMPARE(Child<QDateEdit>(u"DateTimePickerDate"_s)->date(), TZentickProject::DefaultPeriod().date());
    QCOMPARE(Child<QTimeEdit>(u"DateTimePickerTime"_s)->time(), QTime(0, 0));
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(Child<QPlainTextEdit>(u"MemoNoScript"_s)->toPlainText(), u"キャンペーン実施中です。"_s);
    QCOMPARE(Child<QTableWidget>(u"ValueListEditorTimeText"_s)->item(7, 1)->text(), u"7"_s);
    QVERIFY(RecentItems().isEmpty());
    QVERIFY(!m_window->findChild<QSystemTrayIcon *>(u"TrayIcon1"_s)->isVisible());

    // The preview really counts: the seconds element is filled and changes.
    QTRY_VERIFY_WITH_TIMEOUT(
        Evaluate(u"document.getElementById('root').textContent"_s).toString().contains(u"キャンペーン中"_s), 20000);
    const QString first = Evaluate(u"document.getElementById('sec').textContent"_s).toString();
    QCOMPARE(first.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(u"document.getElementById('sec').textContent"_s).toString() != first, 5000);
    QVERIFY(!Evaluate(u"document.getElementById('day').textContent"_s).toString().isEmpty());
}

void TestZentickMainWindow::saveAsOpenAndRecentFiles()
{
    m_window = StartWindow();
    const QString first = m_files.filePath(u"first.ztkprj"_s);
    const QString second = m_files.filePath(u"second.ztkprj"_s);

    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"d1"_s);
    Child<QPlainTextEdit>(u"MemoNoScript"_s)->setPlainText(u"JavaScriptを有効にしてください。"_s);
    TDialogs::SetNextSaveFileName(QString()); // cancelled: nothing is copied or written
    Action(u"ActionFileSaveAs"_s)->trigger();
    QVERIFY(!QFile::exists(first));
    QCOMPARE(m_window->Project().IdDay, u"day"_s);

    TDialogs::SetNextSaveFileName(first);
    Action(u"ActionFileSave"_s)->trigger(); // never saved before: acts as save as
    QVERIFY(QFile::exists(first));
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick - first.ztkprj"_s);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルに保存しました。"_s);

    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"d2"_s);
    TDialogs::SetNextSaveFileName(second);
    Action(u"ActionFileSaveAs"_s)->trigger();
    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"d3"_s);
    Action(u"ActionFileSave"_s)->trigger(); // a plain save keeps the caption and the history
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトをファイルに保存しました。"_s);
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick - second.ztkprj"_s);
    QCOMPARE(RecentItems(), QStringList({u"&0."_s + second, u"&1."_s + first}));

    Action(u"ActionFileNew"_s)->trigger();
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick"_s);
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"day"_s);

    Child<QMenu>(u"MenuFileReOpen"_s)->actions().at(1)->trigger();
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"d1"_s);
    QCOMPARE(Child<QPlainTextEdit>(u"MemoNoScript"_s)->toPlainText(), u"JavaScriptを有効にしてください。"_s);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルを開きました。"_s);
    QCOMPARE(RecentItems(), QStringList({u"&0."_s + first, u"&1."_s + second}));

    // A deleted file: nothing opens, no message, and the item is gone next time.
    QVERIFY(QFile::remove(second));
    Child<QMenu>(u"MenuFileReOpen"_s)->actions().at(1)->trigger();
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"d1"_s);
    QCOMPARE(TDialogs::LastMessage(), QString());
    QCOMPARE(RecentItems(), QStringList({u"&0."_s + first}));
}

void TestZentickMainWindow::openingANameThatIsNoFile()
{
    m_window = StartWindow();
    const QString path = m_files.filePath(u"typed.ztkprj"_s);
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick - typed.ztkprj"_s);
    QCOMPARE(m_window->Project().FileName, path);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルを開きました。"_s);
    QCOMPARE(RecentItems(), QStringList({u"&0."_s + path}));
}

void TestZentickMainWindow::previewMoment_showsThePageAtThatMoment()
{
    m_window = StartWindow();
    auto *moment = Child<QComboBox>(u"ComboBoxPreviewMoment"_s);
    QCOMPARE(moment->count(), 4);
    QCOMPARE(moment->itemText(0), u"現在"_s);
    QCOMPARE(moment->itemText(3), u"期限の直後"_s);
    const QString tag = m_window->MakeScriptFromControls().MakeHtmlTag(2);
    const QString root = u"document.getElementById('root').textContent"_s;
    QTRY_VERIFY(Evaluate(root).toString().contains(u"キャンペーン中"_s)); // the deadline is tomorrow

    moment->setCurrentIndex(3);
    QTRY_VERIFY(Evaluate(root).toString().contains(u"キャンペーンは終了しました。"_s));
    moment->setCurrentIndex(2);
    QTRY_VERIFY(Evaluate(root).toString().contains(u"キャンペーン中"_s));
    QTRY_COMPARE(Evaluate(u"document.getElementById('min').textContent"_s).toString(), u"00"_s);
    QCOMPARE(Evaluate(u"document.getElementById('day').textContent"_s).toString(), u"0"_s);

    // A moment of the user's: a day after the deadline, in Japan time.
    auto *picker = Child<QDateTimeEdit>(u"DateTimePickerPreviewMoment"_s);
    QVERIFY(!picker->isEnabled());
    moment->setCurrentIndex(1);
    QVERIFY(picker->isEnabled());
    picker->setDateTime(QDateTime(Child<QDateEdit>(u"DateTimePickerDate"_s)->date().addDays(1), QTime(9, 0)));
    QTRY_VERIFY(Evaluate(root).toString().contains(u"キャンペーンは終了しました。"_s));

    // Only the preview: the tag is the same at every moment.
    QCOMPARE(m_window->MakeScriptFromControls().MakeHtmlTag(2), tag);
    QVERIFY(!m_window->isWindowModified());
    moment->setCurrentIndex(0);
    QTRY_VERIFY(Evaluate(root).toString().contains(u"キャンペーン中"_s));
}

// 日時を指定 starts at the present minute, and a picked time is that minute to the millisecond, whatever seconds
// the picker holds out of sight.
void TestZentickMainWindow::previewMoment_pickedMinuteExactly()
{
    m_window = StartWindow();
    auto *moment = Child<QComboBox>(u"ComboBoxPreviewMoment"_s);
    auto *picker = Child<QDateTimeEdit>(u"DateTimePickerPreviewMoment"_s);
    const QDateTime before = JapanNow();
    moment->setCurrentIndex(1);
    const QDateTime after = JapanNow();
    const QDateTime offered = picker->dateTime();
    QCOMPARE(offered.time().second(), 0);
    QCOMPARE(offered.time().msec(), 0);
    const QDateTime earliest(before.date(), QTime(before.time().hour(), before.time().minute()));
    const QDateTime latest(after.date(), after.time());
    QVERIFY2(offered >= earliest && offered <= latest, qPrintable(offered.toString(Qt::ISODateWithMs)));

    // Seconds a picker can hold without showing them, as it did from the window's opening time.
    QElapsedTimer sincePick;
    sincePick.start();
    picker->setDateTime(QDateTime(QDate(2030, 1, 5), QTime(10, 0, 37, 500)));
    const qint64 chosen = FromJapanTime(QDate(2030, 1, 5), QTime(10, 0)).toMSecsSinceEpoch();
    const auto pageNow = [this] { return qint64(Evaluate(u"Date.now()"_s).toDouble()); };
    // Only the picked page's clock is in 2030; it runs on from the moment it was written.
    QTRY_VERIFY_WITH_TIMEOUT(pageNow() >= chosen && pageNow() < chosen + 3600 * 1000, 20000);
    const qint64 shown = pageNow();
    const qint64 elapsed = sincePick.elapsed();
    QVERIFY2(shown - chosen <= elapsed + 1000,
             qPrintable(u"%1 ms after the minute, %2 ms after the pick"_s.arg(shown - chosen).arg(elapsed)));

    // The user's pick stays the picker's, through 現在 and back.
    moment->setCurrentIndex(0);
    moment->setCurrentIndex(1);
    QCOMPARE(picker->dateTime().date(), QDate(2030, 1, 5));
    QCOMPARE(picker->dateTime().time().minute(), 0);
    QCOMPARE(picker->dateTime().time().hour(), 10);
}

void TestZentickMainWindow::typingRefresh_oneForABurst_data()
{
    QTest::addColumn<bool>("followsTyping");
    QTest::newRow("on, by default") << true;
    QTest::newRow("turned off") << false;
}

void TestZentickMainWindow::typingRefresh_oneForABurst()
{
    QFETCH(bool, followsTyping);
    m_window = StartWindow();
    m_window->Config().PreviewFollowsTyping = followsTyping;
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *edit = Child<QLineEdit>(u"EditIdRoot"_s);
    edit->setFocus();
    edit->selectAll();
    QSignalSpy shown(m_window.get(), &TMainFrame::PreviewShown);
    QTest::keyClicks(edit, u"newroot"_s + QString(43, u'x')); // 50 keystrokes
    QTest::qWait(TMainFrame::PreviewDelayMs * 4);
    QCOMPARE(shown.count(), followsTyping ? 1 : 0);
    QCOMPARE(QApplication::focusWidget(), edit); // typing goes on where it was
    const QString found = u"document.getElementById('newroot%1') !== null"_s.arg(QString(43, u'x'));
    QCOMPARE(Evaluate(found).toBool(), followsTyping);
    m_window->setWindowModified(false);
}

void TestZentickMainWindow::startup_opensTheProjectGiven_data()
{
    QTest::addColumn<QString>("kind"); // "project", or what MakeUnreadableFile makes
    QTest::newRow("a project, over the last one") << u"project"_s;
    QTest::newRow("a folder: error, then a new project") << u"folder"_s;
}

// The command line's file opens as if chosen with the open command, even where the last project would reopen.
void TestZentickMainWindow::startup_opensTheProjectGiven()
{
    QFETCH(QString, kind);
    const QString last = WriteProject(u"last.ztkprj"_s, "[PARAMETER]\r\nID_DAY=last\r\n");
    QVERIFY(QDir().mkpath(QFileInfo(ConfigPath()).path()));
    QFile config(ConfigPath());
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[STARTUP]\r\nProjectFileRestore=1\r\nLastProjectFile=" + last.toUtf8() + "\r\n");
    config.close();

    const QString given = kind == u"project"_s ? WriteProject(u"given.ztkprj"_s, "[PARAMETER]\r\nID_DAY=given\r\n")
                                               : MakeUnreadableFile(m_files.path(), kind, u"given-folder.ztkprj"_s);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    m_window = StartPreviewedWindow<TFormZentickMain>(given);
    if (kind == u"project"_s) {
        QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"given"_s);
        QCOMPARE(ShownCaption(m_window.get()), u"Zentick - given.ztkprj"_s);
        QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルを開きました。"_s);
        QCOMPARE(TDialogs::LastMessage(), QString());
    } else {
        QVERIFY2(TDialogs::LastMessage().contains(u"フォルダーです。"_s), qPrintable(TDialogs::LastMessage()));
        QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"day"_s);
        QCOMPARE(ShownCaption(m_window.get()), u"Zentick"_s);
        QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトを新規に作成しました。"_s);
    }
    QVERIFY(!m_window->isWindowModified());
}

void TestZentickMainWindow::openingWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << u"fifo"_s << u"通常のファイルではありません"_s;
    QTest::newRow("folder") << u"folder"_s << u"フォルダーです。"_s;
    QTest::newRow("too large") << u"large"_s << u"ファイルが大きすぎます"_s;
}

// Refused at once with the reason, and the window keeps its project.
void TestZentickMainWindow::openingWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    m_window = StartWindow();
    const QString path = MakeUnreadableFile(m_files.path(), kind, kind + u".ztkprj"_s);
    QVERIFY(!path.isEmpty());
    TDialogs::SetNextOpenFileName(path);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    Action(u"ActionFileOpen"_s)->trigger();
    QVERIFY2(TDialogs::LastMessage().startsWith(u"ファイル %1 は開けません。 %2"_s.arg(path, reason)),
             qPrintable(TDialogs::LastMessage()));
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick"_s);
    QCOMPARE(m_window->Project().FileName, QString());
    QVERIFY(RecentItems().isEmpty());
}

void TestZentickMainWindow::failedSave_keepsOldFileAndEdits_data()
{
    QTest::addColumn<bool>("fullDevice");
    QTest::newRow("file-size limit") << false;
    QTest::newRow("full device") << true;
}

// The disk refuses the bytes: the error is shown, the old file stays byte for byte and the edits stay unsaved.
void TestZentickMainWindow::failedSave_keepsOldFileAndEdits()
{
    QFETCH(bool, fullDevice);
    TFullDevice device;
    if (fullDevice && !device.IsValid())
        QSKIP("a small tmpfs can be mounted by root only, where the system allows it");
    const QByteArray old = "[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\nID_DAY=old\r\n";
    const QString path = fullDevice ? device.FilePath(u"sale.ztkprj"_s) : WriteProject(u"sale.ztkprj"_s, old);
    if (fullDevice) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    m_window = StartWindow();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"old"_s);
    // Far more than the limit below, so the write itself fails, as on a disk that is full.
    Child<QPlainTextEdit>(u"MemoBefore"_s)->setPlainText(QString(64 * 1024, u'x'));
    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"new"_s);
    QVERIFY(m_window->isWindowModified());

    TDialogs::SetNextAnswer(QMessageBox::Ok);
    if (fullDevice) {
        QVERIFY(device.Fill());
        Action(u"ActionFileSave"_s)->trigger();
    } else {
        TFileSizeLimit limit(4096);
        QVERIFY(limit.IsValid());
        Action(u"ActionFileSave"_s)->trigger();
    }
    QVERIFY2(TDialogs::LastMessage().startsWith(u"ファイル \"%1\" を作成できません。"_s.arg(path)),
             qPrintable(TDialogs::LastMessage()));
    QCOMPARE(ReadFile(path), old);
    QVERIFY(m_window->isWindowModified());
    QVERIFY(m_window->statusBar()->currentMessage() != u"プロジェクトをファイルに保存しました。"_s);
    m_window->setWindowModified(false); // nothing to ask at the end of the test
}

void TestZentickMainWindow::close_writesNormalRectangleAndState_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QString>("state");
    QTest::newRow("normal") << false << u"WindowState=0"_s;
    QTest::newRow("maximised keeps the restored rectangle") << true << u"WindowState=2"_s;
}

void TestZentickMainWindow::close_writesNormalRectangleAndState()
{
    QFETCH(bool, maximised);
    QFETCH(QString, state);
    m_window = StartWindow();
    m_window->setGeometry(100, 50, 900, 700);
    QTest::qWait(50);
    if (maximised) {
        m_window->showMaximized();
        QTRY_VERIFY(m_window->isMaximized());
    }
    QVERIFY(m_window->close());
    const QString written = ReadConfig();
    QVERIFY2(written.startsWith(u"[SYSTEM]\r\nVersion=0\r\n\r\n[STARTUP]\r\n"_s), qPrintable(written));
    QVERIFY(written.contains(u"WindowPositionLeft=100\r\n"_s));
    QVERIFY(written.contains(u"WindowPositionRight=900\r\nWindowPositionTop=50\r\nWindowPositionBottom=700\r\n"_s));
    QVERIFY(written.contains(state + u"\r\n"_s));
    QVERIFY(written.contains(u"\r\nLastProjectFile=\r\n"_s)); // a project never saved
}

void TestZentickMainWindow::startup_reopensLastProject_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("expectedIdDay");
    QTest::newRow("reopened") << true << false << u"kept"_s;
    QTest::newRow("option off") << false << false << u"day"_s;
    QTest::newRow("last project deleted: new project, no message") << true << true << u"day"_s;
}

void TestZentickMainWindow::startup_reopensLastProject()
{
    QFETCH(bool, restore);
    QFETCH(bool, deleted);
    QFETCH(QString, expectedIdDay);
    const QString project = m_files.filePath(u"last.ztkprj"_s);
    {
        QFile file(project);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[PARAMETER]\r\nID_DAY=kept\r\n");
    }
    QVERIFY(QDir().mkpath(QFileInfo(ConfigPath()).path()));
    QFile config(ConfigPath());
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[STARTUP]\r\nProjectFileRestore=" + QByteArray(restore ? "1" : "0") +
                 "\r\nWindowPositionRestore=1\r\nWindowPositionLeft=30\r\nWindowPositionTop=40\r\n"
                 "WindowPositionRight=900\r\nWindowPositionBottom=700\r\nLastProjectFile=" +
                 project.toUtf8() + "\r\n");
    config.close();
    if (deleted)
        QFile::remove(project);

    m_window = StartWindow();
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), expectedIdDay);
    QCOMPARE(m_window->size(), QSize(900, 700));
    QCOMPARE(TDialogs::LastMessage(), QString());
}

void TestZentickMainWindow::generalSettings_okRewritesFileAtOnce()
{
    m_window = StartWindow();
    QVERIFY(!QFile::exists(ConfigPath()));
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<TFormConfigGeneral *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        dialog->findChild<QCheckBox *>(u"CheckBoxInTaskTray"_s)->setChecked(true);
        dialog->accept();
    });
    Action(u"ActionConfigGeneral"_s)->trigger();
    QVERIFY(seen);
    QVERIFY(m_window->Config().InTaskTray);
    QVERIFY(ReadConfig().contains(u"\r\nInTaskTray=1\r\n"_s));
}

void TestZentickMainWindow::tray_withoutTrayMinimisesAsUsual()
{
    // The offscreen platform has no tray, like many desktops: hiding the window there would lose it.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    m_window = StartWindow();
    auto *tray = m_window->findChild<QSystemTrayIcon *>(u"TrayIcon1"_s);
    for (const bool inTaskTray : {false, true}) {
        m_window->Config().InTaskTray = inTaskTray;
        m_window->showMinimized();
        QTRY_VERIFY(m_window->isMinimized());
        QTest::qWait(100); // a hide would come at the next idle moment
        QVERIFY2(m_window->isVisible(), inTaskTray ? "option on" : "option off");
        QVERIFY(!tray->isVisible());
        m_window->showNormal();
        QTRY_VERIFY(!m_window->isMinimized());
    }
}

void TestZentickMainWindow::unsavedEdits_markTheCaption()
{
    m_window = StartWindow();
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick"_s);
    auto *picker = Child<QDateEdit>(u"DateTimePickerDate"_s);
    auto *time = Child<QTimeEdit>(u"DateTimePickerTime"_s);
    auto *memo = Child<QPlainTextEdit>(u"MemoAfter"_s);
    auto *digit = Child<QTableWidget>(u"ValueListEditorTimeText"_s)->item(3, 1);
    const QDate date = picker->date();
    const QString memoText = memo->toPlainText();
    // Each edit marks the caption; undoing it by hand takes the mark away again.
    const std::pair<QString, std::function<void(bool)>> edits[] = {
        {u"ID edit"_s,
         [this](bool on) {
             auto *edit = Child<QLineEdit>(u"EditIdRoot"_s);
             if (on)
                 QTest::keyClicks(edit, u"x"_s);
             else
                 QTest::keyClick(edit, Qt::Key_Backspace);
         }},
        {u"memo"_s, [&](bool on) { memo->setPlainText(on ? memoText + u"!"_s : memoText); }},
        {u"digit text"_s, [&](bool on) { digit->setText(on ? u"三"_s : u"3"_s); }},
        {u"date"_s, [&](bool on) { picker->setDate(on ? date.addDays(1) : date); }},
        {u"time"_s, [&](bool on) { time->setTime(on ? QTime(0, 1) : QTime(0, 0)); }},
    };
    for (const auto &[name, edit] : edits) {
        edit(true);
        QVERIFY2(ShownCaption(m_window.get()) == u"Zentick*"_s, qPrintable(name));
        edit(false);
        QVERIFY2(ShownCaption(m_window.get()) == u"Zentick"_s, qPrintable(name));
    }

    const QString path = m_files.filePath(u"marked.ztkprj"_s);
    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"d1"_s);
    TDialogs::SetNextSaveFileName(path);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick - marked.ztkprj"_s);
    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"d2"_s);
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick - marked.ztkprj*"_s);
    Action(u"ActionFileSave"_s)->trigger();
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick - marked.ztkprj"_s);
    // The preview and the tag dialogs change nothing that is saved.
    Action(u"ActionShowPreview"_s)->trigger();
    QVERIFY(!m_window->isWindowModified());
}

void TestZentickMainWindow::askBeforeDiscarding_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("named");     // the project has a file before the edit
    QTest::addColumn<int>("answer");     // NoButton: nothing was edited
    QTest::addColumn<QString>("saveAs"); // the name the save dialog gives; "" cancels it
    QTest::addColumn<bool>("goesOn");

    const int none = QMessageBox::NoButton, save = QMessageBox::Save, discard = QMessageBox::Discard,
              cancel = QMessageBox::Cancel;
    for (const QString &command : {u"close"_s, u"new"_s, u"open"_s, u"recent"_s}) {
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(command + u": "_s + QString::fromUtf8(what)));
        };
        row("unedited: no question") << command << false << none << QString() << true;
        row("保存, saved as: goes on") << command << false << save << u"saved.ztkprj"_s << true;
        row("保存 of a named project: goes on") << command << true << save << QString() << true;
        row("保存, save as cancelled: stops") << command << false << save << QString() << false;
        row("保存, the write fails: stops") << command << false << save << u"missing/x.ztkprj"_s << false;
        row("保存しない: goes on") << command << false << discard << QString() << true;
        row("キャンセル: stops") << command << true << cancel << QString() << false;
    }
}

void TestZentickMainWindow::askBeforeDiscarding()
{
    QFETCH(QString, command);
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, goesOn);
    m_window = StartWindow();
    const QString other = WriteProject(u"other.ztkprj"_s, "[PARAMETER]\r\nID_DAY=other\r\n");
    TDialogs::SetNextOpenFileName(other);
    Action(u"ActionFileOpen"_s)->trigger(); // into the recent files
    Action(u"ActionFileNew"_s)->trigger();
    const QString current = m_files.filePath(u"current.ztkprj"_s);
    QFile::remove(current);
    QFile::remove(m_files.filePath(u"saved.ztkprj"_s));
    if (named) {
        TDialogs::SetNextSaveFileName(current);
        Action(u"ActionFileSaveAs"_s)->trigger();
    }
    const QString caption = ShownCaption(m_window.get());
    auto *editIdDay = Child<QLineEdit>(u"EditIdDay"_s);

    const bool edited = answer != QMessageBox::NoButton;
    const QString saveAsPath = saveAs.isEmpty() ? QString() : m_files.filePath(saveAs);
    TDialogs::ResetForTesting();
    if (edited) {
        QTest::keyClicks(editIdDay, u"2"_s);
        QCOMPARE(ShownCaption(m_window.get()), caption + u"*"_s);
        TDialogs::SetNextAnswer(QMessageBox::StandardButton(answer));
        if (answer == QMessageBox::Save && !named)
            TDialogs::SetNextSaveFileName(saveAsPath);
        TDialogs::SetNextAnswer(QMessageBox::Ok); // for an error box
    }

    if (command == u"close"_s) {
        Action(u"ActionFileClose"_s)->trigger();
    } else if (command == u"new"_s) {
        Action(u"ActionFileNew"_s)->trigger();
    } else if (command == u"open"_s) {
        TDialogs::SetNextOpenFileName(other);
        Action(u"ActionFileOpen"_s)->trigger();
    } else {
        const QStringList items = RecentItems();
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const QString &item) { return item.endsWith(other); });
        QVERIFY(found != items.end());
        const int index = int(found - items.begin());
        Child<QMenu>(u"MenuFileReOpen"_s)->actions().at(index)->trigger();
    }

    const bool failed = saveAs.startsWith(u"missing/"_s);
    if (!edited)
        QCOMPARE(TDialogs::LastMessage(), QString());
    else if (failed)
        QVERIFY2(TDialogs::LastMessage().contains(u"を作成できません。"_s) &&
                     TDialogs::LastMessage().contains(saveAsPath),
                 qPrintable(TDialogs::LastMessage()));
    else
        QCOMPARE(TDialogs::LastMessage(), u"変更を保存しますか？"_s);

    const QString written = named ? current : saveAsPath;
    const bool saved = answer == QMessageBox::Save && goesOn;
    if (!written.isEmpty())
        QCOMPARE(ReadFile(written).contains("ID_DAY=day2\r\n"), saved);

    if (!goesOn) {
        QVERIFY(m_window->isVisible());
        QCOMPARE(editIdDay->text(), u"day2"_s);
        QCOMPARE(ShownCaption(m_window.get()), caption + u"*"_s);
        return;
    }
    if (command == u"close"_s) {
        QVERIFY(!m_window->isVisible());
        return;
    }
    QVERIFY(!m_window->isWindowModified());
    if (command == u"new"_s) {
        QCOMPARE(editIdDay->text(), u"day"_s);
        QCOMPARE(ShownCaption(m_window.get()), u"Zentick"_s);
    } else {
        QCOMPARE(editIdDay->text(), u"other"_s);
        QCOMPARE(ShownCaption(m_window.get()), u"Zentick - other.ztkprj"_s);
    }
}

void TestZentickMainWindow::saveQuestion_showsJapaneseButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("saveAsked"); // 保存 on an unnamed project asks for a name (cancelled here)
    QTest::addColumn<bool>("editKept");
    QTest::newRow("Alt+S: 保存") << int(Qt::Key_S) << int(Qt::AltModifier) << true << true;
    QTest::newRow("Alt+N: 保存しない") << int(Qt::Key_N) << int(Qt::AltModifier) << false << false;
    QTest::newRow("Esc: キャンセル") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << true;
}

void TestZentickMainWindow::saveQuestion_showsJapaneseButtons()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, saveAsked);
    QFETCH(bool, editKept);
    m_window = StartWindow();
    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"edited"_s);
    TDialogs::SetNextSaveFileName(QString());
    QStringList buttons;
    QString defaultButton;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Alt letters are shortcuts, and shortcuts go to the active window only.
        box->activateWindow();
        if (QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }))
            QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A button's letter clicks it with a short animation, after this returns.
        if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 2000))
            box->button(QMessageBox::Cancel)->click(); // the key did nothing: the row fails below, not hangs
    });
    Action(u"ActionFileNew"_s)->trigger();
    buttons.sort();
    QStringList expected{u"保存(&S)"_s, u"保存しない(&N)"_s, u"キャンセル"_s};
    expected.sort();
    QCOMPARE(buttons, expected);
    QCOMPARE(defaultButton, u"保存(&S)"_s);
    QCOMPARE(TDialogs::LastMessage(), u"変更を保存しますか？"_s);
    QCOMPARE(!TDialogs::LastStartPath().isEmpty(), saveAsked);
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text() == u"edited"_s, editKept);
}

void TestZentickMainWindow::sessionEnd_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<int>("answer"); // NoButton: nobody is asked
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QString>("written"); // "named", "recovery" or nothing

    const int none = QMessageBox::NoButton;
    QTest::newRow("unedited: nothing asked or written") << false << false << true << none << true << QString();
    QTest::newRow("asked, キャンセル: the logout is cancelled")
        << true << true << true << int(QMessageBox::Cancel) << false << QString();
    QTest::newRow("asked, 保存しない") << true << true << true << int(QMessageBox::Discard) << true << QString();
    QTest::newRow("asked, 保存") << true << true << true << int(QMessageBox::Save) << true << u"named"_s;
    QTest::newRow("unasked: its own file") << true << true << false << none << true << u"named"_s;
    QTest::newRow("unasked, never saved: the recovery file") << true << false << false << none << true << u"recovery"_s;
}

void TestZentickMainWindow::sessionEnd()
{
    QFETCH(bool, edited);
    QFETCH(bool, named);
    QFETCH(bool, interactive);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QFETCH(QString, written);
    m_window = StartWindow();
    m_window->Config().ProjectFileRestore = true;
    const QString own = m_files.filePath(u"own.ztkprj"_s);
    const QString recovery = m_config.filePath(u"Kestrane/Pelmora/Zentick-recovery.ztkprj"_s);
    QFile::remove(own);
    QFile::remove(recovery);
    if (named) {
        TDialogs::SetNextSaveFileName(own);
        Action(u"ActionFileSaveAs"_s)->trigger();
    }
    if (edited)
        Child<QLineEdit>(u"EditIdDay"_s)->setText(u"unsaved"_s);
    TDialogs::ResetForTesting();
    if (answer != QMessageBox::NoButton)
        TDialogs::SetNextAnswer(QMessageBox::StandardButton(answer));

    QCOMPARE(m_window->CommitSession(interactive), goesOn);
    QCOMPARE(TDialogs::LastMessage(), answer != QMessageBox::NoButton ? u"変更を保存しますか？"_s : QString());
    QCOMPARE(m_window->RecoveryFileName(), recovery);
    QCOMPARE(ReadFile(own).contains("ID_DAY=unsaved"), written == u"named"_s);
    QCOMPARE(QFile::exists(recovery), written == u"recovery"_s);
    QCOMPARE(m_window->isWindowModified(), edited && written.isEmpty());
    if (written != u"recovery"_s)
        return;
    // The recovery file is the last project: the next start brings the work back.
    QVERIFY(ReadConfig().contains(u"\r\nLastProjectFile="_s + recovery + u"\r\n"_s));
    QCOMPARE(m_window->Config().History.value(0), recovery);
    m_window.reset();
    m_window = StartWindow();
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"unsaved"_s);
    QCOMPARE(ShownCaption(m_window.get()), u"Zentick - Zentick-recovery.ztkprj"_s);
}

void TestZentickMainWindow::mnemonics_eachLetterDoesOneThing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect"); // menu:, focus:, page:, leftpage:, listpage: or command: and a name
    // Shown first: nothing, the daily countdown's 営業日 page, or one of its two list pages.
    QTest::addColumn<QString>("shown");

    QTest::newRow("F: file menu") << int(Qt::Key_F) << u"menu:MenuFile"_s << QString();
    QTest::newRow("T: tag menu") << int(Qt::Key_T) << u"menu:T1"_s << QString();
    QTest::newRow("C: settings menu") << int(Qt::Key_C) << u"menu:MenuConfig"_s << QString();
    QTest::newRow("H: help menu") << int(Qt::Key_H) << u"menu:MenuHelp"_s << QString();
    QTest::newRow("Z: preview button") << int(Qt::Key_Z) << u"command:ActionShowPreview"_s << QString();
    QTest::newRow("L: HTML tag button") << int(Qt::Key_L) << u"command:ActionShowHtmlTag"_s << QString();
    QTest::newRow("P: deadline") << int(Qt::Key_P) << u"focus:DateTimePickerDate"_s << QString();
    QTest::newRow("D: day ID") << int(Qt::Key_D) << u"focus:EditIdDay"_s << QString();
    QTest::newRow("O: hour ID") << int(Qt::Key_O) << u"focus:EditIdHour"_s << QString();
    QTest::newRow("M: minute ID") << int(Qt::Key_M) << u"focus:EditIdMinute"_s << QString();
    QTest::newRow("S: second ID") << int(Qt::Key_S) << u"focus:EditIdSec"_s << QString();
    QTest::newRow("R: root ID") << int(Qt::Key_R) << u"focus:EditIdRoot"_s << QString();
    QTest::newRow("1: before page") << int(Qt::Key_1) << u"page:TabSheetBefore"_s << QString();
    QTest::newRow("2: after page") << int(Qt::Key_2) << u"page:TabSheetAfter"_s << QString();
    QTest::newRow("3: no-script page") << int(Qt::Key_3) << u"page:TabSheetNoJs"_s << QString();
    QTest::newRow("4: closed-day page while daily") << int(Qt::Key_4) << u"page:TabSheetClosed"_s << u"daily"_s;
    QTest::newRow("J: days of delivery while daily") << int(Qt::Key_J) << u"focus:SpinEditShipDays"_s << u"daily"_s;
    QTest::newRow("W: the preview's moment") << int(Qt::Key_W) << u"focus:ComboBoxPreviewMoment"_s << QString();
    QTest::newRow("K: repeat") << int(Qt::Key_K) << u"focus:ComboBoxRepeat"_s << QString();
    const QString daily = u"daily"_s;
    QTest::newRow("B: business-day page") << int(Qt::Key_B) << u"leftpage:TabSheetBusinessDays"_s << daily;
    QTest::newRow("D: day ID while daily") << int(Qt::Key_D) << u"focus:EditIdDay"_s << daily;
    const QString closed = u"TabSheetClosedDays"_s;
    const QString open = u"TabSheetOpenDays"_s;
    QTest::newRow("Y: closed-day list") << int(Qt::Key_Y) << u"listpage:TabSheetClosedDays"_s << open;
    QTest::newRow("E: exception list") << int(Qt::Key_E) << u"listpage:TabSheetOpenDays"_s << closed;
    QTest::newRow("I: add a closed day") << int(Qt::Key_I) << u"command:ActionClosedDayInsert"_s << closed;
    QTest::newRow("U: change a closed day") << int(Qt::Key_U) << u"command:ActionClosedDayUpdate"_s << closed;
    QTest::newRow("D: delete a closed day") << int(Qt::Key_D) << u"command:ActionClosedDayDelete"_s << closed;
    QTest::newRow("I: add an exception") << int(Qt::Key_I) << u"command:ActionOpenDayInsert"_s << open;
    QTest::newRow("U: change an exception") << int(Qt::Key_U) << u"command:ActionOpenDayUpdate"_s << open;
    QTest::newRow("D: delete an exception") << int(Qt::Key_D) << u"command:ActionOpenDayDelete"_s << open;
    QTest::newRow("Q: read a calendar") << int(Qt::Key_Q) << u"command:ActionClosedDaysFromCalendar"_s << closed;
    QTest::newRow("A: phone-ready page") << int(Qt::Key_A) << u"toggle:CheckBoxPageStyle"_s << QString();
    QTest::newRow("V: server clock") << int(Qt::Key_V) << u"toggle:CheckBoxServerClock"_s << daily;
}

void TestZentickMainWindow::mnemonics_eachLetterDoesOneThing()
{
    QFETCH(int, key);
    QFETCH(QString, effect);
    QFETCH(QString, shown);
    const QString kind = effect.section(u':', 0, 0);
    const QString name = effect.section(u':', 1);
    m_window = StartWindow();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *pages = Child<QTabWidget>(u"PageControlHtml"_s);
    pages->setCurrentIndex(2);
    auto *leftPages = Child<QTabWidget>(u"PageControlHtmlProperty"_s);
    auto *listPages = Child<QTabWidget>(u"PageControlClosedDays"_s);
    if (!shown.isEmpty())
        ChooseDaily();
    if (shown.startsWith(u"TabSheet"_s)) {
        leftPages->setCurrentWidget(Child<QWidget>(u"TabSheetBusinessDays"_s));
        listPages->setCurrentWidget(Child<QWidget>(shown));
    }
    Child<QPlainTextEdit>(u"MemoNoScript"_s)->setFocus(); // away from every target
    int runs = 0;
    if (kind == u"command"_s)
        connect(Action(name), &QAction::triggered, this, [&] { ++runs; });
    else if (kind == u"toggle"_s)
        connect(Child<QCheckBox>(name), &QCheckBox::toggled, this, [&] { ++runs; });
    const TModalDialogCloser closer; // a dialog the command opens

    QTest::keyClick(m_window.get(), Qt::Key(key), Qt::AltModifier);

    if (kind == u"menu"_s) {
        QTRY_COMPARE(QApplication::activePopupWidget(), Child<QMenu>(name));
        QApplication::activePopupWidget()->close();
    } else if (kind == u"command"_s || kind == u"toggle"_s) {
        QTRY_COMPARE(runs, 1);
    } else if (kind == u"focus"_s) {
        auto *target = Child<QWidget>(name);
        QTRY_VERIFY2(QApplication::focusWidget() == target || target->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : u"none"_s));
    } else if (kind == u"leftpage"_s) {
        QTRY_COMPARE(leftPages->currentWidget()->objectName(), name);
    } else if (kind == u"listpage"_s) {
        QTRY_COMPARE(listPages->currentWidget()->objectName(), name);
    } else {
        QTRY_COMPARE(pages->currentWidget()->objectName(), name);
    }
    QTest::qWait(150); // a button's click comes late; nothing more may follow
    QVERIFY(!QApplication::activePopupWidget() || kind == u"menu"_s);
    if (kind == u"command"_s || kind == u"toggle"_s)
        QCOMPARE(runs, 1);
}

void TestZentickMainWindow::inputMethod_directInputFirstNeverBlocked()
{
    m_window = StartWindow();
    for (const QString &name : {u"EditIdDay"_s, u"EditIdHour"_s, u"EditIdMinute"_s, u"EditIdSec"_s, u"EditIdRoot"_s,
                                u"DateTimePickerDate"_s, u"DateTimePickerTime"_s}) {
        auto *widget = Child<QWidget>(name);
        QVERIFY2(widget->testAttribute(Qt::WA_InputMethodEnabled), qPrintable(name));
        QVERIFY2(widget->inputMethodHints().testFlag(Qt::ImhPreferLatin), qPrintable(name));
    }
    // The user may still switch the input method on and compose.
    auto *edit = Child<QLineEdit>(u"EditIdRoot"_s);
    edit->clear();
    QInputMethodEvent commit;
    commit.setCommitString(u"時計"_s);
    QCoreApplication::sendEvent(edit, &commit);
    QCOMPARE(edit->text(), u"時計"_s);

    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        for (const QString &name : {u"EditPrefix"_s, u"EditSuffix"_s}) {
            auto *affix = dialog->findChild<QLineEdit *>(name);
            QVERIFY2(affix && affix->testAttribute(Qt::WA_InputMethodEnabled), qPrintable(name));
            QVERIFY2(affix->inputMethodHints().testFlag(Qt::ImhPreferLatin), qPrintable(name));
        }
        checked = true;
        dialog->close();
    });
    Action(u"ActionSetIdAll"_s)->trigger();
    QVERIFY(checked);
}

void TestZentickMainWindow::idWarning_besideTheEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("before"); // the before- and after-HTML
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("committed"); // the ID, as the input method hands it over
    QTest::addColumn<QString>("warning");   // empty: none shown
    const QString missing = u"HTMLにこのIDの要素がありません"_s;
    const QString characters = u"半角英数記号以外の文字が含まれています"_s;
    QTest::newRow("held by the before-HTML")
        << u"EditIdDay"_s << u"あと<span id=\"d1\"></span>日"_s << QString() << u"d1"_s << QString();
    QTest::newRow("held by the after-HTML only, single quotes")
        << u"EditIdHour"_s << u"x"_s << u"<b id='h1'></b>"_s << u"h1"_s << QString();
    QTest::newRow("held without quotes") << u"EditIdMinute"_s << u"<i id=m1>"_s << QString() << u"m1"_s << QString();
    QTest::newRow("held by no element") << u"EditIdSec"_s << u"<span id=\"sec\">"_s << u"<span id=\"sec\">"_s
                                        << u"secs"_s << missing;
    QTest::newRow("only in the text") << u"EditIdDay"_s << u"id=\"d1\" を書き換えます"_s << QString() << u"d1"_s
                                      << missing;
    QTest::newRow("kana left on from a text")
        << u"EditIdDay"_s << u"<span id=\"day\">"_s << QString() << u"だy"_s << characters;
    QTest::newRow("full-width digits") << u"EditIdHour"_s << u"<span id=\"ｈ１\">"_s << QString() << u"ｈ１"_s
                                       << characters;
    QTest::newRow("the root, which the tag makes itself")
        << u"EditIdRoot"_s << u"x"_s << u"y"_s << u"myroot"_s << QString();
    QTest::newRow("a root in kana") << u"EditIdRoot"_s << u"x"_s << u"y"_s << u"ルート"_s << characters;
    QTest::newRow("an empty ID shows no unit") << u"EditIdSec"_s << u"x"_s << u"y"_s << QString() << QString();
}

// As the user types into the ID or into the texts, without waiting for a preview.
void TestZentickMainWindow::idWarning_besideTheEdit()
{
    QFETCH(QString, edit);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, committed);
    QFETCH(QString, warning);
    m_window = StartWindowUnpreviewed();
    for (const QString &name : {u"LabelIdDayWarning"_s, u"LabelIdHourWarning"_s, u"LabelIdMinuteWarning"_s,
                                u"LabelIdSecWarning"_s, u"LabelIdRootWarning"_s})
        QVERIFY2(!Child<QLabel>(name)->isVisibleTo(m_window.get()), qPrintable(name)); // the defaults hold all
    Child<QPlainTextEdit>(u"MemoBefore"_s)->setPlainText(before);
    Child<QPlainTextEdit>(u"MemoAfter"_s)->setPlainText(after);
    auto *field = Child<QLineEdit>(edit);
    field->setFocus();
    field->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QCoreApplication::sendEvent(field, &commit);
    if (committed.isEmpty())
        field->clear();
    QCOMPARE(field->text(), committed);

    auto *label = Child<QLabel>(u"Label"_s + edit.mid(4) + u"Warning"_s);
    QCOMPARE(label->isVisibleTo(m_window.get()), !warning.isEmpty());
    if (!warning.isEmpty())
        QCOMPARE(label->text(), warning);
    if (warning != u"HTMLにこのIDの要素がありません"_s)
        return;
    // Typing the element into the texts takes the warning away, and deleting it brings it back.
    auto *memo = Child<QPlainTextEdit>(u"MemoAfter"_s);
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, u"<b id=\"%1\">"_s.arg(committed));
    QVERIFY(!label->isVisibleTo(m_window.get()));
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QVERIFY(label->isVisibleTo(m_window.get()));
}

void TestZentickMainWindow::menusAndDetails()
{
    m_window = StartWindow();
    const auto names = [](const QMenu *menu) {
        QStringList list;
        for (const QAction *item : menu->actions())
            list << item->objectName();
        return list;
    };
    QCOMPARE(names(Child<QMenu>(u"MenuFile"_s)).mid(0, 4), QStringList({u"N1"_s, u"O1"_s, u"S1"_s, u"A1"_s}));
    QCOMPARE(names(Child<QMenu>(u"T1"_s)), QStringList({u"N3"_s, u"HTML1"_s, u"N5"_s, u"G2"_s, u"N6"_s}));
    // An item shows its command's caption and shortcut and runs it.
    auto *save = Child<QAction>(u"S1"_s);
    QCOMPARE(save->text(),
             u"上書き保存(&S)\t"_s + QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    QCOMPARE(save->statusTip(), u"プロジェクトを上書き保存します。"_s);
    QVERIFY(save->shortcut().isEmpty()); // Ctrl+S stays the action's alone
    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"x"_s);
    TDialogs::ResetForTesting();
    TDialogs::SetNextAnswer(QMessageBox::Discard);
    Child<QAction>(u"N1"_s)->trigger();
    QCOMPARE(TDialogs::LastMessage(), u"変更を保存しますか？"_s);
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"day"_s);

    // 接尾辞一括設定: enabled so that its hint shows, and it does nothing.
    auto *suffix = Child<QAction>(u"N6"_s);
    QVERIFY(suffix->isEnabled());
    QCOMPARE(suffix->statusTip(), u"タグのIDに接尾辞を追加します。"_s);
    suffix->trigger();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!m_window->isWindowModified());

    QCOMPARE(Child<QTableWidget>(u"ValueListEditorTimeText"_s)->columnWidth(0), 30);
    QCOMPARE(Child<QTimeEdit>(u"DateTimePickerTime"_s)->displayFormat(), u"H:mm"_s);

    // No context menu offers to hide the command bar.
    auto *bar = Child<QToolBar>(u"ActionMainMenuBar1"_s);
    QTimer closer;
    bool popped = false;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popped = true;
            popup->close();
        }
    });
    closer.start(20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(bar, &event);
    QTest::qWait(100);
    QVERIFY(!popped);
    QVERIFY(bar->isVisible());
}

void TestZentickMainWindow::close_unwritableSettingsShownOnceAndClosed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a folder where the file should be") << u"folder"_s;
    QTest::newRow("read-only settings folder") << u"read-only"_s;
    QTest::newRow("full settings folder") << u"full"_s;
}

// Settings that cannot be written are all the close can lose: their error is shown once, and the window closes.
void TestZentickMainWindow::close_unwritableSettingsShownOnceAndClosed()
{
    QFETCH(QString, fault);
    TFullDevice device;
    if (fault == u"full"_s) {
        if (!device.IsValid())
            QSKIP("a small tmpfs can be mounted by root only, where the system allows it");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(device.FilePath(u"config"_s)));
    }
    const QString configPath = TZentickConfig::GetConfigFileName();
    QVERIFY(QDir().mkpath(QFileInfo(configPath).path()));
    const auto tidy = qScopeGuard([&] { QDir().rmdir(configPath); }); // the folder would stay for the next test
    m_window = StartWindow();
    std::optional<TReadOnlyFolder> readOnly;
    if (fault == u"folder"_s) {
        QVERIFY(QDir().mkpath(configPath));
    } else if (fault == u"read-only"_s) {
        readOnly.emplace(QFileInfo(configPath).path());
        QVERIFY(readOnly->IsValid());
    } else {
        QVERIFY(device.Fill());
    }

    // One box is answered; a further one fails the test.
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    QCOMPARE(CloseCountingFurtherBoxes(m_window.get()), 0);
    QVERIFY2(TDialogs::LastMessage().startsWith(u"ファイル "_s) && TDialogs::LastMessage().contains(configPath),
             qPrintable(TDialogs::LastMessage()));
}

namespace {

// What this process writes to standard error while it lives.
class TStandardErrorCapture
{
public:
    TStandardErrorCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        m_valid = m_file.open() && m_saved >= 0 && ::dup2(m_file.handle(), STDERR_FILENO) >= 0;
    }
    ~TStandardErrorCapture() { Restore(); }
    TStandardErrorCapture(const TStandardErrorCapture &) = delete;
    TStandardErrorCapture &operator=(const TStandardErrorCapture &) = delete;

    bool IsValid() const { return m_valid; }
    QString Text()
    {
        Restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void Restore()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
    }
    QTemporaryFile m_file;
    int m_saved = -1;
    bool m_valid = false;
};

} // namespace

namespace {

// The countdown window, noting the override cursor each time a project is read or written.
class TCursorNotingWindow : public TFormZentickMain
{
public:
    QList<int> shapes; // -1: none

protected:
    void LoadProject(const QString &path) override
    {
        Note();
        TFormZentickMain::LoadProject(path);
    }
    void SaveProject(const QString &path) override
    {
        Note();
        TFormZentickMain::SaveProject(path);
    }

private:
    void Note()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        shapes << (cursor ? int(cursor->shape()) : -1);
    }
};

} // namespace

// Reading or writing a long project takes a while: the busy cursor shows meanwhile, and goes afterwards, also
// when the write fails.
void TestZentickMainWindow::projectCommands_showTheBusyCursor()
{
    const std::unique_ptr<TCursorNotingWindow> window = StartMainWindow<TCursorNotingWindow>();
    const auto trigger = [&](const QString &name) { RequireChild<QAction>(window.get(), name)->trigger(); };
    const QString path = m_files.filePath(u"cursor.ztkprj"_s);
    TDialogs::SetNextSaveFileName(path);
    trigger(u"ActionFileSaveAs"_s);
    trigger(u"ActionFileSave"_s);
    TDialogs::SetNextOpenFileName(path);
    trigger(u"ActionFileOpen"_s);
    TFileUtility::FailNextWriteForTesting(TFileUtility::TWriteStep::Write);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    trigger(u"ActionFileSave"_s);
    QVERIFY2(TDialogs::LastMessage().startsWith(u"ファイル \"%1\" を作成できません。"_s.arg(path)),
             qPrintable(TDialogs::LastMessage()));
    const int wait = int(Qt::WaitCursor);
    QCOMPARE(window->shapes, QList<int>({wait, wait, wait, wait}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A text too long for the memo is not put into it: the memo says so and takes no edit, and the text goes on to
// the preview and, unchanged, to the file.
void TestZentickMainWindow::longText_keptOutOfTheMemo()
{
    const QByteArray longText = QByteArray(TMemoText::MaxShownLength, 'x') + "<br>";
    const QString path = WriteProject(u"long.ztkprj"_s, "[PARAMETER]\r\nPERIOD=2031/4/5 6:07:00\r\nHTML_BEFORE=" +
                                                            longText + "\r\nHTML_AFTER=short\r\n");
    m_window = StartWindow();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    auto *memo = Child<QPlainTextEdit>(u"MemoBefore"_s);
    QVERIFY(memo->isReadOnly());
    QVERIFY2(memo->toPlainText().contains(u"1,048,580 文字"_s), qPrintable(memo->toPlainText()));
    QVERIFY(!Child<QPlainTextEdit>(u"MemoAfter"_s)->isReadOnly());
    QCOMPARE(Child<QPlainTextEdit>(u"MemoAfter"_s)->toPlainText(), u"short"_s);
    QVERIFY(m_window->MakeScriptFromControls().HtmlBefore == QString::fromLatin1(longText));
    QVERIFY(!m_window->isWindowModified());

    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"d2"_s);
    Action(u"ActionFileSave"_s)->trigger();
    const QByteArray saved = ReadFile(path);
    QVERIFY(saved.contains("\r\nID_DAY=d2\r\n"));
    QVERIFY(saved.contains("\r\nHTML_BEFORE=" + longText + "\r\n"));

    // Short texts make the memo an editor again.
    Action(u"ActionFileNew"_s)->trigger();
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(TMemoText::Get(memo), m_window->Project().HtmlBefore);
}

void TestZentickMainWindow::sessionEnd_failedWriteToldNowAndAtNextStart_data()
{
    QTest::addColumn<bool>("named");     // the project has a file of its own, in a folder that takes none
    QTest::addColumn<QString>("kept");   // where the notice goes: "settings", "state" or nowhere
    QTest::addColumn<QString>("failed"); // the file whose write failed: "project" or "recovery"
    QTest::newRow("recovery file in a read-only settings folder: the notice goes to the state folder")
        << false << u"state"_s << u"recovery"_s;
    QTest::newRow("project's own folder read-only: the notice goes beside the settings")
        << true << u"settings"_s << u"project"_s;
    QTest::newRow("nowhere to keep the notice: standard error only") << false << QString() << u"recovery"_s;
}

// A session that ends without a question, with a save that fails: standard error says so at once, and the next
// start's status bar says it once more, also when the settings folder took nothing at the time.
void TestZentickMainWindow::sessionEnd_failedWriteToldNowAndAtNextStart()
{
    QFETCH(bool, named);
    QFETCH(QString, kept);
    QFETCH(QString, failed);
    const bool keepable = !kept.isEmpty();
    const QString settingsFolder = QFileInfo(ConfigPath()).path();
    QVERIFY(QDir().mkpath(settingsFolder));
    const QString projectFolder = m_files.filePath(u"locked"_s);
    QVERIFY(QDir().mkpath(projectFolder));
    const QString own = QDir(projectFolder).filePath(u"own.ztkprj"_s);
    if (!keepable) {
        // A file where the state folder should be: no folder can be made there.
        QFile blocker(m_files.filePath(u"state-is-a-file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        qputenv("XDG_STATE_HOME", QFile::encodeName(blocker.fileName()));
    }
    m_window = StartWindow();
    if (named) {
        TDialogs::SetNextSaveFileName(own);
        Action(u"ActionFileSaveAs"_s)->trigger();
        QCOMPARE(m_window->Project().FileName, own);
    }
    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"unsaved"_s);
    TDialogs::ResetForTesting();
    const QString failedPath = failed == u"project"_s ? own : m_window->RecoveryFileName();
    QFile::remove(m_window->RecoveryFileName()); // another test's

    QString written;
    {
        TReadOnlyFolder readOnly(named ? projectFolder : settingsFolder);
        QVERIFY(readOnly.IsValid());
        TStandardErrorCapture captured;
        QVERIFY(captured.IsValid());
        QVERIFY(m_window->CommitSession(false));
        written = captured.Text();
    }
    QCOMPARE(TDialogs::LastMessage(), QString()); // no box: nobody could answer it
    QVERIFY(m_window->isWindowModified());
    const QString told = u"ログアウト時の保存に失敗しました。ファイル \"%1\" を作成できません。"_s.arg(failedPath);
    QVERIFY2(written.startsWith(u"Zentick: "_s + told), qPrintable(written));
    QCOMPARE(written.contains(u"次の起動時に知らせるための記録も書き込めませんでした。"_s), !keepable);
    QVERIFY(!ReadFile(failedPath).contains("unsaved"));
    const QString besideSettings = QDir(settingsFolder).filePath(u"Zentick-notice.txt"_s);
    const QString inState = m_state.filePath(u"Kestrane/Pelmora/Zentick-notice.txt"_s);
    QCOMPARE(QFile::exists(besideSettings), kept == u"settings"_s);
    QCOMPARE(QFile::exists(inState), kept == u"state"_s);

    m_window->setWindowModified(false);
    m_window.reset();
    // The folders take files again; the next start says what happened, and only that start does.
    m_window = StartWindow();
    const QString status = m_window->statusBar()->currentMessage();
    if (keepable)
        QVERIFY2(status.startsWith(u"前回の"_s + told), qPrintable(status));
    else
        QCOMPARE(status, u"プロジェクトを新規に作成しました。"_s);
    QVERIFY(!QFile::exists(besideSettings) && !QFile::exists(inState));
    m_window.reset();
    m_window = StartWindow();
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトを新規に作成しました。"_s);
}

void TestZentickMainWindow::htmlTag_showsControlsInChosenEncoding()
{
    m_window = StartWindow();
    Child<QLineEdit>(u"EditIdSec"_s)->setText(u"  byou "_s);
    const QString saved = m_files.filePath(u"tag.html"_s);
    QString firstText;
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        firstText = dialog->findChild<QPlainTextEdit *>(u"MemoTag"_s)->toPlainText();
        dialog->findChild<QComboBox *>(u"ComboBoxEncoding"_s)->setCurrentIndex(2);
        TDialogs::SetNextSaveFileName(saved);
        TDialogs::SetNextAnswer(QMessageBox::Ok);
        TDialogs::SetNextAnswer(QMessageBox::No); // no common script beside it
        dialog->findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();
        dialog->close();
    });
    Action(u"ActionShowHtmlTag"_s)->trigger();
    QVERIFY(firstText.contains(u"<meta charset=\"EUC-JP\">"_s)); // a new project's page for today's browsers
    QVERIFY(firstText.contains(u"sec:'byou'"_s)); // the values on screen, trimmed by the generator
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html>\r\n<html lang=\"ja\"><head><meta charset=\"UTF-8\">"));
    QVERIFY(bytes.contains("\r\n"));
}

void TestZentickMainWindow::bulkTagIds_fillEditsOnly()
{
    m_window = StartWindow();
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        QTest::keyClicks(dialog->findChild<QLineEdit *>(u"EditPrefix"_s), u"cd-"_s);
        QTest::keyClicks(dialog->findChild<QLineEdit *>(u"EditSuffix"_s), u"_2"_s);
        dialog->findChild<QPushButton *>(u"BtnOk"_s)->click();
    });
    Action(u"ActionSetIdAll"_s)->trigger();
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"cd-day_2"_s);
    QCOMPARE(Child<QLineEdit>(u"EditIdMinute"_s)->text(), u"cd-min_2"_s);
    QCOMPARE(Child<QLineEdit>(u"EditIdRoot"_s)->text(), u"cd-root_2"_s);
    QCOMPARE(m_window->Project().IdDay, u"day"_s); // the project gets them at the next save
    // The preview still shows the old IDs until the preview command runs.
    QCOMPARE(Evaluate(u"document.getElementById('root') !== null"_s).toBool(), true);
    Action(u"ActionShowPreview"_s)->trigger();
    QTRY_COMPARE(Evaluate(u"document.getElementById('cd-root_2') !== null"_s).toBool(), true);
}

void TestZentickMainWindow::saveCommonScript_copiesBytes()
{
    m_window = StartWindow();
    const QString target = m_files.filePath(u"copy.js"_s);
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than nothing at all");
    }
    TDialogs::SetNextSaveFileName(target);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    Action(u"ActionFileSavePelmora"_s)->trigger();
    QFile source(QStringLiteral(PELMORA_BIN_DIR "/js/pelmora.js"));
    QFile copy(target);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), source.readAll());
    QCOMPARE(TDialogs::LastMessage(), u"ファイルに保存しました。"_s);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルに保存しました。"_s);
}

void TestZentickMainWindow::fileDialogs_startWhereLastUsedAlsoAfterARestart_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("boxes"); // answered after the choice: a file that is not there is an error for some
    QTest::newRow("開く") << u"ActionFileOpen"_s << u"chosen.ztkprj"_s << 0;
    QTest::newRow("インポート") << u"ActionClosedDayImport"_s << u"days.csv"_s << 1;
    QTest::newRow("カレンダーから読み込む") << u"ActionClosedDaysFromCalendar"_s << u"shop.qvl"_s << 1;
}

void TestZentickMainWindow::fileDialogs_startWhereLastUsedAlsoAfterARestart()
{
    QFETCH(QString, action);
    QFETCH(QString, fileName);
    QFETCH(int, boxes);
    QVERIFY(QDir(m_files.path()).mkpath(u"work"_s));
    const QString chosen = m_files.filePath(u"work/"_s + fileName);
    m_window = StartWindowUnpreviewed();
    TDialogs::SetNextOpenFileName(QString());
    Action(action)->trigger();
    QCOMPARE(TDialogs::LastStartPath(), TDialogs::DocumentsFolder());

    TDialogs::SetNextOpenFileName(chosen);
    for (int i = 0; i < boxes; ++i)
        TDialogs::SetNextAnswer(QMessageBox::Ok);
    Action(action)->trigger();
    TDialogs::SetNextOpenFileName(QString());
    Action(action)->trigger();
    QCOMPARE(TDialogs::LastStartPath(), chosen);

    QCOMPARE(CloseCountingFurtherBoxes(m_window.get()), 0);
    m_window.reset();
    m_window = StartWindowUnpreviewed();
    TDialogs::SetNextOpenFileName(QString());
    Action(action)->trigger();
    QCOMPARE(TDialogs::LastStartPath(), chosen);
}

void TestZentickMainWindow::htmlTag_startsWhereTheProjectsLastTagWentInItsCode()
{
    QVERIFY(QDir(m_files.path()).mkpath(u"project"_s));
    QVERIFY(QDir(m_files.path()).mkpath(u"pages"_s));
    const QString project = m_files.filePath(u"project/sale.ztkprj"_s);
    const QString pages = m_files.filePath(u"pages"_s);
    m_window = StartWindowUnpreviewed();
    TDialogs::SetNextSaveFileName(project);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QVERIFY(QFileInfo::exists(project));

    // The dialog's own save, with a choice of code and the common script offered for the page's folder.
    QString firstStart;
    int firstCode = -1;
    QVERIFY(TriggerWithDialog(Action(u"ActionShowHtmlTag"_s), [&](QDialog *dialog) {
        auto *code = dialog->findChild<QComboBox *>(u"ComboBoxEncoding"_s);
        firstCode = code->currentIndex();
        code->setCurrentIndex(1);
        TDialogs::SetNextSaveFileName(pages + u"/sale.html"_s);
        TDialogs::SetNextAnswer(QMessageBox::Ok);  // 保存しました
        TDialogs::SetNextAnswer(QMessageBox::Yes); // the common script too
        dialog->findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();
        firstStart = TDialogs::LastStartPath();
        dialog->reject();
    }));
    QCOMPARE(firstCode, 0);
    QCOMPARE(firstStart, m_files.filePath(u"project"_s)); // beside the project
    QCOMPARE(ReadFile(pages + u"/pelmora.js"_s), ReadFile(QStringLiteral(PELMORA_BIN_DIR "/js/pelmora.js")));

    TDialogs::SetNextSaveFileName(QString());
    Action(u"ActionFileSavePelmora"_s)->trigger();
    QCOMPARE(TDialogs::LastStartPath(), pages + u"/pelmora.js"_s);

    // A page of its own for another project, then back to the first after a restart.
    QCOMPARE(CloseCountingFurtherBoxes(m_window.get()), 0);
    m_window.reset();
    m_window = StartWindowUnpreviewed();
    TDialogs::SetNextOpenFileName(project);
    Action(u"ActionFileOpen"_s)->trigger();
    QString start;
    int code = -1;
    QVERIFY(TriggerWithDialog(Action(u"ActionShowHtmlTag"_s), [&](QDialog *dialog) {
        code = dialog->findChild<QComboBox *>(u"ComboBoxEncoding"_s)->currentIndex();
        TDialogs::SetNextSaveFileName(QString());
        dialog->findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();
        start = TDialogs::LastStartPath();
        dialog->reject();
    }));
    QCOMPARE(code, 1);
    QCOMPARE(start, pages);

    const QString other = m_files.filePath(u"other.ztkprj"_s);
    TDialogs::SetNextSaveFileName(other);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QVERIFY(TriggerWithDialog(Action(u"ActionShowHtmlTag"_s), [&](QDialog *dialog) {
        code = dialog->findChild<QComboBox *>(u"ComboBoxEncoding"_s)->currentIndex();
        TDialogs::SetNextSaveFileName(QString());
        dialog->findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();
        start = TDialogs::LastStartPath();
        dialog->reject();
    }));
    QCOMPARE(code, 0);
    QCOMPARE(start, m_files.path());
}

void TestZentickMainWindow::menus_everyItemHasItsOwnLetter()
{
    m_window = StartWindowUnpreviewed();
    QCOMPARE(MenuItemsWithoutOwnLetter(m_window->menuBar()), QStringList());
}

void TestZentickMainWindow::missingCommonScript_isShownAndProgramGoesOn()
{
    QTemporaryDir empty;
    TProgramFolder::SetPathForTesting(empty.path());
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    auto window = std::make_unique<TFormZentickMain>();
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(TDialogs::LastMessage().contains(u" は開けません。"_s), 20000);
    QVERIFY(TDialogs::LastMessage().contains(empty.filePath(u"js/pelmora.js"_s)));
    // The new project stands in the controls, but the preview failed before the caption and the status text.
    QCOMPARE(window->findChild<QLineEdit *>(u"EditIdDay"_s)->text(), u"day"_s);
    QCOMPARE(window->statusBar()->currentMessage(), QString());

    // The program goes on: saving the common script fails the same way, with no success message.
    TDialogs::SetNextSaveFileName(m_files.filePath(u"never.js"_s));
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    window->findChild<QAction *>(u"ActionFileSavePelmora"_s)->trigger();
    QVERIFY(TDialogs::LastMessage().contains(u" は開けません。"_s));
    QVERIFY(!QFile::exists(m_files.filePath(u"never.js"_s)));
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
    window->findChild<QAction *>(u"ActionShowPreview"_s)->trigger();
    QVERIFY(window->close());
}

namespace {

// The countdown window whose preview pages, once asked to, fail where they are built: on the worker thread, after
// the window's own checks passed (as a common script removed in between would).
class TFailingPreviewWindow : public TFormZentickMain
{
public:
    bool failBuilds = false;

protected:
    TPreviewBrowser::TPageBuild PreviewPage() override
    {
        TPreviewBrowser::TPageBuild build = TFormZentickMain::PreviewPage();
        if (!failBuilds)
            return build;
        return []() -> TPreviewBrowser::TPageBytes {
            throw EFileOpenError(u"/gone/js/pelmora.js"_s, u"ファイルが見つかりません。"_s);
        };
    }
};

} // namespace

void TestZentickMainWindow::previewBuildFailure_reachesTheWindow_data()
{
    QTest::addColumn<bool>("byCommand"); // the preview command, or a refresh after typing
    QTest::newRow("the preview command: a message box") << true;
    QTest::newRow("typing: the status bar") << false;
}

// As a failure on the window's thread would: the command's error box, or for a refresh nobody asked for the
// status bar. The preview keeps its page and counts as loaded, so nothing waits for a page that never comes.
void TestZentickMainWindow::previewBuildFailure_reachesTheWindow()
{
    QFETCH(bool, byCommand);
    auto window = StartPreviewedWindow<TFailingPreviewWindow>();
    TFailingPreviewWindow *failing = window.get();
    m_window = std::move(window);
    auto *browser = Child<QWebEngineView>(u"CppWebBrowser1"_s);
    failing->failBuilds = true;
    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"typedid"_s);
    if (byCommand) {
        TDialogs::SetNextAnswer(QMessageBox::Ok);
        Action(u"ActionShowPreview"_s)->trigger(); // before the refresh after the edit, which it stops
        QTRY_VERIFY_WITH_TIMEOUT(TDialogs::LastMessage().contains(u"/gone/js/pelmora.js"_s), 20000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(m_window->statusBar()->currentMessage().contains(u"/gone/js/pelmora.js"_s), 20000);
        QCOMPARE(TDialogs::LastMessage(), QString());
    }
    QVERIFY(TPreviewBrowser::IsPageLoaded(browser));
    QCOMPARE(Evaluate(u"document.documentElement.innerHTML.indexOf('typedid') === -1 && "
                      "document.getElementById('day') !== null"_s)
                 .toBool(),
             true);
    m_window->setWindowModified(false);
}

void TestZentickMainWindow::window_buildsTheSameGeneratorAsTheTool()
{
    const QString path = m_files.filePath(u"odd.ztkprj"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"[PARAMETER]\r\nPERIOD=2030/1/2 3:04:05\r\nID_DAY=  d ay\t\r\nID_SEC=\r\n"
                   "HTML_BEFORE=\"a  b\",,\"c\"\"'\",\u00a0nbsp,\"\t\",p\u2029q\u2028r\r\nHTML_AFTER=x y\r\n"
                   "HTML_TIMETEXT3=<img src='3.png'>\r\nHTML_NOSCRIPT=\"\"\r\n"_s.toUtf8()
                       .prepend("\xEF\xBB\xBF"));
    }
    m_window = StartWindow();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルを開きました。"_s);

    TZentickProject project;
    project.Load(path);
    const TZentickScript fromTool = MakeScriptFromProject(project);
    const TZentickScript fromWindow = m_window->MakeScriptFromControls();
    for (int encoding = 0; encoding < 3; ++encoding)
        QCOMPARE(fromWindow.MakeHtmlTag(encoding), fromTool.MakeHtmlTag(encoding));
    QCOMPARE(fromWindow.MakeNoScriptBlock(), fromTool.MakeNoScriptBlock());

    // Saved again unchanged, the file says the same.
    Action(u"ActionFileSave"_s)->trigger();
    TZentickProject again;
    again.Load(path);
    QCOMPARE(again.HtmlBefore, project.HtmlBefore);
    QCOMPARE(again.Period, project.Period);
}

void TestZentickMainWindow::repeat_choiceOpensTheListsAndTextsFollow()
{
    m_window = StartWindow();
    auto *repeat = Child<QComboBox>(u"ComboBoxRepeat"_s);
    auto *leftPages = Child<QTabWidget>(u"PageControlHtmlProperty"_s);
    const int businessPage = leftPages->indexOf(Child<QWidget>(u"TabSheetBusinessDays"_s));
    QCOMPARE(repeat->currentText(), u"なし"_s);
    QVERIFY(!leftPages->isTabEnabled(businessPage));
    // A new countdown's closed days are those of data/holidays.csv.
    const THolidayList defaults = LoadHolidaysCsv(QStringLiteral(PELMORA_BIN_DIR) + u"/data/holidays.csv"_s);
    QVERIFY(defaults.size() > 2);
    QCOMPARE(List(u"ListViewClosedDays"_s)->model()->rowCount(), defaults.size());
    QCOMPARE(List(u"ListViewOpenDays"_s)->model()->rowCount(), 0);
    QVERIFY(!m_window->MakeScriptFromControls().MakeScriptCall().contains(u"repeat:"_s));

    auto *before = Child<QPlainTextEdit>(u"MemoBefore"_s);
    auto *after = Child<QPlainTextEdit>(u"MemoAfter"_s);
    auto *time = Child<QTimeEdit>(u"DateTimePickerTime"_s);
    const QString singleBefore = before->toPlainText();
    ChooseDaily();
    QVERIFY(leftPages->isTabEnabled(businessPage));
    QVERIFY(m_window->isWindowModified());
    QVERIFY(m_window->MakeScriptFromControls().MakeScriptCall().contains(u"repeat:{daily:true,holidays:["_s));
    // Untouched texts become the daily ones; the page fills in the cut-off, the no-script text names it.
    auto *noScript = Child<QPlainTextEdit>(u"MemoNoScript"_s);
    time->setTime(QTime(14, 0));
    QVERIFY(before->toPlainText().startsWith(u"本日<b><span class=\"pelmora-cutoff\"></span></b>までのご注文で"_s));
    QVERIFY(after->toPlainText().startsWith(u"本日の発送受付は終了しました。"_s));
    QCOMPARE(noScript->toPlainText(), u"営業日の14時までのご注文は当日発送いたします。"_s);
    time->setTime(QTime(15, 30));
    QCOMPARE(noScript->toPlainText(), u"営業日の15時30分までのご注文は当日発送いたします。"_s);
    repeat->setCurrentIndex(0);
    QCOMPARE(before->toPlainText(), singleBefore);
    QVERIFY(!leftPages->isTabEnabled(businessPage));

    // Edited texts stay as typed, whatever is chosen.
    ChooseDaily();
    before->setPlainText(u"自分の文"_s);
    time->setTime(QTime(16, 0));
    repeat->setCurrentIndex(0);
    ChooseDaily();
    QCOMPARE(before->toPlainText(), u"自分の文"_s);
    QVERIFY(after->toPlainText().startsWith(u"本日の発送受付は終了しました。"_s));

    // Saved and opened again: the choice comes back, and the project is unmodified.
    const QString path = m_files.filePath(u"daily.ztkprj"_s);
    TDialogs::SetNextSaveFileName(path);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QVERIFY(!m_window->isWindowModified());
    Action(u"ActionFileNew"_s)->trigger();
    QCOMPARE(repeat->currentIndex(), 0);
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(repeat->currentIndex(), 1);
    QCOMPARE(before->toPlainText(), u"自分の文"_s);
    QVERIFY(leftPages->isTabEnabled(businessPage));
    QVERIFY(!m_window->isWindowModified());
    repeat->setCurrentIndex(0);
    QVERIFY(m_window->isWindowModified());
}

void TestZentickMainWindow::closedDays_editedThroughTheDialogImportedAndSaved()
{
    m_window = StartWindow();
    ChooseDaily();
    const QString path = m_files.filePath(u"shop.ztkprj"_s);
    TDialogs::SetNextSaveFileName(path);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QVERIFY(!m_window->isWindowModified());
    QTableView *closed = List(u"ListViewClosedDays"_s);
    QTableView *open = List(u"ListViewOpenDays"_s);
    const int defaults = closed->model()->rowCount();
    // Each change marks the window; a save clears the mark for the next one.
    const auto save = [this] {
        Action(u"ActionFileSave"_s)->trigger();
        QVERIFY(!m_window->isWindowModified());
    };

    // Added through the calendar's dialog: the 2nd and 4th Wednesday of every month.
    QVERIFY(TriggerWithDialog(Action(u"ActionClosedDayInsert"_s), [](QDialog *dialog) {
        dialog->findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(3);
        dialog->findChild<QCheckBox *>(u"CheckBoxWeekOfMonth1"_s)->click();
        dialog->findChild<QCheckBox *>(u"CheckBoxWeekOfMonth2"_s)->click();
        dialog->findChild<QCheckBox *>(u"CheckBoxWeekOfMonth4"_s)->click();
        dialog->findChild<QComboBox *>(u"ComboBoxDayOfWeek"_s)->setCurrentIndex(3);
        dialog->findChild<QLineEdit *>(u"EditComment"_s)->setText(u"棚卸し"_s);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }));
    QCOMPARE(closed->model()->rowCount(), defaults + 2);
    QCOMPARE(Column(closed, 0).mid(defaults), QStringList({u"毎月第2水曜日"_s, u"毎月第4水曜日"_s}));
    QVERIFY(m_window->isWindowModified());
    QCOMPARE(closed->selectionModel()->selectedRows().value(0).row(), defaults + 1);
    save();

    // Changed: the selected one becomes the last Wednesday.
    QVERIFY(TriggerWithDialog(Action(u"ActionClosedDayUpdate"_s), [](QDialog *dialog) {
        dialog->findChild<QCheckBox *>(u"CheckBoxWeekOfMonth5"_s)->click();
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }));
    QCOMPARE(Column(closed, 0).last(), u"毎月最終水曜日"_s);
    QVERIFY(m_window->isWindowModified());
    save();

    // Deleted, after a yes; a no keeps it.
    closed->setCurrentIndex(closed->model()->index(defaults, 0));
    TDialogs::SetNextAnswer(QMessageBox::No);
    Action(u"ActionClosedDayDelete"_s)->trigger();
    QCOMPARE(closed->model()->rowCount(), defaults + 2);
    QVERIFY(!m_window->isWindowModified());
    TDialogs::SetNextAnswer(QMessageBox::Yes);
    Action(u"ActionClosedDayDelete"_s)->trigger();
    QCOMPARE(Column(closed, 0).mid(defaults), QStringList({u"毎月最終水曜日"_s}));
    QVERIFY(m_window->isWindowModified());
    save();

    // Exceptions: one by the dialog (it starts at the deadline's date), two from a CSV file.
    QVERIFY(TriggerWithDialog(Action(u"ActionOpenDayInsert"_s), [](QDialog *dialog) {
        dialog->findChild<QDateEdit *>(u"DateTimePicker1"_s)->setDate(QDate(2031, 5, 3));
        dialog->findChild<QLineEdit *>(u"EditComment"_s)->setText(u"臨時営業"_s);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }));
    QVERIFY(m_window->isWindowModified());
    save();
    const QString csv = WriteProject(u"open.csv"_s, "2031,5,4,,\r\n2031,5,5,,\r\n");
    TDialogs::SetNextOpenFileName(csv);
    Action(u"ActionOpenDayImport"_s)->trigger();
    QCOMPARE(Column(open, 0), QStringList({u"2031年05月03日"_s, u"2031年05月04日"_s, u"2031年05月05日"_s}));
    QVERIFY(m_window->isWindowModified());
    save();
    // A bad line changes nothing.
    TDialogs::SetNextOpenFileName(WriteProject(u"bad.csv"_s, "2031,5,6,,\r\n2031,2,30,,\r\n"));
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    Action(u"ActionOpenDayImport"_s)->trigger();
    QCOMPARE(open->model()->rowCount(), 3);
    QVERIFY(!m_window->isWindowModified());

    const TZentickScript edited = m_window->MakeScriptFromControls();
    QCOMPARE(edited.Repeat.OpenDays.size(), 3);
    QVERIFY(edited.MakeScriptCall().contains(u"exceptions:[{year:2031,month:5,day:3},"_s));

    // Opened in a window of its own: the same lists, unmodified.
    m_window.reset();
    m_window = StartWindow();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(m_window->MakeScriptFromControls().Repeat, edited.Repeat);
    QCOMPARE(Column(List(u"ListViewOpenDays"_s), 1), QStringList({u"臨時営業"_s, QString(), QString()}));
}

void TestZentickMainWindow::closedDays_readFromACalendarOnce_data()
{
    QTest::addColumn<QByteArray>("calendar");
    QTest::addColumn<int>("answer");             // to the question before the lists are replaced
    QTest::addColumn<QStringList>("closedDays"); // empty: the lists stay as they were
    QTest::addColumn<QStringList>("openDays");
    QTest::addColumn<QString>("error"); // part of the message a file that cannot be read brings

    const QByteArray good = "[HOLIDAY]\r\nCOUNT=2\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=0\r\nCOMMENT=日曜\r\n"
                            "[HOLIDAY_1]\r\nMONTH=12\r\nDAY=31\r\n"
                            "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=1\r\n[EXCEPTIONAL_HOLIDAY_0]\r\nYEAR=2031\r\nMONTH=3\r\n"
                            "DAY=2\r\n[TagId]\r\nTagIdDays=days\r\n";
    QTest::newRow("both lists") << good << int(QMessageBox::Yes)
                                << QStringList({u"毎週日曜日"_s, u"毎年12月31日"_s})
                                << QStringList({u"2031年03月02日"_s}) << QString();
    QTest::newRow("no to the question") << good << int(QMessageBox::No) << QStringList() << QStringList()
                                        << QString();
    QTest::newRow("a calendar without lists") << QByteArray("[TagId]\r\nTagIdDays=days\r\n") << int(QMessageBox::Yes)
                                              << QStringList() << QStringList() << QString();
    QTest::newRow("a date that is none") << QByteArray("[HOLIDAY]\r\nCOUNT=2\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=0\r\n"
                                                       "[HOLIDAY_1]\r\nYEAR=2031\r\nMONTH=2\r\nDAY=30\r\n")
                                         << int(QMessageBox::Ok) << QStringList() << QStringList()
                                         << u"日付に変換できない値"_s;
    QTest::newRow("a count above the limit") << QByteArray("[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=2000001\r\n")
                                             << int(QMessageBox::Ok) << QStringList() << QStringList()
                                             << u"定休日の例外の件数が多すぎます"_s;
    QTest::newRow("no such file") << QByteArray() << int(QMessageBox::Ok) << QStringList() << QStringList()
                                  << u"ファイルが見つかりません。"_s;
}

void TestZentickMainWindow::closedDays_readFromACalendarOnce()
{
    QFETCH(QByteArray, calendar);
    QFETCH(int, answer);
    QFETCH(QStringList, closedDays);
    QFETCH(QStringList, openDays);
    QFETCH(QString, error);
    const bool replaced = answer == QMessageBox::Yes;
    m_window = StartWindow();
    ChooseDaily();
    const QString project = m_files.filePath(u"read.ztkprj"_s);
    TDialogs::SetNextSaveFileName(project);
    Action(u"ActionFileSaveAs"_s)->trigger();
    const QStringList closedBefore = Column(List(u"ListViewClosedDays"_s), 0);

    const QString path = calendar.isEmpty() ? m_files.filePath(u"none.qvl"_s) : WriteProject(u"shop.qvl"_s, calendar);
    TDialogs::SetNextOpenFileName(path);
    TDialogs::SetNextAnswer(QMessageBox::StandardButton(answer));
    Action(u"ActionClosedDaysFromCalendar"_s)->trigger();
    QCOMPARE(m_window->isWindowModified(), replaced);
    if (!error.isEmpty())
        QVERIFY2(TDialogs::LastMessage().contains(error), qPrintable(TDialogs::LastMessage()));
    if (!replaced) {
        QCOMPARE(Column(List(u"ListViewClosedDays"_s), 0), closedBefore);
        QCOMPARE(List(u"ListViewOpenDays"_s)->model()->rowCount(), 0);
        return;
    }
    QCOMPARE(Column(List(u"ListViewClosedDays"_s), 0), closedDays);
    QCOMPARE(Column(List(u"ListViewOpenDays"_s), 0), openDays);
    // Read as the calendar program reads its own file, rule for rule.
    TQuorvelProject calendarProject;
    calendarProject.Load(path);
    QCOMPARE(m_window->MakeScriptFromControls().Repeat.ClosedDays, calendarProject.Holidays);
    QCOMPARE(m_window->MakeScriptFromControls().Repeat.OpenDays, calendarProject.ExceptionalHolidays);
    QCOMPARE(m_window->statusBar()->currentMessage(),
             u"カレンダーから定休日を%1件、例外を%2件読み込みました。"_s.arg(closedDays.size()).arg(openDays.size()));

    // A copy: the calendar changed afterwards reaches neither the window nor the saved project.
    Action(u"ActionFileSave"_s)->trigger();
    WriteProject(u"shop.qvl"_s, "[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=3\r\n");
    QCOMPARE(Column(List(u"ListViewClosedDays"_s), 0), closedDays);
    Action(u"ActionFileNew"_s)->trigger();
    TDialogs::SetNextOpenFileName(project);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(Column(List(u"ListViewClosedDays"_s), 0), closedDays);
    QCOMPARE(Column(List(u"ListViewOpenDays"_s), 0), openDays);
    QVERIFY(!m_window->isWindowModified());
}

void TestZentickMainWindow::withoutRepeat_fileStaysByteForByte()
{
    // Spaces, an unknown key and a section of someone else's stay as they were.
    const QByteArray bytes = "[SYSTEM]\r\nVersion=1\r\n[PARAMETER]\r\nPERIOD=2031/4/5 6:07:00\r\nID_DAY=d\r\n"
                             "HTML_BEFORE=a,b\r\nOTHER= x \r\n[MINE]\r\nk=v\r\n";
    const QString path = WriteProject(u"single.ztkprj"_s, bytes);
    m_window = StartWindow();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    Action(u"ActionFileSave"_s)->trigger();
    const QByteArray savedOnce = ReadFile(path);
    QVERIFY(!savedOnce.contains("Repeat"));
    QVERIFY(!savedOnce.contains("CLOSED_DAY"));
    // What the project alone writes: the window adds nothing.
    const QString alone = WriteProject(u"alone.ztkprj"_s, bytes);
    TZentickProject project;
    project.Load(alone);
    project.Save(alone);
    QCOMPARE(savedOnce, ReadFile(alone));

    // Daily for a while, lists edited, then back: the file is what it was.
    ChooseDaily();
    TDialogs::SetNextOpenFileName(WriteProject(u"more.csv"_s, ",,,3,\r\n"));
    Action(u"ActionClosedDayImport"_s)->trigger();
    Child<QComboBox>(u"ComboBoxRepeat"_s)->setCurrentIndex(0);
    QVERIFY(!m_window->isWindowModified());
    Action(u"ActionFileSave"_s)->trigger();
    QCOMPARE(ReadFile(path), savedOnce);

    // A new project saved without repeat holds no repeat and no list either.
    Action(u"ActionFileNew"_s)->trigger();
    const QString fresh = m_files.filePath(u"fresh.ztkprj"_s);
    TDialogs::SetNextSaveFileName(fresh);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QVERIFY(ReadFile(fresh).contains("PERIOD="));
    QVERIFY(!ReadFile(fresh).contains("Repeat"));
    QVERIFY(!ReadFile(fresh).contains("HOLIDAY"));
    QVERIFY(!ReadFile(fresh).contains("CLOSED_DAY"));
}

void TestZentickMainWindow::previewMoment_showsTheDailyCutOff()
{
    m_window = StartWindow();
    ChooseDaily();
    // Friday 2030/1/4 at 14:00, the shop closed on weekends.
    Child<QDateEdit>(u"DateTimePickerDate"_s)->setDate(QDate(2030, 1, 4));
    Child<QTimeEdit>(u"DateTimePickerTime"_s)->setTime(QTime(14, 0));
    TDialogs::SetNextOpenFileName(WriteProject(
        u"weekends.qvl"_s, "[HOLIDAY]\r\nCOUNT=2\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\n[HOLIDAY_1]\r\nDAY_OF_WEEK=0\r\n"));
    TDialogs::SetNextAnswer(QMessageBox::Yes);
    Action(u"ActionClosedDaysFromCalendar"_s)->trigger();

    auto *moment = Child<QComboBox>(u"ComboBoxPreviewMoment"_s);
    const QString root = u"document.getElementById('root').textContent"_s;
    const auto number = [this](const QString &id) {
        return Evaluate(u"document.getElementById('%1').textContent"_s.arg(id)).toString().toInt();
    };
    moment->setCurrentIndex(2); // a minute before
    QTRY_VERIFY(Evaluate(root).toString().contains(u"本日14時までのご注文で本日発送！"_s));
    // The page's clock runs on from the moment: a minute or less is left, however long the page took to load.
    const auto secondsLeft = [&] { return number(u"min"_s) * 60 + number(u"sec"_s); };
    QTRY_VERIFY(secondsLeft() > 0 && secondsLeft() <= 60);
    QCOMPARE(number(u"hour"_s), 0);

    // Just after: counting to Monday's cut-off over the closed weekend.
    moment->setCurrentIndex(3);
    QTRY_VERIFY(Evaluate(root).toString().contains(u"本日の発送受付は終了しました。"_s));
    QTRY_COMPARE(number(u"day"_s), 2);
    QCOMPARE(number(u"hour"_s), 23);
    QCOMPARE(number(u"min"_s), 59);

    // A closed Saturday morning shows the closed-day text, shipping on Monday...
    moment->setCurrentIndex(1);
    Child<QDateTimeEdit>(u"DateTimePickerPreviewMoment"_s)->setDateTime(QDateTime(QDate(2030, 1, 5), QTime(10, 0)));
    QTRY_VERIFY(Evaluate(root).toString().contains(u"本日は休業日です。ご注文は1月7日(月)に発送します。"_s));
    // ...and without one, the after-HTML waits for Monday's cut-off.
    Child<QPlainTextEdit>(u"MemoClosed"_s)->clear();
    Action(u"ActionShowPreview"_s)->trigger();
    // Read in one go: the page of the moment before the pick may show the same hour, and the picked page's hour
    // changes a second after it is written.
    const auto totalLeft = [&] {
        return ((number(u"day"_s) * 24 + number(u"hour"_s)) * 60 + number(u"min"_s)) * 60 + number(u"sec"_s);
    };
    const int mondayCutOff = (2 * 24 + 4) * 3600;
    QTRY_VERIFY(totalLeft() <= mondayCutOff && totalLeft() > mondayCutOff - 30);
    QVERIFY(Evaluate(root).toString().contains(u"本日の発送受付は終了しました。"_s));

    // That Saturday opened by an exception: after Friday's cut-off the next one is Saturday's.
    QVERIFY(TriggerWithDialog(Action(u"ActionOpenDayInsert"_s), [](QDialog *dialog) {
        dialog->findChild<QDateEdit *>(u"DateTimePicker1"_s)->setDate(QDate(2030, 1, 5));
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }));
    const QString tag = m_window->MakeScriptFromControls().MakeHtmlTag(2);
    QVERIFY(tag.contains(u"exceptions:[{year:2030,month:1,day:5}]"_s));
    Action(u"ActionShowPreview"_s)->trigger();
    QTRY_VERIFY(Evaluate(root).toString().contains(u"本日14時までのご注文で本日発送！"_s));
    QTRY_COMPARE(number(u"hour"_s), 4);
    moment->setCurrentIndex(3);
    QTRY_COMPARE(number(u"hour"_s), 23);
    QCOMPARE(number(u"day"_s), 0);

    // Only the preview moves: the tag is the same at every moment.
    QCOMPARE(m_window->MakeScriptFromControls().MakeHtmlTag(2), tag);
}

void TestZentickMainWindow::window_dailyTagIsTheTools_data()
{
    QTest::addColumn<bool>("pageStyle");
    QTest::addColumn<bool>("serverClock");
    QTest::newRow("the page as before") << false << false;
    QTest::newRow("phone-ready") << true << false;
    QTest::newRow("server clock") << false << true;
    QTest::newRow("both") << true << true;
}

void TestZentickMainWindow::window_dailyTagIsTheTools()
{
    QFETCH(bool, pageStyle);
    QFETCH(bool, serverClock);
    TZentickProject project;
    project.SetDate(QDate(2031, 6, 2));
    project.SetTime(QTime(9, 30, 15));
    project.RepeatDaily = true;
    project.ClosedDays = {TQuorvelHoliday(0, u"日曜"_s), TQuorvelHoliday(12, 31, u"大晦日"_s)};
    project.OpenDays = {TQuorvelHoliday(2031, 12, 28, u"臨時"_s)};
    project.HtmlBefore = u"本日<b>9時30分</b>まで"_s;
    project.PageStyle = pageStyle;
    project.ServerClock = serverClock;
    const QString path = m_files.filePath(u"daily.ztkprj"_s);
    project.Save(path);

    m_window = StartWindow();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(Child<QCheckBox>(u"CheckBoxPageStyle"_s)->isChecked(), pageStyle);
    QCOMPARE(Child<QCheckBox>(u"CheckBoxServerClock"_s)->isChecked(), serverClock);
    TZentickProject read;
    read.Load(path);
    const TZentickScript fromTool = MakeScriptFromProject(read);
    const TZentickScript fromWindow = m_window->MakeScriptFromControls();
    QVERIFY(fromTool.MakeScriptCall().contains(u"repeat:{daily:true,"_s));
    // Both options reached the tool's page, so the comparison below covers them.
    QCOMPARE(fromTool.MakeHtmlTag(2).startsWith(u"<!DOCTYPE html>"_s), pageStyle);
    QCOMPARE(fromTool.MakeScriptCall().contains(u"},clock:'server'})"_s), serverClock);
    for (int encoding = 0; encoding < 3; ++encoding)
        QCOMPARE(fromWindow.MakeHtmlTag(encoding), fromTool.MakeHtmlTag(encoding));

    // Saved again unchanged, the file says the same.
    const QByteArray bytes = ReadFile(path);
    Action(u"ActionFileSave"_s)->trigger();
    QCOMPARE(ReadFile(path), bytes);
}

void TestZentickMainWindow::pageOptions_newDefaultEditSaveReopen_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("newChecked"); // in a new project
    QTest::addColumn<QString>("mark");    // in the tag while checked
    QTest::addColumn<QString>("key");     // in the file while checked
    QTest::newRow("phone-ready page") << u"CheckBoxPageStyle"_s << true << u"<!DOCTYPE html>\r\n"_s
                                      << u"PageStyle=1\r\n"_s;
    QTest::newRow("server clock") << u"CheckBoxServerClock"_s << false << u",clock:'server'})"_s
                                  << u"ServerClock=1\r\n"_s;
}

// A new project's value, an edit that marks the caption and reaches the tag, the file, and the file's value shown.
void TestZentickMainWindow::pageOptions_newDefaultEditSaveReopen()
{
    QFETCH(QString, control);
    QFETCH(bool, newChecked);
    QFETCH(QString, mark);
    QFETCH(QString, key);
    m_window = StartWindowUnpreviewed();
    CheckPageOptionRoundTrip(m_window.get(), m_files.filePath(u"options.ztkprj"_s), control, newChecked, mark, key);
}

void TestZentickMainWindow::pageOptions_previewMode_data()
{
    QTest::addColumn<bool>("pageStyle");
    QTest::addColumn<QString>("mode");
    QTest::newRow("phone-ready: standards") << true << u"CSS1Compat"_s;
    QTest::newRow("as before: quirks") << false << u"BackCompat"_s;
}

// The preview shows the page the tag makes, and its script counts in either mode.
void TestZentickMainWindow::pageOptions_previewMode()
{
    QFETCH(bool, pageStyle);
    QFETCH(QString, mode);
    m_window = StartWindow();
    Child<QCheckBox>(u"CheckBoxPageStyle"_s)->setChecked(pageStyle);
    QCOMPARE(Evaluate(u"document.body.setAttribute('data-mark', '1'); 1"_s).toInt(), 1);
    Action(u"ActionShowPreview"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(u"document.body.getAttribute('data-mark') !== '1'"_s).toBool(), 20000);
    QCOMPARE(Evaluate(u"document.compatMode"_s).toString(), mode);
    QCOMPARE(Evaluate(u"document.title"_s).toString(), pageStyle ? u"カウントダウン"_s : QString());
    // The new countdown's deadline is ahead: the script counts the seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        Evaluate(u"document.getElementById('root').textContent"_s).toString().contains(u"キャンペーン中"_s), 20000);
    const QString first = Evaluate(u"document.getElementById('sec').textContent"_s).toString();
    QCOMPARE(first.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(u"document.getElementById('sec').textContent"_s).toString() != first, 5000);
}

namespace {

// Japan's clock in these tests: Saturday 2031-03-01 08:00 (still 28 February in UTC).
const QDateTime JapanSaturdayMorning(QDate(2031, 2, 28), QTime(23, 0), Qt::UTC);
const QDate JapanSaturday(2031, 3, 1);

} // namespace

void TestZentickMainWindow::daily_startsTodayAtAUsualCutOff_data()
{
    QTest::addColumn<QDate>("date"); // invalid: the new countdown's
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QDate>("expectedDate");
    QTest::addColumn<QTime>("expectedTime");

    QTest::newRow("a new countdown: tomorrow 0:00 becomes today 14:00")
        << QDate() << QTime() << JapanSaturday << QTime(14, 0);
    QTest::newRow("a start in the future comes back, its time stays")
        << QDate(2031, 6, 1) << QTime(9, 30) << JapanSaturday << QTime(9, 30);
    QTest::newRow("a start in the past stays, midnight does not")
        << QDate(2031, 1, 15) << QTime(0, 0) << QDate(2031, 1, 15) << QTime(14, 0);
    QTest::newRow("today late in the evening stays") << JapanSaturday << QTime(23, 59) << JapanSaturday << QTime(23, 59);
}

void TestZentickMainWindow::daily_startsTodayAtAUsualCutOff()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QDate, expectedDate);
    QFETCH(QTime, expectedTime);
    SetJapanClockForTesting(JapanSaturdayMorning);
    const auto realClock = qScopeGuard([] { SetJapanClockForTesting(QDateTime()); });
    m_window = StartWindowUnpreviewed();
    auto *datePicker = Child<QDateEdit>(u"DateTimePickerDate"_s);
    auto *timePicker = Child<QTimeEdit>(u"DateTimePickerTime"_s);
    auto *group = Child<QGroupBox>(u"GroupBoxPeriod"_s);
    QCOMPARE(datePicker->date(), JapanSaturday.addDays(1));
    QCOMPARE(group->title(), u"期限(&P)"_s);
    if (date.isValid()) {
        datePicker->setDate(date);
        timePicker->setTime(time);
    }

    ChooseDaily();
    QCOMPARE(datePicker->date(), expectedDate);
    QCOMPARE(timePicker->time(), expectedTime);
    QCOMPARE(group->title(), u"開始日(&P)"_s);
    // The texts follow the new time as they follow any.
    QVERIFY(Child<QPlainTextEdit>(u"MemoNoScript"_s)->toPlainText().contains(
        TZentickProject::DefaultTexts(true, expectedTime).HtmlNoScript));

    // Back to a single deadline at once: the deadline as it was.
    const QDate shownDate = datePicker->date();
    Child<QComboBox>(u"ComboBoxRepeat"_s)->setCurrentIndex(0);
    QCOMPARE(group->title(), u"期限(&P)"_s);
    const QDate originalDate = date.isValid() ? date : JapanSaturday.addDays(1);
    QCOMPARE(datePicker->date(), originalDate);
    QCOMPARE(timePicker->time(), time.isValid() ? time : QTime(0, 0));
    if (!date.isValid())
        QVERIFY(!m_window->isWindowModified());

    // A start changed while daily is the user's: it stays when the repeat goes.
    ChooseDaily();
    QCOMPARE(datePicker->date(), shownDate);
    datePicker->setDate(QDate(2031, 2, 20));
    Child<QComboBox>(u"ComboBoxRepeat"_s)->setCurrentIndex(0);
    QCOMPARE(datePicker->date(), QDate(2031, 2, 20));
    QCOMPARE(timePicker->time(), expectedTime);
}

// The choices and the closed days undo step by step to the new project, unmodified, and redo forward again.
void TestZentickMainWindow::undo_controlsAndListsBackToTheSavedState()
{
    SetJapanClockForTesting(JapanSaturdayMorning);
    const auto realClock = qScopeGuard([] { SetJapanClockForTesting(QDateTime()); });
    m_window = StartWindowUnpreviewed();
    auto *datePicker = Child<QDateEdit>(u"DateTimePickerDate"_s);
    auto *timePicker = Child<QTimeEdit>(u"DateTimePickerTime"_s);
    auto *repeat = Child<QComboBox>(u"ComboBoxRepeat"_s);
    auto *shipDays = Child<QSpinBox>(u"SpinEditShipDays"_s);
    auto *closedDays = qobject_cast<THolidayListModel *>(Child<QTableView>(u"ListViewClosedDays"_s)->model());
    QVERIFY(closedDays);
    const int rules = closedDays->rowCount();
    QVERIFY(rules > 0);
    QVERIFY(!m_window->isWindowModified());

    ChooseDaily(); // moves the start to today at 14:00 with it: one step
    shipDays->setValue(2);
    closedDays->Remove(0);
    QVERIFY(m_window->isWindowModified());

    QAction *undo = Action(u"ActionEditUndo"_s);
    undo->trigger();
    QCOMPARE(closedDays->rowCount(), rules);
    undo->trigger();
    QCOMPARE(shipDays->value(), 0);
    undo->trigger();
    QCOMPARE(repeat->currentIndex(), 0);
    QCOMPARE(datePicker->date(), JapanSaturday.addDays(1));
    QCOMPARE(timePicker->time(), QTime(0, 0));
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(!undo->isEnabled());

    QAction *redo = Action(u"ActionEditRedo"_s);
    for (int step = 0; step < 3; ++step)
        redo->trigger();
    QCOMPARE(repeat->currentIndex(), 1);
    QCOMPARE(datePicker->date(), JapanSaturday);
    QCOMPARE(timePicker->time(), QTime(14, 0));
    QCOMPARE(shipDays->value(), 2);
    QCOMPARE(closedDays->rowCount(), rules - 1);
    QVERIFY(m_window->isWindowModified());
}

void TestZentickMainWindow::daily_closedTextAndShipDaysOnlyWhenDailyAndSaved()
{
    m_window = StartWindowUnpreviewed();
    auto *htmlPages = Child<QTabWidget>(u"PageControlHtml"_s);
    const int closedPage = htmlPages->indexOf(Child<QWidget>(u"TabSheetClosed"_s));
    QCOMPARE(htmlPages->tabText(closedPage), u"休業日HTML(&4)"_s);
    QCOMPARE(closedPage, htmlPages->indexOf(Child<QWidget>(u"TabSheetNoJs"_s)) + 1);
    auto *closed = Child<QPlainTextEdit>(u"MemoClosed"_s);
    auto *shipDays = Child<QSpinBox>(u"SpinEditShipDays"_s);
    QVERIFY(!htmlPages->isTabEnabled(closedPage));
    QVERIFY(!shipDays->isEnabled());
    QCOMPARE(closed->toPlainText(), QString());
    QCOMPARE(shipDays->minimum(), 0);
    QCOMPARE(shipDays->maximum(), 14);
    QCOMPARE(shipDays->suffix(), u"日"_s);
    QVERIFY(!shipDays->toolTip().isEmpty());

    ChooseDaily();
    QVERIFY(htmlPages->isTabEnabled(closedPage));
    QVERIFY(shipDays->isEnabled());
    // Untouched, the closed-day text is the daily default, and follows the choice back and forth.
    QCOMPARE(closed->toPlainText(), TZentickProject::DefaultTexts(true).HtmlClosed);
    QVERIFY(m_window->MakeScriptFromControls().MakeScriptCall().contains(u",closed:'本日は休業日です。"_s));
    Child<QComboBox>(u"ComboBoxRepeat"_s)->setCurrentIndex(0);
    QCOMPARE(closed->toPlainText(), QString());
    ChooseDaily();
    QCOMPARE(closed->toPlainText(), TZentickProject::DefaultTexts(true).HtmlClosed);

    // Edited while shown; leaving the repeat moves off its page, which cannot be chosen then.
    htmlPages->setCurrentIndex(closedPage);
    closed->setPlainText(u"<p>本日は定休日です。<span class=\"pelmora-ship\"></span>に発送します。</p>"_s);
    shipDays->setValue(2);
    Child<QDateEdit>(u"DateTimePickerDate"_s)->setDate(QDate(2041, 4, 1)); // a start to come, kept on opening
    const QString call = m_window->MakeScriptFromControls().MakeScriptCall();
    QVERIFY(call.contains(u",closed:'<p>本日は定休日です。"_s));
    QVERIFY(call.contains(u",shipDays:2}"_s));
    const QString path = m_files.filePath(u"shop.ztkprj"_s);
    TDialogs::SetNextSaveFileName(path);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QVERIFY(ReadFile(path).contains("\r\nShipDays=2\r\n"));
    TZentickProject saved;
    saved.Load(path);
    QCOMPARE(saved.HtmlClosed, u"<p>本日は定休日です。<span class=\"pelmora-ship\"></span>に発送します。</p>"_s);
    QCOMPARE(saved.ShipDays, 2);

    // Opened in a window of its own: the same values, unmodified, the start not moved.
    m_window.reset();
    m_window = StartWindowUnpreviewed();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    closed = Child<QPlainTextEdit>(u"MemoClosed"_s);
    shipDays = Child<QSpinBox>(u"SpinEditShipDays"_s);
    htmlPages = Child<QTabWidget>(u"PageControlHtml"_s);
    QVERIFY(closed->toPlainText().startsWith(u"<p>本日は定休日です。"_s));
    QCOMPARE(shipDays->value(), 2);
    QCOMPARE(Child<QDateEdit>(u"DateTimePickerDate"_s)->date(), QDate(2041, 4, 1));
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(m_window->MakeScriptFromControls().MakeScriptCall(), call);
    // Each edit marks the project.
    shipDays->setValue(3);
    QVERIFY(m_window->isWindowModified());
    shipDays->setValue(2);
    QVERIFY(!m_window->isWindowModified());
    closed->setPlainText(u"x"_s);
    QVERIFY(m_window->isWindowModified());
    closed->setPlainText(u"<p>本日は定休日です。<span class=\"pelmora-ship\"></span>に発送します。</p>"_s);
    QVERIFY(!m_window->isWindowModified());

    htmlPages->setCurrentIndex(closedPage);
    Child<QComboBox>(u"ComboBoxRepeat"_s)->setCurrentIndex(0);
    QVERIFY(!htmlPages->isTabEnabled(closedPage));
    QVERIFY(htmlPages->currentIndex() != closedPage);
    QVERIFY(!shipDays->isEnabled());
    // A single deadline writes neither, as before the two existed.
    Action(u"ActionFileSave"_s)->trigger();
    const QByteArray single = ReadFile(path);
    QVERIFY(!single.contains("HTML_CLOSED"));
    QVERIFY(!single.contains("ShipDays"));
    QVERIFY(!m_window->MakeScriptFromControls().MakeScriptCall().contains(u"closed:"_s));
}

// For a daily countdown, a minute before and just after the next cut-off from the present, which the first date's
// own deadline is not when that day is closed or short.
void TestZentickMainWindow::previewMoment_dailyQuickChoicesFromThePresent()
{
    SetJapanClockForTesting(JapanSaturdayMorning);
    const auto realClock = qScopeGuard([] { SetJapanClockForTesting(QDateTime()); });
    m_window = StartWindow();
    ChooseDaily(); // from today, Saturday, at 14:00
    QCOMPARE(Child<QDateEdit>(u"DateTimePickerDate"_s)->date(), JapanSaturday);
    const auto readCalendar = [this](const QByteArray &saturday) {
        TDialogs::SetNextOpenFileName(WriteProject(
            u"shop.qvl"_s, "[HOLIDAY]\r\nCOUNT=2\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\n" + saturday +
                               "[HOLIDAY_1]\r\nDAY_OF_WEEK=0\r\n"));
        TDialogs::SetNextAnswer(QMessageBox::Yes);
        Action(u"ActionClosedDaysFromCalendar"_s)->trigger();
    };
    auto *moment = Child<QComboBox>(u"ComboBoxPreviewMoment"_s);
    const QString root = u"document.getElementById('root').textContent"_s;
    // The page's clock, from the moment on, and what it shows.
    const auto expectMoment = [&](int choice, QDate date, QTime time, const QString &text) {
        moment->setCurrentIndex(choice);
        Action(u"ActionShowPreview"_s)->trigger();
        const qint64 expected = FromJapanTime(date, time).toMSecsSinceEpoch();
        QTRY_VERIFY(Evaluate(root).toString().contains(text));
        const qint64 shown = qint64(Evaluate(u"Date.now()"_s).toDouble());
        QVERIFY2(shown >= expected && shown < expected + 30000,
                 qPrintable(ToJapanTime(QDateTime::fromMSecsSinceEpoch(shown)).toString(Qt::ISODate)));
    };
    const QString before = u"までのご注文で"_s;
    const QString after = u"本日の発送受付は終了しました。"_s;

    // Saturdays until 12:00: today's cut-off is the short day's.
    readCalendar("KIND=2\r\nTIME=12:00\r\n");
    expectMoment(2, JapanSaturday, QTime(11, 59), before);
    expectMoment(3, JapanSaturday, QTime(12, 0, 1), after);
    // Saturdays closed: Monday's, over the closed Sunday.
    readCalendar(QByteArray());
    expectMoment(2, QDate(2031, 3, 3), QTime(13, 59), before);
    expectMoment(3, QDate(2031, 3, 3), QTime(14, 0, 1), after);
    // A single deadline keeps to its own, back at tomorrow 0:00 as the switch found it.
    Child<QComboBox>(u"ComboBoxRepeat"_s)->setCurrentIndex(0);
    expectMoment(2, JapanSaturday, QTime(23, 59), u"キャンペーン"_s);
}

int main(int argc, char *argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(u"Zentick"_s);
    TestZentickMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_zentick_main_window.moc"
