#include "core/program_folder.h"
#include "fuzz_support.h"
#include "quorvel_project.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

bool SameProject(const TQuorvelProject &a, const TQuorvelProject &b)
{
    return a.Holidays == b.Holidays && a.ExceptionalHolidays == b.ExceptionalHolidays &&
           a.TagIdPrevMonth == b.TagIdPrevMonth && a.TagIdNextMonth == b.TagIdNextMonth &&
           a.TagIdPresentMonth == b.TagIdPresentMonth && a.TagIdYear == b.TagIdYear && a.TagIdMonth == b.TagIdMonth &&
           a.TagIdDays == b.TagIdDays && a.CssCalendarWidth == b.CssCalendarWidth &&
           a.TextPrevMonth == b.TextPrevMonth && a.TextNextMonth == b.TextNextMonth &&
           a.TextPresentMonth == b.TextPresentMonth && a.Layout() == b.Layout();
}

QByteArray Describe(const TQuorvelProject &project)
{
    QStringList lines;
    for (const THolidayList *list : {&project.Holidays, &project.ExceptionalHolidays}) {
        for (const TQuorvelHoliday &rule : *list)
            lines.append(rule.GetDisplayText() + u'\t' + rule.Comment);
        lines.append(u"--"_s);
    }
    lines << project.TagIdPrevMonth << project.TagIdNextMonth << project.TagIdPresentMonth << project.TagIdYear
          << project.TagIdMonth << project.TagIdDays << project.CssCalendarWidth << project.TextPrevMonth
          << project.TextNextMonth << project.TextPresentMonth << QString::number(project.LayoutMonths)
          << QString::number(project.LayoutWeekStart) << project.LayoutLegend
          << (project.LayoutShowNames ? u"names"_s : u"no names"_s);
    return lines.join(u'\n').toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::StartApplication(argc, argv);
    // A new project starts with data/holidays.csv of the program's folder: take the source tree's.
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_SOURCE_DIR));
    return 0;
}

// Opening a file and saving it over itself gives a file that saves again to the same bytes and reopens to the
// same project.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A new project reads data/holidays.csv beside the program; once is enough, copies share it.
    static const TQuorvelProject fresh;
    const QString path = FuzzSupport::ScratchFolder() + u"/input.qvl"_s;
    FuzzSupport::WriteFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    const auto rules = [](const TQuorvelProject &project) {
        return project.Holidays.size() + project.ExceptionalHolidays.size();
    };
    FuzzSupport::CheckSaveRoundTrip(path, fresh, SameProject, Describe, rules);
    return 0;
}
