// Saves and loads calendar projects of growing size, to show that both grow linearly with the rule count, with
// the memory a load adds at its peak, beside Python's configparser reading the same file.

#include "bench_support.h"
#include "core/pelmora_error.h"
#include "core/program_folder.h"
#include "quorvel_project.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

THolidayList MakeRules(int count)
{
    THolidayList rules;
    rules.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString comment = u"定休日 %1"_s.arg(i);
        switch (i % 3) {
        case 0:
            rules.append(TQuorvelHoliday(quint16(2000 + i % 100), quint16(1 + i % 12), quint16(1 + i % 28), comment));
            break;
        case 1:
            rules.append(TQuorvelHoliday(quint16(1 + i % 12), quint16(1 + i % 28), comment));
            break;
        default:
            rules.append(TQuorvelHoliday(i % 7, comment));
            break;
        }
    }
    return rules;
}

struct TTiming
{
    qint64 saveNs = 0;
    qint64 loadNs = 0;
    qint64 fileBytes = 0;
    qint64 loadPeakKiB = 0;
    QString path;
};

// Best of a few runs, so that one slow run (a page-cache miss, another process) does not hide the trend.
TTiming Measure(const QString &folder, int count, int runs)
{
    TQuorvelProject project;
    // Half the rules in each list, so both list paths are measured.
    const THolidayList rules = MakeRules(count);
    project.Holidays = rules.mid(0, count / 2);
    project.ExceptionalHolidays = rules.mid(count / 2);
    const QString path = QDir(folder).filePath(u"bench_%1.qvl"_s.arg(count));

    TTiming best{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), 0, 0, {}};
    for (int run = 0; run < runs; ++run) {
        QFile::remove(path); // every save writes a fresh file
        QElapsedTimer timer;
        timer.start();
        project.Save(path);
        best.saveNs = std::min(best.saveNs, timer.nsecsElapsed());

        TQuorvelProject loaded;
        const BenchSupport::TPeakScope peak;
        timer.restart();
        loaded.Load(path);
        best.loadNs = std::min(best.loadNs, timer.nsecsElapsed());
        best.loadPeakKiB = std::max(best.loadPeakKiB, peak.AddedKiB());

        if (loaded.Holidays != project.Holidays || loaded.ExceptionalHolidays != project.ExceptionalHolidays) {
            std::fprintf(stderr, "round trip of %d rules lost data\n", count);
            std::exit(1);
        }
    }
    best.fileBytes = QFileInfo(path).size();
    best.path = path;
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(u"data"_s))
        return 1;
    // New projects read data/holidays.csv; an empty one keeps the measured rules exact.
    QFile csv(dir.filePath(u"data/holidays.csv"_s));
    if (!csv.open(QIODevice::WriteOnly))
        return 1;
    csv.close();
    TProgramFolder::SetPathForTesting(dir.path());

    // Other sizes may be given on the command line, the first being the base of the ratios.
    QList<int> sizes{1000, 10000, 100000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.append(std::max(2, QString::fromLocal8Bit(argv[i]).toInt()));
    }
    // The anchor: the same file read by configparser, best of three, with the memory it adds at its peak.
    const QString configparser = uR"(
import configparser
def work(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.read(path, encoding='cp932')
    return parser
best_of_three(work)
)"_s;
    try {
        std::printf("%8s %9s %9s %7s %9s %7s %10s %8s | %11s %8s %10s\n", "rules", "file KiB", "save us", "ratio",
                    "load us", "ratio", "load KiB", "B/rule", "cfgparse us", "faster", "cfg KiB");
        double baseSave = 0;
        double baseLoad = 0;
        for (const int count : sizes) {
            const TTiming timing = Measure(dir.path(), count, count >= 100000 ? 3 : 5);
            const double save = double(timing.saveNs) / 1000.0 / count;
            const double load = double(timing.loadNs) / 1000.0 / count;
            if (baseSave == 0) {
                baseSave = save;
                baseLoad = load;
            }
            std::printf("%8d %9lld %9.3f %7.2f %9.3f %7.2f %10lld %8lld |", count, timing.fileBytes / 1024, save,
                        save / baseSave, load, load / baseLoad, timing.loadPeakKiB,
                        timing.loadPeakKiB * 1024 / count);
            if (const auto anchor = BenchSupport::RunPython(configparser, timing.path)) {
                const double anchorPerRule = anchor->seconds * 1e6 / count;
                std::printf(" %11.3f %7.1fx %10lld\n", anchorPerRule, anchorPerRule / load, anchor->peakKiB);
            } else {
                std::printf(" %11s %8s %10s\n", "-", "-", "-");
            }
            std::fflush(stdout);
        }
    } catch (const EPelmoraError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("us = microseconds per rule; ratio = that time relative to the %d-rule case (about 1 means linear);\n"
                "load KiB = memory the load adds at its peak; faster = configparser's time over the load's\n",
                sizes.first());
    return 0;
}
