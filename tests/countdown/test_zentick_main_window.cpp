#include "dialogs.h"
#include "program_entry.h"
#include "program_folder.h"
#include "settings_dialog.h"
#include "zentick_id_dialog.h"
#include "zentick_main_window.h"

#include "../support/web_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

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
    void close_writesNormalRectangleAndState_data();
    void close_writesNormalRectangleAndState();
    void startup_reopensLastProject_data();
    void startup_reopensLastProject();
    void generalSettings_okRewritesFileAtOnce();
    void tray_minimiseHidesAndClickBringsBack();
    void close_unwritableSettingsKeepWindowOpen();
    void htmlTag_showsControlsInChosenEncoding();
    void bulkTagIds_fillEditsOnly();
    void saveCommonScript_copiesBytes();
    void missingCommonScript_isShownAndProgramGoesOn();
    void window_buildsTheSameGeneratorAsTheTool();

private:
    static std::unique_ptr<TFormZentickMain> StartWindow() { return StartMainWindow<TFormZentickMain>(); }
    QString ConfigPath() const { return m_config.filePath(u"Kestrane/Pelmora/Zentick.ini"_s); }
    QString ReadConfig() const;
    template <typename T>
    T *Child(const QString &name) const
    {
        return RequireChild<T>(m_window.get(), name);
    }
    QAction *Action(const QString &name) const { return Child<QAction>(name); }
    QStringList RecentItems();
    QVariant Evaluate(const QString &script)
    {
        return EvaluateJs(Child<QWebEngineView>(u"CppWebBrowser1"_s)->page(), script);
    }

    QTemporaryDir m_config;
    QTemporaryDir m_files;
    std::unique_ptr<TFormZentickMain> m_window;
};

void TestZentickMainWindow::init()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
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

void TestZentickMainWindow::firstStart_defaultsAndCountingPreview()
{
    m_window = StartWindow();
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトを新規に作成しました。"_s);
    QCOMPARE(m_window->windowTitle(), u"Zentick"_s);
    QCOMPARE(m_window->size(), QSize(TFormZentickMain::DesignWidth, TFormZentickMain::DesignHeight));
    QCOMPARE(Child<QLineEdit>(u"EditIdDay"_s)->text(), u"day"_s);
    QCOMPARE(Child<QLineEdit>(u"EditIdRoot"_s)->text(), u"root"_s);
    QCOMPARE(Child<QDateEdit>(u"DateTimePickerDate"_s)->date(), QDate::currentDate().addDays(1));
    QCOMPARE(Child<QPlainTextEdit>(u"MemoNoScript"_s)->toPlainText(), u"キャンペーン実施中です。"_s);
    QCOMPARE(Child<QTableWidget>(u"ValueListEditorTimeText"_s)->item(7, 1)->text(), u"7"_s);
    QVERIFY(RecentItems().isEmpty());
    QVERIFY(!m_window->findChild<QSystemTrayIcon *>(u"TrayIcon1"_s)->isVisible());

    // The preview really counts: the seconds element is filled and changes.
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(u"document.getElementById('root').textContent"_s).toString()
                                 .contains(u"キャンペーン中"_s), 20000);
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
    QCOMPARE(m_window->windowTitle(), u"Zentick - first.ztkprj"_s);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルに保存しました。"_s);

    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"d2"_s);
    TDialogs::SetNextSaveFileName(second);
    Action(u"ActionFileSaveAs"_s)->trigger();
    Child<QLineEdit>(u"EditIdDay"_s)->setText(u"d3"_s);
    Action(u"ActionFileSave"_s)->trigger(); // a plain save keeps the caption and the history
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトをファイルに保存しました。"_s);
    QCOMPARE(m_window->windowTitle(), u"Zentick - second.ztkprj"_s);
    QCOMPARE(RecentItems(), QStringList({u"&0."_s + second, u"&1."_s + first}));

    Action(u"ActionFileNew"_s)->trigger();
    QCOMPARE(m_window->windowTitle(), u"Zentick"_s);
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
    QCOMPARE(m_window->windowTitle(), u"Zentick - typed.ztkprj"_s);
    QCOMPARE(m_window->Project().FileName, path);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルを開きました。"_s);
    QCOMPARE(RecentItems(), QStringList({u"&0."_s + path}));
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
    config.write("[STARTUP]\r\nProjectFileRestore=" + QByteArray(restore ? "1" : "0")
                 + "\r\nWindowPositionRestore=1\r\nWindowPositionLeft=30\r\nWindowPositionTop=40\r\n"
                   "WindowPositionRight=900\r\nWindowPositionBottom=700\r\nLastProjectFile="
                 + project.toUtf8() + "\r\n");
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

void TestZentickMainWindow::tray_minimiseHidesAndClickBringsBack()
{
    m_window = StartWindow();
    auto *tray = m_window->findChild<QSystemTrayIcon *>(u"TrayIcon1"_s);
    m_window->showMinimized();
    QTest::qWait(100);
    QVERIFY(!tray->isVisible()); // the option is off: an ordinary minimise
    QVERIFY(m_window->isVisible());
    m_window->showNormal();

    m_window->Config().InTaskTray = true;
    m_window->showMinimized();
    QTRY_VERIFY(!m_window->isVisible());
    QVERIFY(tray->isVisible());
    emit tray->activated(QSystemTrayIcon::Trigger);
    QTRY_VERIFY(m_window->isVisible());
    QVERIFY(!m_window->isMinimized());
    QVERIFY(!tray->isVisible());
}

void TestZentickMainWindow::close_unwritableSettingsKeepWindowOpen()
{
    m_window = StartWindow();
    QVERIFY(QDir().mkpath(ConfigPath())); // a folder where the file should be
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QVERIFY2(TDialogs::LastMessage().startsWith(u"ファイル "_s) && TDialogs::LastMessage().contains(ConfigPath()),
             qPrintable(TDialogs::LastMessage()));
    QVERIFY(QDir().rmdir(ConfigPath()));
    QVERIFY(m_window->close()); // closing again retries the write
    QVERIFY(QFile::exists(ConfigPath()));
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
        dialog->findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();
        dialog->close();
    });
    Action(u"ActionShowHtmlTag"_s)->trigger();
    QVERIFY(firstText.contains(u"charset=EUC-JP\""_s));
    QVERIFY(firstText.contains(u"sec:'byou'"_s)); // the values on screen, trimmed by the generator
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=UTF-8\">"));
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

void TestZentickMainWindow::window_buildsTheSameGeneratorAsTheTool()
{
    const QString path = m_files.filePath(u"odd.ztkprj"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"[PARAMETER]\r\nPERIOD=2030/1/2 3:04:05\r\nID_DAY=  d ay\t\r\nID_SEC=\r\n"
                   "HTML_BEFORE=\"a  b\",,\"c\"\"'\",\u00a0nbsp,\"\t\",p\u2029q\u2028r\r\nHTML_AFTER=x y\r\n"
                   "HTML_TIMETEXT3=<img src='3.png'>\r\nHTML_NOSCRIPT=\"\"\r\n"_s.toUtf8().prepend("\xEF\xBB\xBF"));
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

int main(int argc, char *argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(u"Zentick"_s);
    TestZentickMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_zentick_main_window.moc"
