#pragma once

#include "quorvel_holiday.h"
#include "script_base.h"

#include <QString>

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
                   const THolidayList &exceptionalHolidays);
    TQuorvelScript(const TQuorvelScript &) = default;
    TQuorvelScript &operator=(const TQuorvelScript &) = default;
    ~TQuorvelScript() = default;

    // The literals joined by ","; a single space for an empty list.
    static QString MakeHolidayList(const THolidayList &list);
    // Nine lines, no line break after the last.
    QString MakeCss() const;
    // One line.
    QString MakeTable() const;
    // Three lines, each ending in CR LF.
    QString MakeScriptCall() const;
    QString MakeHtmlTag(int encodingIndex) const override;
    // Raises EFileOpenError when the common script cannot be read.
    QString MakePreviewPage() const;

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
};
