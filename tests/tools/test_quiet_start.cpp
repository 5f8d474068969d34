#include "quorvel_main_window.h"
#include "ui/open_project_server.h"
#include "ui/program_entry.h"
#include "zentick_main_window.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Both programs started as a user starts them, with a project: nothing on standard error once the window and its
// preview are up. The browser engine's start-up report is the one to keep out.
class TestQuietStart : public QObject
{
    Q_OBJECT

private slots:
    void engineReport_offButItsWarningsOn();
    void startsWithAnEmptyStandardError_data();
    void startsWithAnEmptyStandardError();
};

// The headless platform starts no GL, so the engine's report never comes there: the rule itself is checked.
void TestQuietStart::engineReport_offButItsWarningsOn()
{
    QuietEngineReport();
    const QLoggingCategory engine("qt.webenginecontext");
    QVERIFY(!engine.isInfoEnabled());
    QVERIFY(engine.isWarningEnabled());
}

void TestQuietStart::startsWithAnEmptyStandardError_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("projectName");
    QTest::addColumn<QByteArray>("project");
    QTest::newRow("countdown") << u"zentick_2011"_s << u"sale.ztkprj"_s
                               << QByteArray("[PARAMETER]\r\nPERIOD=2030/3/5 9:30\r\n");
    QTest::newRow("calendar") << u"quorvel_2011"_s << u"shop.qvl"_s
                              << QByteArray("[TAG]\r\nID=cal\r\n[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nDAYOFWEEK=0\r\n");
}

void TestQuietStart::startsWithAnEmptyStandardError()
{
#ifdef PELMORA_SANITIZED
    QSKIP("a sanitized program reports on standard error by design");
#endif
    QFETCH(QString, program);
    QFETCH(QString, projectName);
    QFETCH(QByteArray, project);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QFile file(home.filePath(projectName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(project);
    file.close();

    // A desktop session's folders, the runtime one private as a session's is; the program decides on the sandbox
    // itself, as it does when a user starts it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QTWEBENGINE_DISABLE_SANDBOX"_s);
    environment.remove(u"QT_LOGGING_RULES"_s);
    const QString runtime = home.filePath(u"runtime"_s);
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    for (const auto &[name, value] : {std::pair{u"HOME"_s, home.path()},
                                      {u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s)},
                                      {u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s)},
                                      {u"XDG_STATE_HOME"_s, home.filePath(u"state"_s)},
                                      {u"XDG_DATA_HOME"_s, home.filePath(u"data"_s)},
                                      {u"XDG_RUNTIME_DIR"_s, runtime}}) {
        environment.insert(name, value);
        qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
    }
    const QString settings = program == u"zentick_2011"_s ? TFormZentickMain::ConfigFileName()
                                                          : TFormQuorvelMain::ConfigFileName();

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELMORA_BIN_DIR "/") + program, {file.fileName()});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    // The window holds its file once it is built; then the preview's page loads.
    const QString server = TOpenProjectServer::ServerName(settings, file.fileName());
    QTRY_VERIFY_WITH_TIMEOUT(process.state() != QProcess::Running || [&] {
        QLocalSocket probe;
        probe.connectToServer(server);
        return probe.waitForConnected(200);
    }(), 120000);
    QCOMPARE(process.state(), QProcess::Running);
    QTest::qWait(3000);
    const QByteArray err = process.readAllStandardError();
    process.kill();
    process.waitForFinished();

    // The headless platform the tests run on has no OpenGL and no window manager, and warns of both; a desktop's
    // platform does not.
    static const QByteArrayList headless{"This plugin does not support propagateSizeHints()",
                                         "WebEngineContext used before QtWebEngineCore::initialize() or OpenGL context "
                                         "creation failed.",
                                         "No suitable graphics backend found"};
    QByteArrayList lines = err.split('\n');
    lines.removeIf([](const QByteArray &line) { return line.isEmpty() || headless.contains(line); });
    QVERIFY2(lines.isEmpty(), err.constData());
}

QTEST_GUILESS_MAIN(TestQuietStart)
#include "test_quiet_start.moc"
