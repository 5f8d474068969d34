#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The one way the programs read and write their files.
class TFileUtility
{
public:
    // Far above any real project or closed-day list; a larger file is refused before it is read.
    static constexpr qint64 MaxReadSize = qint64(256) * 1024 * 1024;

    // Regular files only, up to MaxReadSize, so a folder, a pipe or a device is refused at once instead of
    // blocking or filling the memory. Raises EFileOpenError naming shownName (the path when empty).
    static QByteArray ReadFile(const QString &path, const QString &shownName = QString());
    // The same file in blocks of 1 MB, for a reader that never needs the whole: visit(block) in order, the block
    // valid until visit returns. Errors as ReadFile; a file that grows past the limit raises after the blocks
    // before.
    static void ReadFileInBlocks(const QString &path, const QString &shownName,
                                 const std::function<void(QByteArrayView)> &visit);

    // Replaces the file only once all of the new bytes are on the disk; on any failure the old file stays
    // byte for byte and EFileCreateError carries the system's reason. A device or named pipe is written to
    // directly, never replaced.
    static void WriteFile(const QString &path, const QByteArray &bytes);
    // The same for bytes too many to hold at once: produce(write) passes them to write piece by piece. An
    // exception from produce leaves the old file as well and goes on to the caller.
    using TWrite = std::function<void(QByteArrayView)>;
    static void WriteFile(const QString &path, const std::function<void(const TWrite &)> &produce);

    // Past a file-size limit (ulimit -f) the system would end the process with SIGXFSZ before the write could
    // fail, keep the old file and say why: every program calls this first, so that the write only fails.
    static void IgnoreFileSizeSignal();

    // Test hook: the next WriteFile fails at this step, after writing part of the bytes where it can.
    enum class TWriteStep { None, Open, Write, Flush, Commit };
    static void FailNextWriteForTesting(TWriteStep step);
};
