#include "../support/file_faults.h"
#include "core/file_utility.h"
#include "core/pelmora_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using TWriteStep = TFileUtility::TWriteStep;

class TestFileUtility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writeReplacesWholeFile();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void fileSizeLimitKeepsOldFile();
    void fullDeviceKeepsOldFile();
    void writeToNamedPipeKeepsPipe();
    void producerErrorKeepsOldFile();
    void readRefusesAtOnce_data();
    void readRefusesAtOnce();
    void readGivesBytes();

private:
    QString Path(const QString &name) const { return m_dir->filePath(name); }
    static QByteArray Contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    static bool Put(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    // The create error with the file's name; its text, for comparing.
    template <typename Call>
    static QString CreateError(Call &&call)
    {
        try {
            call();
        } catch (const EFileCreateError &error) {
            return error.message();
        }
        return {};
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileUtility::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileUtility::cleanup()
{
    TFileUtility::FailNextWriteForTesting(TWriteStep::None);
    m_dir.reset();
}

void TestFileUtility::writeReplacesWholeFile()
{
    const QString path = Path(u"page.html"_s);
    QVERIFY(Put(path, QByteArray(10000, 'o')));
    TFileUtility::WriteFile(path, "new");
    QCOMPARE(Contents(path), QByteArray("new"));
    TFileUtility::WriteFile(path, QByteArray());
    QCOMPARE(Contents(path), QByteArray());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"page.html"_s});
}

void TestFileUtility::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<TWriteStep>("step");
    QTest::newRow("open") << TWriteStep::Open;
    QTest::newRow("write, half written") << TWriteStep::Write;
    QTest::newRow("flush") << TWriteStep::Flush;
    QTest::newRow("commit") << TWriteStep::Commit;
}

void TestFileUtility::failedWriteKeepsOldFile()
{
    QFETCH(TWriteStep, step);
    const QString path = Path(u"sale.ztkprj"_s);
    const QByteArray old = "[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\n";
    QVERIFY(Put(path, old));

    TFileUtility::FailNextWriteForTesting(step);
    const QString message = CreateError([&] { TFileUtility::WriteFile(path, QByteArray(100000, 'n')); });
    QVERIFY2(message.startsWith(u"ファイル \"%1\" を作成できません。"_s.arg(path)), qPrintable(message));
    QVERIFY(message.size() > u"ファイル \"%1\" を作成できません。"_s.arg(path).size()); // with a reason
    QCOMPARE(Contents(path), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"sale.ztkprj"_s});

    // The hook fails one write only.
    TFileUtility::WriteFile(path, "next");
    QCOMPARE(Contents(path), QByteArray("next"));
}

// The kernel refuses the bytes beyond the limit, as on a full disk or quota.
void TestFileUtility::fileSizeLimitKeepsOldFile()
{
    const QString path = Path(u"tag.html"_s);
    const QByteArray old(1000, 'o');
    QVERIFY(Put(path, old));
    QString message;
    {
        TFileSizeLimit limit(4096);
        QVERIFY(limit.IsValid());
        message = CreateError([&] { TFileUtility::WriteFile(path, QByteArray(64 * 1024, 'n')); });
    }
    QVERIFY2(message.startsWith(u"ファイル \"%1\" を作成できません。"_s.arg(path)), qPrintable(message));
    QCOMPARE(Contents(path), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"tag.html"_s});
}

void TestFileUtility::fullDeviceKeepsOldFile()
{
    TFullDevice device;
    if (!device.IsValid())
        QSKIP("a small tmpfs can be mounted by root only, where the system allows it");
    const QString path = device.FilePath(u"sale.qvl"_s);
    const QByteArray old = "[HOLIDAY]\r\nCOUNT=0\r\n";
    QVERIFY(Put(path, old));
    QVERIFY(device.Fill());

    // Small enough to sit in the write buffer: the failure shows only when it is flushed.
    const QString message = CreateError([&] { TFileUtility::WriteFile(path, "[HOLIDAY]\r\nCOUNT=1\r\n"); });
    QVERIFY2(message.startsWith(u"ファイル \"%1\" を作成できません。"_s.arg(path)), qPrintable(message));
    QCOMPARE(Contents(path), old);
    QCOMPARE(device.Entries(), (QStringList{u"filler"_s, u"sale.qvl"_s}));
}

void TestFileUtility::writeToNamedPipeKeepsPipe()
{
    const QString path = MakeUnreadableFile(m_dir->path(), u"fifo"_s, u"out"_s);
    QVERIFY(!path.isEmpty());
    // The reading end is open first, without waiting, so the write neither blocks nor loses its bytes.
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    TFileUtility::WriteFile(path, "<p>tag</p>\n");
    char received[64] = {};
    const ssize_t got = ::read(reader, received, sizeof received);
    ::close(reader);
    QCOMPARE(QByteArray(received, int(qMax<ssize_t>(got, 0))), QByteArray("<p>tag</p>\n"));
    const QFileInfo after(path);
    QVERIFY2(after.exists() && !after.isFile(), "the pipe was replaced by a file");
}

// Bytes written piece by piece replace the file only when the producer finishes; its own error goes on to the
// caller and leaves the old file.
void TestFileUtility::producerErrorKeepsOldFile()
{
    const QString path = Path(u"rules.txt"_s);
    QVERIFY(Put(path, "old"));
    auto produce = [](bool fails) {
        return [fails](const TFileUtility::TWrite &write) {
            for (int i = 0; i < 100; ++i)
                write(QByteArray(1000, char('a' + i % 26)));
            if (fails)
                throw EDateConversionError();
        };
    };
    QVERIFY_THROWS_EXCEPTION(EDateConversionError, TFileUtility::WriteFile(path, produce(true)));
    QCOMPARE(Contents(path), QByteArray("old"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"rules.txt"_s});
    TFileUtility::WriteFile(path, produce(false));
    QCOMPARE(Contents(path).size(), 100000);
}

void TestFileUtility::readRefusesAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << u"missing"_s << u"ファイルが見つかりません。"_s;
    QTest::newRow("folder") << u"folder"_s << u"フォルダーです。"_s;
    QTest::newRow("named pipe") << u"fifo"_s << u"通常のファイルではありません"_s;
    QTest::newRow("endless device") << u"device"_s << u"通常のファイルではありません"_s;
    QTest::newRow("too large") << u"large"_s << u"ファイルが大きすぎます（268,435,457 バイト）"_s;
}

void TestFileUtility::readRefusesAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = kind == u"device"_s  ? u"/dev/zero"_s
                         : kind == u"missing"_s ? Path(kind)
                                                : MakeUnreadableFile(m_dir->path(), kind, kind);
    QVERIFY(!path.isEmpty());
    QString message;
    try {
        TFileUtility::ReadFile(path, u"表示名"_s);
    } catch (const EFileOpenError &error) {
        message = error.message();
    }
    QVERIFY2(message.startsWith(u"ファイル 表示名 は開けません。 "_s + reason), qPrintable(message));
}

void TestFileUtility::readGivesBytes()
{
    const QString path = Path(u"a.csv"_s);
    const QByteArray bytes("-1,1,1,-1,\x8c\xb3\x93\xfa\r\n");
    QVERIFY(Put(path, bytes));
    QCOMPARE(TFileUtility::ReadFile(path), bytes);
    QVERIFY(Put(path, QByteArray()));
    QCOMPARE(TFileUtility::ReadFile(path), QByteArray());
}

QTEST_GUILESS_MAIN(TestFileUtility)

#include "test_file_utility.moc"
