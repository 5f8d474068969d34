#pragma once

#include "core/script_base.h"
#include "rules/quorvel_holiday.h"

#include <QString>

// The page options beyond the calendar of one month. All at their defaults, the page is byte for byte the one
// without options. PageStyle and ServerClock are no members of the call's options, and IsDefault does not
// look at them.
struct TQuorvelLayout
{
    static constexpr int MaxMonths = 12;

    int Months = 1;       // consecutive months shown, from the current one
    int WeekStart = 0;    // the first column: 0 Sunday, 1 Monday
    QString Legend;       // HTML shown under the calendars
    bool ShowNames = false; // the rules' comments reach the page as the days' names
    bool PageStyle{};       // a page for today's browsers, with its own style sheet
    bool ServerClock{};     // the page tells the days by the clock of the server it comes from

    bool IsDefault() const { return Months == 1 && WeekStart == 0 && Legend.isEmpty() && !ShowNames; }
    // Months within 1..MaxMonths, WeekStart 0 or 1 and the legend on one line, as the page is written.
    TQuorvelLayout Normalized() const;

    friend bool operator==(const TQuorvelLayout &, const TQuorvelLayout &) = default;
};

// The calendar page: a style sheet, the table skeleton and one call PELMORA.Quorvel({...}).run(). A value
// object, built anew for every preview and tag request; it keeps copies of the rule lists, so later edits of
// the project do not reach it.
class TQuorvelScript final : public TPelmoraBase
{
public:
    TQuorvelScript(const QString &tagIdPrevMonth, const QString &tagIdNextMonth, const QString &tagIdPresentMonth,
                   const QString &tagIdYear, const QString &tagIdMonth, const QString &tagIdDays,
                   const QString &cssCalendarWidth, const QString &textPrevMonth, const QString &textNextMonth,
                   const QString &textPresentMonth, const THolidayList &holidays,
                   const THolidayList &exceptionalHolidays, const TQuorvelLayout &layout = {});
    TQuorvelScript(const TQuorvelScript &) = default;
    TQuorvelScript &operator=(const TQuorvelScript &) = default;
    ~TQuorvelScript() = default;

    // The literals joined by ","; a single space for an empty list.
    static QString MakeHolidayList(const THolidayList &list);
    // The same with each comment as the literal's name (an empty comment adds none).
    static QString MakeHolidayList(const THolidayList &list, bool withNames);
    // The options member of the call, without its leading comma; empty when all options are at their defaults.
    QString MakeOptions() const;
    // The width as the style sheet takes it: ASCII letters, digits, ".", "%" and "-" only, so that no text of a
    // project can end the rule or the style element.
    static QString CleanCssWidth(const QString &width);
    // Nine lines, no line break after the last; one more for each of 発送休み and 短縮営業 that the closed days
    // use, two more for a page of several months. With PageStyle the sheet for today's browsers instead.
    QString MakeCss() const;
    // The legend for the kinds of day that closedDays use, a swatch and its word each, then the element in which
    // the page states today's status. One line.
    static QString MakeKindLegend(const THolidayList &closedDays);
    // One line.
    QString MakeTable() const;
    // Three lines, each ending in CR LF.
    QString MakeScriptCall() const;
    QString MakeHtmlTag(int encodingIndex) const override;
    // Raises EFileOpenError when the common script cannot be read. A previewScript goes in a script element of
    // its own right after the common script; without one the page is that of every earlier preview.
    QString MakePreviewPage(const QString &previewScript = {}) const;

    // Stored exactly as passed: not trimmed, not escaped.
    QString TagIdPrevMonth;
    QString TagIdNextMonth;
    QString TagIdPresentMonth;
    QString TagIdYear;
    QString TagIdMonth;
    QString TagIdDays;
    QString CssCalendarWidth;
    QString TextPrevMonth;
    QString TextNextMonth;
    QString TextPresentMonth;
    THolidayList Holidays;
    THolidayList ExceptionalHolidays;
    TQuorvelLayout Layout;

private:
    QString MakeModernCss() const;
};
