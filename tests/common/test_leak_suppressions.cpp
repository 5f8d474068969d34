// Built with the sanitizers only. The web test programs drop Qt WebEngine's own leaks at exit
// (tests/support/asan_webengine_options.cpp); a leak of ours made in code that WebEngine calls must still be
// reported. A child process of this program shows a page, has WebEngine call back into it, leaks there or not,
// and exits; the test reads what LeakSanitizer said.
#include "ui/program_entry.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QWebEnginePage>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Kept nowhere. The empty asm hands the pointer on, so that the compiler cannot drop the allocation; the sizes
// differ so that the two functions are not folded into one.
Q_NEVER_INLINE void LeakInScriptCallback()
{
    int *block = new int[32];
    asm volatile("" : : "r"(block) : "memory");
}

Q_NEVER_INLINE void LeakInLoadFinished()
{
    int *block = new int[48];
    asm volatile("" : : "r"(block) : "memory");
}

// Loads a page and runs a script in it; leak names where the child leaks ("script", "load" or "none").
// Exits 0 when the page answered, 2 when it did not; a leak report turns either into LeakSanitizer's code.
int RunChild(int argc, char *argv[], const QString &leak)
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    QWebEnginePage page;
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) {
        if (leak == u"load")
            LeakInLoadFinished();
        loaded = ok;
    });
    page.setHtml(u"<p>leak check</p>"_s);
    if (!QTest::qWaitFor([&] { return loaded; }, 60000))
        return 2;
    bool answered = false;
    page.runJavaScript(u"6 * 7"_s, [&](const QVariant &value) {
        if (leak == u"script")
            LeakInScriptCallback();
        answered = value.toInt() == 42;
    });
    return QTest::qWaitFor([&] { return answered; }, 60000) ? 0 : 2;
}

} // namespace

class TestLeakSuppressions : public QObject
{
    Q_OBJECT

private slots:
    void reportsOurLeaksOnly_data();
    void reportsOurLeaksOnly();
};

void TestLeakSuppressions::reportsOurLeaksOnly_data()
{
    QTest::addColumn<QString>("leak");
    QTest::addColumn<QString>("function"); // expected in the report; empty for no report at all
    QTest::addColumn<int>("bytes");

    QTest::newRow("no leak of ours: the engine's own are dropped") << u"none"_s << QString() << 0;
    QTest::newRow("in a runJavaScript callback") << u"script"_s << u"LeakInScriptCallback"_s << 128;
    QTest::newRow("in a loadFinished slot") << u"load"_s << u"LeakInLoadFinished"_s << 192;
}

void TestLeakSuppressions::reportsOurLeaksOnly()
{
    QFETCH(QString, leak);
    QFETCH(QString, function);
    QFETCH(int, bytes);

    QProcess child;
    // The options the program carries, not whatever the caller's shell sets.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"ASAN_OPTIONS"_s);
    environment.remove(u"LSAN_OPTIONS"_s);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {u"--leak-child"_s, leak});
    QVERIFY(child.waitForFinished(180000));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    const QByteArray shown = errors.right(6000).toLocal8Bit();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);

    if (function.isEmpty()) {
        QVERIFY2(!errors.contains(u"detected memory leaks"_s), shown.constData());
        QCOMPARE(child.exitCode(), 0);
        return;
    }
    QVERIFY2(errors.contains(u"ERROR: LeakSanitizer: detected memory leaks"_s), shown.constData());
    QVERIFY2(errors.contains(function), shown.constData());
    // Ours and nothing else: the engine's leaks stay dropped.
    const QString summary = u"SUMMARY: AddressSanitizer: %1 byte(s) leaked in 1 allocation(s)."_s.arg(bytes);
    QVERIFY2(errors.contains(summary), shown.constData());
    QVERIFY(child.exitCode() != 0);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--leak-child") == 0)
        return RunChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication application(argc, argv);
    TestLeakSuppressions test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_leak_suppressions.moc"
