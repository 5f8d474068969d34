#pragma once

// What the benchmarks share: the peak memory of one piece of work, and the same work done by Python.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace BenchSupport {

// Resident memory in KiB from /proc/self/status ("VmRSS" now, "VmHWM" the peak); 0 where there is none.
inline qint64 StatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The memory a piece of work adds at its peak: the peak is set back to the current size first (Linux's
// clear_refs), so earlier work does not count.
class TPeakScope
{
public:
    TPeakScope()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_start = StatusKiB("VmRSS");
    }
    qint64 AddedKiB() const { return StatusKiB("VmHWM") - m_start; }

private:
    qint64 m_start = 0;
};

// The same measurements in Python, printed by the script as "seconds peak-KiB". The script gets the file as
// its one argument; best_of_three(work) runs work(file) three times and prints the fastest run and the memory
// its result held at the peak. Null when there is no Python or the script fails.
struct TAnchor
{
    double seconds = 0;
    qint64 peakKiB = 0;
};

inline const char *PythonPeakHelpers()
{
    return "import sys, time\n"
           "def kib(field):\n"
           "    for line in open('/proc/self/status'):\n"
           "        if line.startswith(field + ':'):\n"
           "            return int(line.split()[1])\n"
           "    return 0\n"
           "def reset_peak():\n"
           "    try:\n"
           "        open('/proc/self/clear_refs', 'w').write('5')\n"
           "    except OSError:\n"
           "        pass\n"
           "    return kib('VmRSS')\n"
           "def best_of_three(work):\n"
           "    best, peak = None, 0\n"
           "    for run in range(3):\n"
           "        start = reset_peak()\n"
           "        began = time.perf_counter()\n"
           "        result = work(sys.argv[1])\n"
           "        elapsed = time.perf_counter() - began\n"
           "        peak = max(peak, kib('VmHWM') - start)\n"
           "        del result\n"
           "        best = elapsed if best is None else min(best, elapsed)\n"
           "    print(best, peak)\n";
}

inline std::optional<TAnchor> RunPython(const QString &body, const QString &file)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(PythonPeakHelpers()) + body, file});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return std::nullopt;
    return TAnchor{fields.at(0).toDouble(), fields.at(1).toLongLong()};
}

} // namespace BenchSupport
