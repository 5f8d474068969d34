#include "../support/web_test_support.h"
#include "core/program_folder.h"
#include "ui/dialogs.h"
#include "ui/open_project_server.h"
#include "ui/program_entry.h"
#include "zentick_main_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// One window per project file, across the program's processes, and a file changed under an open window.
class TestZentickOpenProject : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void secondProcess_raisesTheWindowOrStartsItsOwn_data();
    void secondProcess_raisesTheWindowOrStartsItsOwn();
    void openCommands_raiseTheWindowHoldingTheFile_data();
    void openCommands_raiseTheWindowHoldingTheFile();
    void fileOnDisk_changedOrRemovedAsksOwnSaveDoesNot_data();
    void fileOnDisk_changedOrRemovedAsksOwnSaveDoesNot();

private:
    QString WriteProject(const QString &name, const QByteArray &idDay);
    static QString IdDay(TFormZentickMain *window) { return RequireChild<QLineEdit>(window, u"EditIdDay"_s)->text(); }

    QTemporaryDir m_config;
    QTemporaryDir m_state;
    // Where this test's sockets go, and a killed program's stays: short, as a socket's path must be.
    QTemporaryDir m_sockets{QDir::tempPath() + u"/pz-XXXXXX"_s};
    QTemporaryDir m_files;
};

void TestZentickOpenProject::init()
{
    // The settings folder names the windows' sockets too: parallel tests never meet.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    qputenv("TMPDIR", QFile::encodeName(m_sockets.path()));
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
    TDialogs::ResetForTesting();
}

QString TestZentickOpenProject::WriteProject(const QString &name, const QByteArray &idDay)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    const QByteArray bytes = "[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\nID_DAY=" + idDay + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestZentickOpenProject::secondProcess_raisesTheWindowOrStartsItsOwn_data()
{
    QTest::addColumn<bool>("sameFile");
    QTest::newRow("the open file, spelt otherwise") << true;
    QTest::newRow("another file") << false;
}

void TestZentickOpenProject::secondProcess_raisesTheWindowOrStartsItsOwn()
{
    QFETCH(bool, sameFile);
    const QString open = WriteProject(u"open.ztkprj"_s, "first");
    const QString other = WriteProject(u"other.ztkprj"_s, "second");
    QVERIFY(QDir(m_files.path()).mkpath(u"sub"_s));
    auto window = StartMainWindow<TFormZentickMain>(open);
    QCOMPARE(IdDay(window.get()), u"first"_s);
    window->showMinimized();
    QVERIFY(window->isMinimized());

    QProcess second;
    second.setProgram(QStringLiteral(PELMORA_BIN_DIR "/zentick_2011"));
    second.setArguments({sameFile ? m_files.filePath(u"sub/../open.ztkprj"_s) : other});
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start();
    QVERIFY(second.waitForStarted());
    const auto stop = qScopeGuard([&] {
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
        }
    });
    if (sameFile) {
        // The hand-over needs this process's event loop, so no blocking wait for the other's end.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(!window->isMinimized());
    } else {
        const QString settings = TFormZentickMain::ConfigFileName();
        QTRY_VERIFY_WITH_TIMEOUT(TOpenProjectServer::IsHeldElsewhere(settings, other, nullptr), 20000);
        QCOMPARE(second.state(), QProcess::Running);
        QVERIFY(window->isMinimized());
    }
    QCOMPARE(IdDay(window.get()), u"first"_s);
    window->setWindowModified(false);
}

void TestZentickOpenProject::openCommands_raiseTheWindowHoldingTheFile_data()
{
    QTest::addColumn<bool>("recent");
    QTest::newRow("開く") << false;
    QTest::newRow("開き直す") << true;
}

void TestZentickOpenProject::openCommands_raiseTheWindowHoldingTheFile()
{
    QFETCH(bool, recent);
    const QString path = WriteProject(u"sale.ztkprj"_s, "held");
    auto asking = StartMainWindow<TFormZentickMain>(path); // into its recent files
    RequireChild<QAction>(asking.get(), u"ActionFileNew"_s)->trigger();
    QCOMPARE(IdDay(asking.get()), u"day"_s); // a new project's
    auto holding = StartMainWindow<TFormZentickMain>(path);
    holding->showMinimized();

    if (recent) {
        auto *menuFile = RequireChild<QMenu>(asking.get(), u"MenuFile"_s);
        QMetaObject::invokeMethod(menuFile, "aboutToShow");
        const QList<QAction *> items = RequireChild<QMenu>(asking.get(), u"MenuFileReOpen"_s)->actions();
        QVERIFY(!items.isEmpty());
        QVERIFY(items.first()->text().endsWith(path));
        items.first()->trigger();
    } else {
        TDialogs::SetNextOpenFileName(path);
        RequireChild<QAction>(asking.get(), u"ActionFileOpen"_s)->trigger();
    }
    QVERIFY(!holding->isMinimized());
    QCOMPARE(IdDay(asking.get()), u"day"_s); // a new project's
    QCOMPARE(asking->windowTitle(), u"Zentick[*]"_s);
    QCOMPARE(asking->statusBar()->currentMessage(), u"このプロジェクトは別のウィンドウで開いています。"_s);

    // Once the holder has let go, the same command opens the file here.
    holding.reset();
    TDialogs::SetNextOpenFileName(path);
    RequireChild<QAction>(asking.get(), u"ActionFileOpen"_s)->trigger();
    QCOMPARE(IdDay(asking.get()), u"held"_s);
}

void TestZentickOpenProject::fileOnDisk_changedOrRemovedAsksOwnSaveDoesNot_data()
{
    QTest::addColumn<bool>("removed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QByteArray>("onDisk"); // ID_DAY in the file at the end; empty: no file
    const QString changed = u"は他のプログラムによって変更されました。"_s;
    const QString gone = u"は削除されたか、移動されました。"_s;
    QTest::newRow("changed, read again") << false << int(QMessageBox::Yes) << changed << u"theirs"_s << false
                                         << QByteArray("theirs");
    QTest::newRow("changed, kept") << false << int(QMessageBox::No) << changed << u"mine"_s << true
                                   << QByteArray("theirs");
    QTest::newRow("removed, saved again")
        << true << int(QMessageBox::Yes) << gone << u"mine"_s << false << QByteArray("mine");
    QTest::newRow("removed, kept") << true << int(QMessageBox::No) << gone << u"mine"_s << true << QByteArray();
}

void TestZentickOpenProject::fileOnDisk_changedOrRemovedAsksOwnSaveDoesNot()
{
    QFETCH(bool, removed);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QString, shown);
    QFETCH(bool, modified);
    QFETCH(QByteArray, onDisk);
    const QString path = WriteProject(u"sale.ztkprj"_s, "first");
    auto window = StartMainWindow<TFormZentickMain>(path);
    auto *timer = RequireChild<QTimer>(window.get(), u"TimerProjectOnDisk"_s);
    QSignalSpy looked(timer, &QTimer::timeout);

    RequireChild<QLineEdit>(window.get(), u"EditIdDay"_s)->setText(u"mine"_s);
    QVERIFY(window->isWindowModified());
    TDialogs::SetNextAnswer(QMessageBox::No); // a question about our own save would take it, not block
    RequireChild<QAction>(window.get(), u"ActionFileSave"_s)->trigger();
    QVERIFY(!window->isWindowModified());
    // The save's own signals are looked at, and find the file as written.
    QTRY_VERIFY(looked.count() > 0);
    QCOMPARE(TDialogs::LastMessage(), QString());
    QVERIFY(!window->isWindowModified());
    TDialogs::ResetForTesting();

    TDialogs::SetNextAnswer(QMessageBox::StandardButton(answer));
    if (removed)
        QVERIFY(QFile::remove(path));
    else
        WriteProject(u"sale.ztkprj"_s, "theirs");
    QTRY_VERIFY2(TDialogs::LastMessage().contains(question), qPrintable(TDialogs::LastMessage()));
    QVERIFY(TDialogs::LastMessage().contains(QDir::toNativeSeparators(path)));
    QTRY_COMPARE(IdDay(window.get()), shown);
    QCOMPARE(window->isWindowModified(), modified);
    QFile file(path);
    if (onDisk.isEmpty()) {
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll().contains("ID_DAY=" + onDisk + "\r\n"), qPrintable(path));
    }
    window->setWindowModified(false); // nothing to ask at the close
}

int main(int argc, char *argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(u"Zentick"_s);
    TestZentickOpenProject test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_zentick_open_project.moc"
