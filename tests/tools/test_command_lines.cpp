#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The three programs as a shell calls them: --help and --version answer on standard output with 0 and need no
// display; a wrong call is an error with 2.
class TestCommandLines : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();

private:
    struct TRun
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static TRun Run(const QString &program, const QStringList &arguments);
};

TestCommandLines::TRun TestCommandLines::Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // No display of any kind: a program that tried to open a window would fail.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELMORA_BIN_DIR "/") + program, arguments);
    TRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void TestCommandLines::answersWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // what standard output starts with; for 2, what standard error holds
    for (const QString &program : {u"zentick_2011"_s, u"quorvel_2011"_s}) {
        const QByteArray name = program.toLatin1();
        QTest::addRow("%s --help", name.constData()) << program << QStringList{u"--help"_s} << 0 << u"使い方: "_s;
        QTest::addRow("%s -h", name.constData()) << program << QStringList{u"-h"_s} << 0 << u"使い方: "_s;
        QTest::addRow("%s --version", name.constData())
            << program << QStringList{u"--version"_s} << 0 << program + u" " PELMORA_VERSION "\n"_s;
        QTest::addRow("%s two files", name.constData())
            << program << QStringList{u"a"_s, u"b"_s} << 2 << u"開けるプロジェクトファイルは 1 つだけです"_s;
        QTest::addRow("%s unknown option", name.constData())
            << program << QStringList{u"--frobnicate"_s} << 2 << u"'frobnicate'"_s;
    }
    QTest::newRow("pelmora --help") << u"pelmora"_s << QStringList{u"--help"_s} << 0 << u"使い方:\n"_s;
    QTest::newRow("pelmora --version") << u"pelmora"_s << QStringList{u"--version"_s} << 0
                                       << u"pelmora " PELMORA_VERSION "\n"_s;
    QTest::newRow("pelmora --help with more") << u"pelmora"_s << QStringList{u"--help"_s, u"tag"_s} << 2
                                              << u"pelmora tag PROJECT"_s;
}

void TestCommandLines::answersWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    const TRun run = Run(program, arguments);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
        QCOMPARE(run.err, QString());
    } else {
        QVERIFY2(run.err.contains(out), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
    if (arguments == QStringList{u"--help"_s} && program != u"pelmora"_s)
        QVERIFY2(run.out.contains(u"--version"_s) && run.out.contains(u"バージョンを表示します。"_s), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TestCommandLines)

#include "test_command_lines.moc"
