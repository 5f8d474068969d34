// Saves and loads calendar projects of growing size, to show that both grow linearly with the rule count.

#include "pelmora_error.h"
#include "program_folder.h"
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

    TTiming best{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), 0};
    for (int run = 0; run < runs; ++run) {
        QFile::remove(path); // every save writes a fresh file
        QElapsedTimer timer;
        timer.start();
        project.Save(path);
        best.saveNs = std::min(best.saveNs, timer.nsecsElapsed());

        TQuorvelProject loaded;
        timer.restart();
        loaded.Load(path);
        best.loadNs = std::min(best.loadNs, timer.nsecsElapsed());

        if (loaded.Holidays != project.Holidays || loaded.ExceptionalHolidays != project.ExceptionalHolidays) {
            std::fprintf(stderr, "round trip of %d rules lost data\n", count);
            std::exit(1);
        }
    }
    best.fileBytes = QFileInfo(path).size();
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
    try {
        std::printf("%8s %10s %12s %12s %12s %12s\n", "rules", "file KiB", "save us/rule", "save ratio", "load us/rule",
                    "load ratio");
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
            std::printf("%8d %10lld %12.3f %12.2f %12.3f %12.2f\n", count, timing.fileBytes / 1024, save,
                        save / baseSave, load, load / baseLoad);
        }
    } catch (const EPelmoraError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("ratio = time per rule relative to the %d-rule case; about 1 means linear growth\n", sizes.first());
    return 0;
}
