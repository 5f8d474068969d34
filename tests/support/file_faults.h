#pragma once

// Real file faults for the tests: a folder on a tiny file system that is full (root only, where the system lets a
// test mount one), a folder that takes no new file, a file-size limit on the process (anyone), and files no
// reader may take.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

class TFullDevice
{
public:
    // A tmpfs of a few pages; IsValid() is false where it cannot be mounted.
    explicit TFullDevice(int kilobytes = 64)
    {
        if (::geteuid() != 0 || !m_mountPoint.isValid())
            return;
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("pelmora-test"),
                                       m_mountPoint.path()}) == 0;
    }
    ~TFullDevice()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_mountPoint.path()});
    }
    TFullDevice(const TFullDevice &) = delete;
    TFullDevice &operator=(const TFullDevice &) = delete;

    bool IsValid() const { return m_mounted; }
    QString FilePath(const QString &name) const { return m_mountPoint.filePath(name); }
    // Takes up what is left, so that the next write of any size fails.
    bool Fill() const
    {
        QFile filler(FilePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        return true;
    }
    QStringList Entries() const { return QDir(m_mountPoint.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
};

// While it lives, nothing new can be written into the folder: root, whom permissions do not stop, gets an empty
// read-only file system mounted over it (where the system lets a test mount one), anyone else a folder without
// write permission. Gone, the folder is as it was.
class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString &path)
        : m_path(path)
    {
        if (::geteuid() == 0) {
            m_mounted = QProcess::execute(QStringLiteral("mount"),
                                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                           QStringLiteral("ro,size=4k"), QStringLiteral("pelmora-test"), path}) == 0;
            m_valid = m_mounted;
        } else {
            m_valid = ::chmod(QFile::encodeName(path).constData(), 0555) == 0;
        }
    }
    ~TReadOnlyFolder() { Release(); }
    TReadOnlyFolder(const TReadOnlyFolder &) = delete;
    TReadOnlyFolder &operator=(const TReadOnlyFolder &) = delete;

    bool IsValid() const { return m_valid; }
    // Writable again from here on.
    void Release()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
        else if (m_valid)
            ::chmod(QFile::encodeName(m_path).constData(), 0755);
        m_mounted = m_valid = false;
    }

private:
    QString m_path;
    bool m_mounted = false;
    bool m_valid = false;
};

// While it lives, no file of this process may grow beyond the limit: writes past it fail with EFBIG.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the error code, not the signal, reaches the writer
        m_valid = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_valid = m_valid && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit()
    {
        if (m_valid)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

    bool IsValid() const { return m_valid; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_valid = false;
};

// In folder: "fifo" a named pipe (opening it would wait for a writer), "folder" a folder, "large" a sparse file
// one byte over the readers' limit. Empty when it could not be made.
inline QString MakeUnreadableFile(const QString &folder, const QString &kind, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    if (kind == QStringLiteral("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    if (kind == QStringLiteral("folder"))
        return QDir().mkdir(path) ? path : QString();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(qint64(256) * 1024 * 1024 + 1) ? path : QString();
}
