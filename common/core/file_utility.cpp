#include "core/file_utility.h"

#include "core/pelmora_error.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

TFileUtility::TWriteStep s_failingStep = TFileUtility::TWriteStep::None;

bool Fails(TFileUtility::TWriteStep step)
{
    if (s_failingStep != step)
        return false;
    s_failingStep = TFileUtility::TWriteStep::None;
    return true;
}

const QString InjectedFailure = u"書き込みに失敗しました。"_s;

QString TooLargeText(qint64 size)
{
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return u"ファイルが大きすぎます（%1 バイト）。読み込めるのは %2 MB までです。"_s.arg(
        locale.toString(size), QString::number(TFileUtility::MaxReadSize / (1024 * 1024)));
}

// Makes the temporary file's bytes durable before it replaces the old one; a delayed write error shows here.
bool SyncToDisk(QSaveFile &file, QString &reason)
{
#ifdef Q_OS_UNIX
    const int handle = file.handle();
    if (handle >= 0 && ::fsync(handle) != 0 && errno != EINVAL && errno != EROFS) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(reason);
#endif
    return true;
}

// Opens a file for reading after the checks both readers make; size is what the file told.
void OpenForReading(QFile &file, const QString &name, qint64 &size)
{
    const QFileInfo info(file.fileName());
    if (!info.exists())
        throw EFileOpenError(name, u"ファイルが見つかりません。"_s);
    if (info.isDir())
        throw EFileOpenError(name, u"フォルダーです。ファイルを指定してください。"_s);
    if (!info.isFile())
        throw EFileOpenError(name, u"通常のファイルではありません（名前付きパイプやデバイスなど）。"_s);
    if (info.size() > TFileUtility::MaxReadSize)
        throw EFileOpenError(name, TooLargeText(info.size()));
    if (!file.open(QIODevice::ReadOnly))
        throw EFileOpenError(name, file.errorString());
    size = info.size();
}

constexpr qint64 BlockSize = 1024 * 1024;

} // namespace

QByteArray TFileUtility::ReadFile(const QString &path, const QString &shownName)
{
    const QString name = shownName.isEmpty() ? path : shownName;
    QFile file(path);
    qint64 size = 0;
    OpenForReading(file, name, size);
    // Read up to the size seen, then on in blocks: a file that grew since, or one that tells no size, still
    // stops at the limit, and no buffer of the limit's size is taken beforehand.
    QByteArray bytes;
    bytes.reserve(size + 1);
    for (;;) {
        const qint64 wanted = qMax(size + 1 - bytes.size(), BlockSize);
        const qint64 before = bytes.size();
        bytes.resize(before + wanted);
        const qint64 got = file.read(bytes.data() + before, wanted);
        if (got < 0)
            throw EFileOpenError(name, file.errorString());
        bytes.resize(before + got);
        if (bytes.size() > MaxReadSize)
            throw EFileOpenError(name, TooLargeText(bytes.size()));
        if (got == 0)
            return bytes;
    }
}

void TFileUtility::ReadFileInBlocks(const QString &path, const QString &shownName,
                                    const std::function<void(QByteArrayView)> &visit)
{
    const QString name = shownName.isEmpty() ? path : shownName;
    QFile file(path);
    qint64 size = 0;
    OpenForReading(file, name, size);
    QByteArray block(BlockSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got < 0)
            throw EFileOpenError(name, file.errorString());
        if (got == 0)
            return;
        total += got;
        if (total > MaxReadSize)
            throw EFileOpenError(name, TooLargeText(total));
        visit(QByteArrayView(block).first(got));
    }
}

void TFileUtility::WriteFile(const QString &path, const QByteArray &bytes)
{
    WriteFile(path, [&](const TWrite &write) { write(bytes); });
}

void TFileUtility::WriteFile(const QString &path, const std::function<void(const TWrite &)> &produce)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A device or a named pipe (--output /dev/stdout) is written to as it is: a replacing file would put a
        // regular file in its place.
        QFile stream(path);
        if (!stream.open(QIODevice::WriteOnly))
            throw EFileCreateError(path, stream.errorString());
        produce([&](QByteArrayView piece) {
            if (stream.write(piece.data(), piece.size()) != piece.size())
                throw EFileCreateError(path, stream.errorString());
        });
        if (!stream.flush())
            throw EFileCreateError(path, stream.errorString());
        return;
    }
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        file.cancelWriting(); // the temporary file goes, the old file stays
        throw EFileCreateError(path, reason);
    };
    if (Fails(TWriteStep::Open))
        throw EFileCreateError(path, InjectedFailure);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileCreateError(path, file.errorString());
    const bool failWrite = Fails(TWriteStep::Write);
    try {
        produce([&](QByteArrayView piece) {
            if (failWrite) {
                file.write(piece.data(), piece.size() / 2);
                file.flush();
                fail(InjectedFailure);
            }
            if (file.write(piece.data(), piece.size()) != piece.size())
                fail(file.errorString());
        });
    } catch (...) {
        file.cancelWriting(); // the producer's own error leaves the old file too
        throw;
    }
    if (failWrite)
        fail(InjectedFailure);
    // A buffered write's error shows only at the flush, and commit() alone does not stop on it.
    if (Fails(TWriteStep::Flush) || !file.flush() || file.error() != QFileDevice::NoError)
        fail(file.error() != QFileDevice::NoError ? file.errorString() : InjectedFailure);
    QString reason;
    if (!SyncToDisk(file, reason))
        fail(reason);
    if (Fails(TWriteStep::Commit))
        fail(InjectedFailure);
    if (!file.commit())
        throw EFileCreateError(path, file.errorString());
}

void TFileUtility::IgnoreFileSizeSignal()
{
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void TFileUtility::FailNextWriteForTesting(TWriteStep step)
{
    s_failingStep = step;
}
