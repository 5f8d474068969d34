#include "quorvel_script.h"

#include "core/text_utilities.h"
#include "rules/holiday_list.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

// Values are concatenated, never arg()-filled: a "%1" typed into an ID or a link text must stay as typed.

namespace {

const QString Title = u"営業日カレンダー"_s;

struct TKindsUsed
{
    bool Closed = false;
    bool NoShip = false;
    bool Short = false;
};

TKindsUsed KindsUsed(const THolidayList &closedDays)
{
    TKindsUsed used;
    for (const TQuorvelHoliday &rule : closedDays) {
        switch (rule.EffectiveKind()) {
        case TDayKind::Closed:
            used.Closed = true;
            break;
        case TDayKind::NoShip:
            used.NoShip = true;
            break;
        case TDayKind::Short:
            used.Short = true;
            break;
        }
        if (used.Closed && used.NoShip && used.Short)
            break;
    }
    return used;
}

} // namespace

TQuorvelScript::TQuorvelScript(const QString &tagIdPrevMonth, const QString &tagIdNextMonth,
                               const QString &tagIdPresentMonth, const QString &tagIdYear, const QString &tagIdMonth,
                               const QString &tagIdDays, const QString &cssCalendarWidth, const QString &textPrevMonth,
                               const QString &textNextMonth, const QString &textPresentMonth,
                               const THolidayList &holidays, const THolidayList &exceptionalHolidays,
                               const TQuorvelLayout &layout)
    : TagIdPrevMonth(tagIdPrevMonth)
    , TagIdNextMonth(tagIdNextMonth)
    , TagIdPresentMonth(tagIdPresentMonth)
    , TagIdYear(tagIdYear)
    , TagIdMonth(tagIdMonth)
    , TagIdDays(tagIdDays)
    , CssCalendarWidth(cssCalendarWidth)
    , TextPrevMonth(textPrevMonth)
    , TextNextMonth(textNextMonth)
    , TextPresentMonth(textPresentMonth)
    , Holidays(holidays)
    , ExceptionalHolidays(exceptionalHolidays)
    , Layout(layout)
{
}

TQuorvelLayout TQuorvelLayout::Normalized() const
{
    TQuorvelLayout layout = *this;
    layout.Months = std::clamp(Months, 1, MaxMonths);
    layout.WeekStart = WeekStart == 1 ? 1 : 0;
    layout.Legend = TStringUtility::RemoveLineBreaks(Legend); // the page drops them anyway
    return layout;
}

QString TQuorvelScript::MakeHolidayList(const THolidayList &list)
{
    return MakeHolidayList(list, false);
}

QString TQuorvelScript::MakeHolidayList(const THolidayList &list, bool withNames)
{
    return MakeHolidayListLiteral(list, withNames);
}

QString TQuorvelScript::MakeOptions() const
{
    const TQuorvelLayout layout = Layout.Normalized();
    if (layout.IsDefault())
        return {};
    QStringList members;
    if (layout.Months != 1)
        members.append(u"months:"_s + QString::number(layout.Months));
    if (layout.WeekStart != 0)
        members.append(u"weekStart:"_s + QString::number(layout.WeekStart));
    if (!layout.Legend.isEmpty())
        members.append(u"legend:'"_s + EscapeJs(layout.Legend) + u'\'');
    if (layout.ShowNames)
        members.append(u"names:true"_s);
    return u"options:{"_s + members.join(u',') + u'}';
}

QString TQuorvelScript::CleanCssWidth(const QString &width)
{
    QString clean;
    clean.reserve(width.size());
    for (const QChar c : width) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' ||
            u == u'%' || u == u'-')
            clean += c;
    }
    return clean;
}

QString TQuorvelScript::MakeCss() const
{
    if (Layout.PageStyle)
        return MakeModernCss();
    QStringList lines{
        u".pelmora-quorvel{text-align:center;font-weight:400;width:"_s + CleanCssWidth(CssCalendarWidth) +
            u";background-color:#FFF;font-size:10px;margin:0;padding:0;}"_s,
        u".pelmora-quorvel .calendar-link{cursor:pointer;}"_s,
        u".pelmora-quorvel .calendar-date{float:left;}"_s,
        u".pelmora-quorvel .calendar-navi{float:right;}"_s,
        u".pelmora-quorvel thead{color:#333;}"_s,
        u".pelmora-quorvel tbody{border-bottom:solid 1px #CCC;}"_s,
        u".pelmora-quorvel td{border-bottom:solid 1px #CCC;font-family:\"Myriad Pro\",Verdana,Arial, Helvetica, "
        "sans-serif;padding:5px;}"_s,
        u".pelmora-quorvel .today{font-weight:700;text-decoration:underline;}"_s,
        u".pelmora-quorvel .holiday{color:red;background-color:#FCC;}"_s,
    };
    // Only where the closed days use them, so that other pages stay as they were. Both read at 4.5:1 or more.
    const TKindsUsed used = KindsUsed(Holidays);
    if (used.NoShip)
        lines.append(u".pelmora-quorvel .noship{color:#8A4B00;background-color:#FFE8B0;}"_s);
    if (used.Short)
        lines.append(u".pelmora-quorvel .short{color:#0B5394;background-color:#D6E8FA;}"_s);
    if (Layout.Normalized().Months != 1) {
        // Side by side where the width allows, one under the other where it does not.
        lines.append(u".pelmora-quorvel-months{display:flex;flex-wrap:wrap;align-items:flex-start;}"_s);
        lines.append(u".pelmora-quorvel-months .pelmora-quorvel{margin:0 8px 8px 0;}"_s);
    }
    return lines.join(u"\r\n"_s);
}

QString TQuorvelScript::MakeModernCss() const
{
    const TQuorvelLayout layout = Layout.Normalized();
    const QString width = CleanCssWidth(CssCalendarWidth);
    const TKindsUsed used = KindsUsed(Holidays);
    // The header row has no classes: its weekend cells are found by their place in the week.
    const QString sunday = layout.WeekStart == 1 ? u"7"_s : u"1"_s;
    const QString saturday = layout.WeekStart == 1 ? u"6"_s : u"7"_s;
    const QString sundayHead = u".pelmora-quorvel thead tr+tr td:nth-child("_s + sunday + u')';
    const QString saturdayHead = u".pelmora-quorvel thead tr+tr td:nth-child("_s + saturday + u')';
    // Every pair of text and background below reads at 4.5:1 or more, the kinds' colours after the weekend's
    // so that a closed Sunday shows as closed.
    QStringList lines{
        u":root{color-scheme:light dark;}"_s,
        // The project's width is the most a month takes; a narrow screen gets less.
        u".pelmora-quorvel{width:"_s + width +
            u";max-width:100%;box-sizing:border-box;table-layout:fixed;border-collapse:collapse;margin:0;padding:0;"
            "text-align:center;font-weight:400;font-size:14px;font-size:max(14px,.875rem);line-height:1.5;"
            "font-family:system-ui,-apple-system,\"Hiragino Sans\",\"Noto Sans JP\",Meiryo,sans-serif;"
            "color:#1F1F1F;background-color:#FFF;}"_s,
        u".pelmora-quorvel td{padding:4px 0;border-bottom:1px solid #D0D0D0;}"_s,
        u".pelmora-quorvel thead tr:first-child td{padding:4px;border-bottom:0;}"_s,
        u".pelmora-quorvel thead tr+tr td{color:#444;}"_s,
        u".pelmora-quorvel .calendar-date{float:left;font-weight:700;line-height:32px;}"_s,
        u".pelmora-quorvel .calendar-navi{float:right;white-space:nowrap;}"_s,
        u".pelmora-quorvel .calendar-link{display:inline-block;box-sizing:border-box;min-width:32px;height:32px;"
        "margin-left:4px;padding:0 6px;line-height:30px;border:1px solid #767676;border-radius:6px;"
        "color:#1F1F1F;background-color:#F2F2F2;cursor:pointer;user-select:none;}"_s,
        u".pelmora-quorvel .calendar-link:hover{background-color:#E0E0E0;}"_s,
        u".pelmora-quorvel .calendar-link:focus{outline:3px solid #1A5FB4;outline-offset:2px;}"_s,
        u".pelmora-quorvel .calendar-link:focus:not(:focus-visible){outline:none;}"_s,
        u".pelmora-quorvel .sun,"_s + sundayHead + u"{color:#B3001B;}"_s,
        u".pelmora-quorvel .sat,"_s + saturdayHead + u"{color:#1A56B0;}"_s,
        u".pelmora-quorvel .holiday{color:#9E0000;background-color:#FDE0E0;}"_s,
    };
    if (used.NoShip)
        lines.append(u".pelmora-quorvel .noship{color:#7A4100;background-color:#FFE8B0;}"_s);
    if (used.Short)
        lines.append(u".pelmora-quorvel .short{color:#0B4F8C;background-color:#D6E8FA;}"_s);
    lines.append(u".pelmora-quorvel .today{font-weight:700;text-decoration:underline;"
                 "box-shadow:inset 0 0 0 2px currentColor;}"_s);
    lines.append(u".pelmora-quorvel.calendar-legend{display:block;margin-top:8px;padding:4px;text-align:left;}"_s);
    if (layout.Months != 1) {
        // Side by side where the width allows, one under the other where it does not; the legend as wide as a
        // row of them all. The group itself is left as wide as its parent, so that a percentage means the same
        // for a month as for the legend.
        const QString all = u"max-width:calc("_s + QString::number(layout.Months) + u"*"_s + width + u" + "_s +
                            QString::number((layout.Months - 1) * 8) + u"px);"_s;
        lines.append(u".pelmora-quorvel-months{display:flex;flex-wrap:wrap;align-items:flex-start;gap:8px;}"_s);
        lines.append(u".pelmora-quorvel-months .pelmora-quorvel{flex:0 0 auto;}"_s);
        lines.append(u".pelmora-quorvel-months+.calendar-legend{width:auto;"_s + all + u'}');
    }
    QString dark = u"@media (prefers-color-scheme: dark){"
                   ".pelmora-quorvel{color:#E8E8E8;background-color:#1B1B1B;}"
                   ".pelmora-quorvel td{border-bottom-color:#555;}"
                   ".pelmora-quorvel thead tr+tr td{color:#C8C8C8;}"
                   ".pelmora-quorvel .calendar-link{color:#E8E8E8;background-color:#2A2A2A;border-color:#8A8A8A;}"
                   ".pelmora-quorvel .calendar-link:hover{background-color:#3A3A3A;}"
                   ".pelmora-quorvel .calendar-link:focus{outline-color:#8AB4F8;}"
                   ".pelmora-quorvel .sun,"_s +
                   sundayHead + u"{color:#FF9C9C;}.pelmora-quorvel .sat,"_s + saturdayHead +
                   u"{color:#9CC3FF;}.pelmora-quorvel .holiday{color:#FFD0D0;background-color:#5C1A1A;}"_s;
    if (used.NoShip)
        dark += u".pelmora-quorvel .noship{color:#FFE1A8;background-color:#4D3300;}"_s;
    if (used.Short)
        dark += u".pelmora-quorvel .short{color:#CFE5FF;background-color:#123A5E;}"_s;
    lines.append(dark + u'}');
    lines.append(u"@media print{.pelmora-quorvel .calendar-navi,.pelmora-quorvel .calendar-link{display:none;}"
                 ".pelmora-quorvel,.pelmora-quorvel *{-webkit-print-color-adjust:exact;print-color-adjust:exact;}}"_s);
    return lines.join(u"\r\n"_s);
}

QString TQuorvelScript::MakeKindLegend(const THolidayList &closedDays)
{
    const TKindsUsed used = KindsUsed(closedDays);
    QStringList items;
    const auto item = [&](bool wanted, const QString &cssClass, const QString &text) {
        // The swatch is colour only; the word says it.
        if (wanted)
            items.append(u"<span class=\""_s + cssClass + u"\" aria-hidden=\"true\">■</span>"_s + text);
    };
    item(used.Closed, u"holiday"_s, u"休業日"_s);
    item(used.NoShip, u"noship"_s, u"発送休み"_s);
    item(used.Short, u"short"_s, u"短縮営業"_s);
    const QString status = u"<span class=\"pelmora-status\"></span>"_s;
    return items.isEmpty() ? status : items.join(u' ') + u"<br>"_s + status;
}

QString TQuorvelScript::MakeTable() const
{
    const auto link = [](const QString &id, const QString &title, const QString &text) {
        return u"<span id=\""_s + EscapeHtmlAttribute(id) + u"\" class=\"calendar-link\" title=\""_s + title +
               u"\">"_s + text + u"</span>"_s;
    };
    const TQuorvelLayout layout = Layout.Normalized();
    const QString weekdays = layout.WeekStart == 1
                                 ? u"<td>月</td><td>火</td><td>水</td><td>木</td><td>金</td><td>土</td><td>日</td>"_s
                                 : u"<td>日</td><td>月</td><td>火</td><td>水</td><td>木</td><td>金</td><td>土</td>"_s;
    // The script copies this table for the further months; only it gives their elements IDs of their own.
    const QString table =
        u"<table class=\"pelmora-quorvel\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><thead><tr>"
        "<td colspan=\"7\"><div class=\"calendar-date\"><span id=\""_s +
        EscapeHtmlAttribute(TagIdYear) + u"\"></span>年<span id=\""_s + EscapeHtmlAttribute(TagIdMonth) +
        u"\"></span>月</div><div class=\"calendar-navi\">"_s + link(TagIdPrevMonth, u"前月"_s, TextPrevMonth) +
        link(TagIdPresentMonth, u"当月"_s, TextPresentMonth) + link(TagIdNextMonth, u"翌月"_s, TextNextMonth) +
        u"</div></td></tr><tr>"_s + weekdays + u"</tr></thead><tbody id=\""_s + EscapeHtmlAttribute(TagIdDays) +
        u"\"><tr><td colspan=\"7\">JavaScriptが無効です。</td></tr></tbody></table>"_s;
    if (layout.Months == 1)
        return table;
    return u"<div class=\"pelmora-quorvel-months\">"_s + table + u"</div>"_s;
}

QString TQuorvelScript::MakeScriptCall() const
{
    const bool names = Layout.ShowNames;
    const QString options = MakeOptions();
    const QString call = u"PELMORA.Quorvel({html:{"_s + MakeJsPair(u"prevmonth"_s, TagIdPrevMonth) + u',' +
                         MakeJsPair(u"nextmonth"_s, TagIdNextMonth) + u',' +
                         MakeJsPair(u"presentmonth"_s, TagIdPresentMonth) + u',' + MakeJsPair(u"year"_s, TagIdYear) +
                         u',' + MakeJsPair(u"month"_s, TagIdMonth) + u',' + MakeJsPair(u"days"_s, TagIdDays) +
                         u"},holidays:["_s +
                         MakeHolidayList(Holidays, names) + u"],exceptions:["_s +
                         MakeHolidayList(ExceptionalHolidays, names) + u"]"_s +
                         (options.isEmpty() ? QString() : u","_s + options) +
                         (Layout.ServerClock ? u",clock:'server'"_s : QString()) + u"}).run();"_s;
    return u"<script type=\"text/javascript\">\r\n"_s + call + u"\r\n</script>\r\n"_s;
}

QString TQuorvelScript::MakeHtmlTag(int encodingIndex) const
{
    const QString head = Layout.PageStyle
                             ? MakeModernHead(encodingIndex, Title)
                             : u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s +
                                   GetEncodingName(encodingIndex) +
                                   u"\"><meta http-equiv=\"Content-Language\" content=\"ja\">"_s;
    return JoinItems({
        head,
        u"<style type=\"text/css\">"_s,
        MakeCss(),
        u"</style>"_s,
        u"<script type=\"text/javascript\" src=\"pelmora.js\"></script>"_s,
        u"</head><body>"_s,
        MakeTable(),
        MakeScriptCall(),
        u"</body></html>"_s,
    });
}

QString TQuorvelScript::MakePreviewPage(const QString &previewScript) const
{
    // The common script, and the window's own after it, which builds on it.
    QStringList scripts{u"<script type=\"text/javascript\">"_s, LoadCommonScript(), u"</script>"_s};
    if (!previewScript.isEmpty())
        scripts += {u"<script type=\"text/javascript\">"_s, previewScript, u"</script>"_s};
    if (Layout.PageStyle) {
        // The style sheet in the head, where a page for today's browsers has it.
        return JoinItems(QStringList{MakeModernHead(PreviewEncodingIndex, Title)} + scripts +
                         QStringList{
                             u"<style type=\"text/css\">"_s,
                             MakeCss(),
                             u"</style>"_s,
                             u"</head><body>"_s,
                             MakeTable(),
                             MakeScriptCall(),
                             u"</body></html>"_s,
                         });
    }
    return JoinItems(QStringList{u"<html><head>"_s} + scripts +
                     QStringList{
                         u"</head><body>"_s,
                         u"<style type=\"text/css\">"_s,
                         MakeCss(),
                         u"</style>"_s,
                         MakeTable(),
                         MakeScriptCall(),
                         u"</body></html>"_s,
                     });
}
