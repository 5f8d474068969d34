#include "ui/open_project_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The per-file server a window listens on, spoken to as another process would, byte by byte.
class TestOpenProjectServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void handOver_findsTheHolderByAnySpelling_data();
    void handOver_findsTheHolderByAnySpelling();
    void socket_answersOnlyAWellFormedMessageForTheHeldFile_data();
    void socket_answersOnlyAWellFormedMessageForTheHeldFile();
    void socket_onlyThisUser();
    void staleSocket_isReplaced();

private:
    QString Settings() const { return m_dir.filePath(u"config/Zentick.ini"_s); }
    QString Project() const { return m_dir.filePath(u"sale.ztkprj"_s); }

    QTemporaryDir m_dir;
};

void TestOpenProjectServer::init()
{
    QVERIFY(m_dir.isValid());
    QFile file(Project());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDir(m_dir.path()).mkpath(u"sub"_s);
    QFile::link(m_dir.path(), m_dir.filePath(u"link"_s));
}

void TestOpenProjectServer::handOver_findsTheHolderByAnySpelling_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("otherSettings");
    QTest::addColumn<bool>("askerIsHolder");
    QTest::addColumn<bool>("raised");
    QTest::newRow("same name") << u"sale.ztkprj"_s << false << false << true;
    QTest::newRow("through a folder and back") << u"sub/../sale.ztkprj"_s << false << false << true;
    QTest::newRow("through a link") << u"link/sale.ztkprj"_s << false << false << true;
    QTest::newRow("another file") << u"other.ztkprj"_s << false << false << false;
    QTest::newRow("another program's settings") << u"sale.ztkprj"_s << true << false << false;
    QTest::newRow("the holder itself") << u"sale.ztkprj"_s << false << true << false;
}

void TestOpenProjectServer::handOver_findsTheHolderByAnySpelling()
{
    QFETCH(QString, asked);
    QFETCH(bool, otherSettings);
    QFETCH(bool, askerIsHolder);
    QFETCH(bool, raised);
    TOpenProjectServer holder(Settings());
    holder.Hold(Project());
    QSignalSpy raises(&holder, &TOpenProjectServer::RaiseRequested);
    const QString settings = otherSettings ? m_dir.filePath(u"config/Quorvel.ini"_s) : Settings();
    const QString path = m_dir.filePath(asked);
    QCOMPARE(TOpenProjectServer::IsHeldElsewhere(settings, path, askerIsHolder ? &holder : nullptr), raised);
    QCOMPARE(raises.count(), 0);
    QCOMPARE(TOpenProjectServer::HandOver(settings, path, askerIsHolder ? &holder : nullptr), raised);
    QCOMPARE(raises.count(), raised ? 1 : 0);

    holder.Hold(QString());
    QVERIFY(!TOpenProjectServer::HandOver(Settings(), Project()));
}

void TestOpenProjectServer::socket_answersOnlyAWellFormedMessageForTheHeldFile_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("answer"); // empty: dropped without one
    QTest::addColumn<int>("raises");
    const QByteArray held = QFile::encodeName(TOpenProjectServer::CanonicalProjectPath(Project()));
    QTest::newRow("raise the held file") << "raise " + held + '\n' << QByteArray("1") << 1;
    QTest::newRow("query the held file") << "query " + held + '\n' << QByteArray("1") << 0;
    QTest::newRow("another file") << "raise " + held + ".bak\n" << QByteArray("0") << 0;
    QTest::newRow("relative name") << QByteArray("raise sale.ztkprj\n") << QByteArray("0") << 0;
    QTest::newRow("not UTF-8") << "raise " + held + "\xff\n" << QByteArray("0") << 0;
    QTest::newRow("unknown word") << "open " + held + '\n' << QByteArray() << 0;
    QTest::newRow("no end of line, too long")
        << "raise /" + QByteArray(TOpenProjectServer::MaxMessageBytes, 'a') << QByteArray() << 0;
    QTest::newRow("too long a line") << "raise /" + QByteArray(TOpenProjectServer::MaxMessageBytes, 'a') + '\n'
                                     << QByteArray() << 0;
}

void TestOpenProjectServer::socket_answersOnlyAWellFormedMessageForTheHeldFile()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, answer);
    QFETCH(int, raises);
    TOpenProjectServer holder(Settings());
    holder.Hold(Project());
    QSignalSpy raised(&holder, &TOpenProjectServer::RaiseRequested);

    // Without the waiting calls: the server answers on this thread's event loop.
    QLocalSocket client;
    QByteArray received;
    bool closed = false;
    connect(&client, &QLocalSocket::readyRead, this, [&] { received += client.readAll(); });
    connect(&client, &QLocalSocket::disconnected, this, [&] { closed = true; });
    client.connectToServer(TOpenProjectServer::ServerName(Settings(), Project()));
    QTRY_COMPARE(client.state(), QLocalSocket::ConnectedState);
    client.write(message);
    QTRY_VERIFY(closed);
    QCOMPARE(received, answer);
    QCOMPARE(raised.count(), raises);
}

void TestOpenProjectServer::socket_onlyThisUser()
{
    TOpenProjectServer holder(Settings());
    holder.Hold(Project());
    QLocalSocket client;
    client.connectToServer(TOpenProjectServer::ServerName(Settings(), Project()));
    QTRY_COMPARE(client.state(), QLocalSocket::ConnectedState);
    const QString socketPath = client.fullServerName();
    QVERIFY2(QFileInfo(socketPath).exists(), qPrintable(socketPath));
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(socketPath) & others, QFile::Permissions());
}

void TestOpenProjectServer::staleSocket_isReplaced()
{
    const QString name = TOpenProjectServer::ServerName(Settings(), Project());
    {
        // A socket nobody listens on any more, as a crash leaves it.
        QLocalServer gone;
        QVERIFY(gone.listen(name));
        const QString socketPath = gone.fullServerName();
        gone.close();
        QFile stale(socketPath);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    TOpenProjectServer holder(Settings());
    holder.Hold(Project());
    QSignalSpy raised(&holder, &TOpenProjectServer::RaiseRequested);
    QLocalSocket client;
    client.connectToServer(name);
    QTRY_COMPARE(client.state(), QLocalSocket::ConnectedState);
    client.write("raise " + QFile::encodeName(TOpenProjectServer::CanonicalProjectPath(Project())) + '\n');
    QTRY_COMPARE(raised.count(), 1);
}

QTEST_GUILESS_MAIN(TestOpenProjectServer)

#include "test_open_project_server.moc"
