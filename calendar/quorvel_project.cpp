#include "quorvel_project.h"

#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "core/text_utilities.h"
#include "rules/holiday_csv.h"
#include "rules/holiday_list.h"

using namespace Qt::StringLiterals;

const QString TQuorvelProject::DefaultTagIdPrevMonth = u"prevmonth"_s;
const QString TQuorvelProject::DefaultTagIdNextMonth = u"nextmonth"_s;
const QString TQuorvelProject::DefaultTagIdPresentMonth = u"presentmonth"_s;
const QString TQuorvelProject::DefaultTagIdYear = u"year"_s;
const QString TQuorvelProject::DefaultTagIdMonth = u"month"_s;
const QString TQuorvelProject::DefaultTagIdDays = u"days"_s;
const QString TQuorvelProject::DefaultCssCalendarWidth = u"160px"_s;
const QString TQuorvelProject::DefaultTextPrevMonth = u"←"_s;
const QString TQuorvelProject::DefaultTextNextMonth = u"→"_s;
const QString TQuorvelProject::DefaultTextPresentMonth = u"■"_s;

namespace {

const QString SectionTagId = u"TAG_ID"_s;
const QString SectionCss = u"CSS"_s;
const QString SectionText = u"TEXT"_s;
const QString SectionLayout = u"LAYOUT"_s;

} // namespace

TQuorvelProject::TQuorvelProject()
    : Holidays(LoadHolidaysCsv(DefaultHolidaysCsvPath()))
    , TagIdPrevMonth(DefaultTagIdPrevMonth)
    , TagIdNextMonth(DefaultTagIdNextMonth)
    , TagIdPresentMonth(DefaultTagIdPresentMonth)
    , TagIdYear(DefaultTagIdYear)
    , TagIdMonth(DefaultTagIdMonth)
    , TagIdDays(DefaultTagIdDays)
    , CssCalendarWidth(DefaultCssCalendarWidth)
    , TextPrevMonth(DefaultTextPrevMonth)
    , TextNextMonth(DefaultTextNextMonth)
    , TextPresentMonth(DefaultTextPresentMonth)
    , PageStyle(true)
{
}

void TQuorvelProject::Load(const QString &path)
{
    const TIniDocument ini = TIniDocument::FromFile(path);
    // A rule with an invalid date throws from here on: the list being read keeps what came before it.
    ReadHolidayLists(ini, CalendarHolidayListSections, Holidays, ExceptionalHolidays);

    TagIdPrevMonth = ini.ReadString(SectionTagId, u"TagIdPrevMonth"_s, DefaultTagIdPrevMonth);
    TagIdNextMonth = ini.ReadString(SectionTagId, u"TagIdNextMonth"_s, DefaultTagIdNextMonth);
    TagIdPresentMonth = ini.ReadString(SectionTagId, u"TagIdPresentMonth"_s, DefaultTagIdPresentMonth);
    TagIdYear = ini.ReadString(SectionTagId, u"TagIdYear"_s, DefaultTagIdYear);
    TagIdMonth = ini.ReadString(SectionTagId, u"TagIdMonth"_s, DefaultTagIdMonth);
    TagIdDays = ini.ReadString(SectionTagId, u"TagIdDays"_s, DefaultTagIdDays);
    CssCalendarWidth = ini.ReadString(SectionCss, u"CssCalendarWidth"_s, DefaultCssCalendarWidth);
    TextPrevMonth = ini.ReadString(SectionText, u"TextPrevMonth"_s, DefaultTextPrevMonth);
    TextNextMonth = ini.ReadString(SectionText, u"TextNextMonth"_s, DefaultTextNextMonth);
    TextPresentMonth = ini.ReadString(SectionText, u"TextPresentMonth"_s, DefaultTextPresentMonth);
    const TQuorvelLayout layout = TQuorvelLayout{ini.ReadInteger(SectionLayout, u"Months"_s, 1),
                                                 ini.ReadInteger(SectionLayout, u"WeekStart"_s, 0),
                                                 ini.ReadString(SectionLayout, u"Legend"_s, QString()),
                                                 ini.ReadInteger(SectionLayout, u"ShowNames"_s, 0) != 0}
                                      .Normalized();
    LayoutMonths = layout.Months;
    LayoutWeekStart = layout.WeekStart;
    LayoutLegend = layout.Legend;
    LayoutShowNames = layout.ShowNames;
    PageStyle = ini.ReadInteger(SectionLayout, u"PageStyle"_s, 0) != 0;
    ServerClock = ini.ReadInteger(SectionLayout, u"ServerClock"_s, 0) != 0;
    FileName = path;
}

void TQuorvelProject::Save(const QString &path)
{
    // The old file is read only to learn its encoding; nothing else of it survives.
    TIniDocument ini = TIniDocument::FromFile(path);
    ini.Clear();

    WriteHolidayList(ini, CalendarHolidayListSections.Holidays, Holidays);
    WriteHolidayList(ini, CalendarHolidayListSections.ExceptionalHolidays, ExceptionalHolidays);
    ini.WriteString(SectionTagId, u"TagIdPrevMonth"_s, TagIdPrevMonth);
    ini.WriteString(SectionTagId, u"TagIdNextMonth"_s, TagIdNextMonth);
    ini.WriteString(SectionTagId, u"TagIdPresentMonth"_s, TagIdPresentMonth);
    ini.WriteString(SectionTagId, u"TagIdYear"_s, TagIdYear);
    ini.WriteString(SectionTagId, u"TagIdMonth"_s, TagIdMonth);
    ini.WriteString(SectionTagId, u"TagIdDays"_s, TagIdDays);
    ini.WriteString(SectionCss, u"CssCalendarWidth"_s, CssCalendarWidth);
    ini.WriteString(SectionText, u"TextPrevMonth"_s, TextPrevMonth);
    ini.WriteString(SectionText, u"TextNextMonth"_s, TextNextMonth);
    ini.WriteString(SectionText, u"TextPresentMonth"_s, TextPresentMonth);
    // Only when needed, so a file without options stays byte for byte what it always was.
    if (const TQuorvelLayout layout = Layout().Normalized(); !layout.IsDefault()) {
        ini.WriteInteger(SectionLayout, u"Months"_s, layout.Months);
        ini.WriteInteger(SectionLayout, u"WeekStart"_s, layout.WeekStart);
        ini.WriteString(SectionLayout, u"Legend"_s, layout.Legend);
        ini.WriteInteger(SectionLayout, u"ShowNames"_s, layout.ShowNames ? 1 : 0);
    }
    if (PageStyle)
        ini.WriteInteger(SectionLayout, u"PageStyle"_s, 1);
    if (ServerClock)
        ini.WriteInteger(SectionLayout, u"ServerClock"_s, 1);

    ini.SaveToFile(path);
    FileName = path; // only once the file is safely written
}

TQuorvelScript MakeScriptFromProject(const TQuorvelProject &project)
{
    const auto Trim = &TStringUtility::Trim;
    return TQuorvelScript(Trim(project.TagIdPrevMonth), Trim(project.TagIdNextMonth), Trim(project.TagIdPresentMonth),
                          Trim(project.TagIdYear), Trim(project.TagIdMonth), Trim(project.TagIdDays),
                          Trim(project.CssCalendarWidth), project.TextPrevMonth, project.TextNextMonth,
                          project.TextPresentMonth, project.Holidays, project.ExceptionalHolidays, project.Layout());
}

QString CheckTagIdsMessage(const QString &tagIdPrevMonth, const QString &tagIdNextMonth,
                           const QString &tagIdPresentMonth, const QString &tagIdYear, const QString &tagIdMonth,
                           const QString &tagIdDays)
{
    const std::pair<const QString *, QString> checks[] = {
        {&tagIdPrevMonth, u"先月リンクのID"_s},
        {&tagIdNextMonth, u"翌月リンクのID"_s},
        {&tagIdPresentMonth, u"当月リンクのID"_s},
        {&tagIdYear, u"年表示のID"_s},
        {&tagIdMonth, u"月表示のID"_s},
        {&tagIdDays, u"日付表示(tbody)のID"_s},
    };
    for (const auto &[id, label] : checks) {
        if (TStringUtility::Trim(*id).isEmpty())
            return u"タグのID「"_s + label + u"」が入力されていません。"_s;
    }
    return {};
}

QString CheckTagIdsMessage(const TQuorvelProject &project)
{
    return CheckTagIdsMessage(project.TagIdPrevMonth, project.TagIdNextMonth, project.TagIdPresentMonth,
                              project.TagIdYear, project.TagIdMonth, project.TagIdDays);
}
