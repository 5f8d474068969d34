#include "ui/open_project_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray RaiseWord = QByteArrayLiteral("raise ");
const QByteArray QueryWord = QByteArrayLiteral("query ");

// The servers of this process: a window asking one of them cannot wait on a socket its own thread must answer.
QList<TOpenProjectServer *> &Servers()
{
    static QList<TOpenProjectServer *> servers;
    return servers;
}

// The socket's mode keeps other users out already; this holds too where a file system ignores modes.
bool PeerIsThisUser(const QLocalSocket *socket)
{
#ifdef SO_PEERCRED
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

TOpenProjectServer::TOpenProjectServer(QString settingsFile, QObject *parent)
    : QObject(parent)
    , m_settingsFile(std::move(settingsFile))
{
    Servers().append(this);
}

TOpenProjectServer::~TOpenProjectServer()
{
    Servers().removeOne(this);
}

QString TOpenProjectServer::CanonicalProjectPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : folder + u'/' + file.fileName();
}

QString TOpenProjectServer::ServerName(const QString &settingsFile, const QString &path)
{
    QString program = QFileInfo(settingsFile).completeBaseName().toLower();
    program.removeIf([](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 0x80); });
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(settingsFile.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(CanonicalProjectPath(path).toUtf8());
    // Short enough for a socket's path under any temporary folder of sensible length.
    return u"pelmora-%1-%2-%3"_s.arg(program).arg(::getuid()).arg(QString::fromLatin1(hash.result().toHex().left(32)));
}

void TOpenProjectServer::Hold(const QString &path)
{
    const QString canonical = CanonicalProjectPath(path);
    if (canonical == m_heldPath && (canonical.isEmpty() || m_server))
        return;
    delete m_server;
    m_server = nullptr;
    m_heldPath = canonical;
    m_name.clear();
    if (canonical.isEmpty())
        return;
    m_name = ServerName(m_settingsFile, canonical);
    for (const TOpenProjectServer *other : Servers()) {
        if (other != this && other->m_server && other->m_name == m_name)
            return; // the same file twice in one process (tests): the first window keeps it
    }
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &TOpenProjectServer::Accept);
    if (!server->listen(m_name) && server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(1000)) {
            delete server; // another process opened the same file at the same moment: it keeps the name
            return;
        }
        // What a process that ended without closing its server left behind.
        QLocalServer::removeServer(m_name);
        server->listen(m_name);
    }
    if (!server->isListening()) {
        delete server; // the window works all the same, only alone
        return;
    }
    m_server = server;
}

void TOpenProjectServer::Accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        QTimer::singleShot(AnswerTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

void TOpenProjectServer::Read(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= MaxMessageBytes)
            socket->abort();
        return;
    }
    QByteArray line = socket->readLine(MaxMessageBytes + 1);
    if (!line.endsWith('\n')) {
        socket->abort();
        return;
    }
    line.chop(1);
    const bool raise = line.startsWith(RaiseWord);
    if (!raise && !line.startsWith(QueryWord)) {
        socket->abort();
        return;
    }
    line.remove(0, raise ? RaiseWord.size() : QueryWord.size());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8(line);
    // Only a name of a file, and only the one this window holds, is ever acted on.
    const bool held =
        !utf8.hasError() && !path.isEmpty() && !path.contains(QChar(0)) && QDir::isAbsolutePath(path) && Holds(path);
    socket->write(held ? "1" : "0");
    socket->flush();
    socket->disconnectFromServer();
    if (held && raise)
        emit RaiseRequested();
}

bool TOpenProjectServer::Holds(const QString &path) const
{
    return !m_heldPath.isEmpty() && CanonicalProjectPath(path) == m_heldPath;
}

bool TOpenProjectServer::HandOver(const QString &settingsFile, const QString &path, const TOpenProjectServer *except)
{
    return Ask(settingsFile, path, except, true);
}

bool TOpenProjectServer::IsHeldElsewhere(const QString &settingsFile, const QString &path,
                                         const TOpenProjectServer *except)
{
    return Ask(settingsFile, path, except, false);
}

bool TOpenProjectServer::Ask(const QString &settingsFile, const QString &path, const TOpenProjectServer *except,
                             bool raise)
{
    const QString canonical = CanonicalProjectPath(path);
    if (canonical.isEmpty())
        return false;
    const QString name = ServerName(settingsFile, canonical);
    for (TOpenProjectServer *server : Servers()) {
        if (server->m_name != name || !server->m_server)
            continue;
        if (server == except || !server->Holds(canonical))
            return false;
        if (raise)
            emit server->RaiseRequested();
        return true;
    }
    const QByteArray message = (raise ? RaiseWord : QueryWord) + canonical.toUtf8() + '\n';
    if (message.size() > MaxMessageBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(AnswerTimeoutMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(AnswerTimeoutMs))
            return false;
    }
    return socket.read(1) == "1";
}
