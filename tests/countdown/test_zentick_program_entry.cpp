#include "core/program_folder.h"
#include "ui/dialogs.h"
#include "ui/program_entry.h"
#include "zentick_main_window.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

// The program's own entry, run in this process as the program runs it: no QApplication exists before it, and
// SIGXFSZ is at its default action, which would end the process at the first write past a file-size limit.
class TestZentickProgramEntry : public QObject
{
    Q_OBJECT

private slots:
    void fileSizeLimit_failsTheSaveAndNothingElse();
};

namespace {

// What the window saw, kept for the test once the entry has returned.
struct TSeen
{
    bool started = false;
    QString message;
    bool stillModified = false;
};
TSeen g_seen;

// The countdown window, which saves the project given on the command line under a small file-size limit as
// soon as it has started, and then closes.
class TSavingUnderLimit : public TFormZentickMain
{
public:
    TSavingUnderLimit()
    {
        QTimer::singleShot(0, this, [this] {
            g_seen.started =
                QTest::qWaitFor([this] { return !statusBar()->currentMessage().isEmpty(); }, 20000);
            findChild<QPlainTextEdit *>(u"MemoBefore"_s)->setPlainText(QString(64 * 1024, u'x'));
            TDialogs::SetNextAnswer(QMessageBox::Ok);
            rlimit old{};
            ::getrlimit(RLIMIT_FSIZE, &old);
            rlimit limit = old;
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            findChild<QAction *>(u"ActionFileSave"_s)->trigger();
            ::setrlimit(RLIMIT_FSIZE, &old);
            g_seen.message = TDialogs::LastMessage();
            g_seen.stillModified = isWindowModified();
            setWindowModified(false); // nothing to ask at the close
            close();
        });
    }
};

} // namespace

void TestZentickProgramEntry::fileSizeLimit_failsTheSaveAndNothingElse()
{
    QTemporaryDir config;
    QTemporaryDir files;
    QVERIFY(config.isValid() && files.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
    const QString path = files.filePath(u"sale.ztkprj"_s);
    const QByteArray old = "[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\nID_DAY=old\r\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }

    std::signal(SIGXFSZ, SIG_DFL);
    QByteArray program("zentick_2011");
    QByteArray project = QFile::encodeName(path);
    char *argv[] = {program.data(), project.data(), nullptr};
    const int exitCode = RunProgram<TSavingUnderLimit>(
        2, argv, {u"Zentick"_s, u"zentick_2011"_s, u"カウントダウンのHTMLタグを作成します。"_s, u"[PROJECT.ztkprj]"_s});

    QCOMPARE(exitCode, 0);
    QVERIFY(g_seen.started);
    QVERIFY2(g_seen.message.startsWith(u"ファイル \"%1\" を作成できません。"_s.arg(path)), qPrintable(g_seen.message));
    QVERIFY(g_seen.stillModified);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
}

// No QTEST_MAIN: the entry makes the application itself, as in the program.
int main(int argc, char *argv[])
{
    TestZentickProgramEntry test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_zentick_program_entry.moc"
