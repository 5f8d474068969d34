// For the iCalendar reader test only: the days a project's rules close, straight from the rules, one line each
// ("YYYY-MM-DD<TAB>kind<TAB>HH:MM or empty<TAB>name", kind closed, noship or short), so that the test compares the
// file's events with the model's days and not with the file's own making of runs.

#include "core/program_folder.h"
#include "quorvel_project.h"
#include "rules/day_status.h"
#include "zentick_project.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>
#include <exception>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The national holidays' table is the programs' own, beside them.
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("closed_days_dump PROJECT YYYY-MM MONTHS\n", stderr);
        return 2;
    }
    const QString path = arguments.at(1);
    const QDate first = QDate::fromString(arguments.at(2) + u"-01"_s, u"yyyy-MM-dd"_s);
    const QDate end = first.addMonths(arguments.at(3).toInt());
    try {
        THolidayList closedDays;
        THolidayList openDays;
        if (path.endsWith(u".qvl"_s, Qt::CaseInsensitive)) {
            TQuorvelProject project;
            project.Load(path);
            closedDays = project.Holidays;
            openDays = project.ExceptionalHolidays;
        } else {
            TZentickProject project;
            project.Load(path);
            closedDays = project.ClosedDays;
            openDays = project.OpenDays;
        }
        const TDayMatcher matcher(closedDays, openDays);
        const char *const kinds[] = {"closed", "noship", "short"};
        QByteArray out;
        for (QDate date = first; date < end; date = date.addDays(1)) {
            const TDayStatus day = matcher.StatusOf(date);
            if (!day.Closed)
                continue;
            out += date.toString(Qt::ISODate).toLatin1() + '\t' + kinds[int(day.Kind)] + '\t' +
                   day.Until.toString(u"HH:mm"_s).toLatin1() + '\t' + day.Name.toUtf8() + '\n';
        }
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
