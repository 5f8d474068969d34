#pragma once

#include "quorvel_script.h"
#include "rules/quorvel_holiday.h"

#include <QString>

// The calendar document: two rule lists and the ten texts of the page, read from and written to a .QVL file.
class TQuorvelProject
{
public:
    // The texts of a new project, also read for a key the file lacks.
    static const QString DefaultTagIdPrevMonth;
    static const QString DefaultTagIdNextMonth;
    static const QString DefaultTagIdPresentMonth;
    static const QString DefaultTagIdYear;
    static const QString DefaultTagIdMonth;
    static const QString DefaultTagIdDays;
    static const QString DefaultCssCalendarWidth;
    static const QString DefaultTextPrevMonth;
    static const QString DefaultTextNextMonth;
    static const QString DefaultTextPresentMonth;

    // A COUNT above this is taken for a damaged file rather than an order to build that many rules.
    static constexpr int MaxRuleCount = MaxHolidayListSize;

    // Starts with the closed days of data/holidays.csv beside the program; raises EFileOpenError when that
    // file cannot be read and EDateConversionError when it names an invalid date.
    TQuorvelProject();

    // A missing file loads as an empty project. A rule with an invalid date stops the load with
    // EDateConversionError: the list being read keeps the rules before it, the texts and FileName stay.
    // A COUNT above MaxRuleCount raises EGeneralError before anything is changed.
    void Load(const QString &path);
    // Keeps the encoding of the file it replaces; raises EFileCreateError and then leaves FileName alone.
    void Save(const QString &path);

    QString FileName;
    THolidayList Holidays;
    THolidayList ExceptionalHolidays;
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
    // The page options; the LAYOUT section is written only when one differs from its default.
    int LayoutMonths = 1;
    int LayoutWeekStart = 0;
    QString LayoutLegend;
    bool LayoutShowNames = false;
    // Also in LAYOUT, each written only when set. A new project has the page for today's browsers; a file without
    // the key keeps the page it always had.
    bool PageStyle = false;
    bool ServerClock = false;
    TQuorvelLayout Layout() const
    {
        return {LayoutMonths, LayoutWeekStart, LayoutLegend, LayoutShowNames, PageStyle, ServerClock};
    }
};

// The generator as the main window builds it right after the project was opened: the IDs and the width pass
// through the edits trimmed, the link texts as they are.
TQuorvelScript MakeScriptFromProject(const TQuorvelProject &project);

// The warning shown when a tag ID is empty after trimming, naming the first such edit in the order
// previous, next, current month, year, month, days; empty when all six are set.
QString CheckTagIdsMessage(const QString &tagIdPrevMonth, const QString &tagIdNextMonth,
                           const QString &tagIdPresentMonth, const QString &tagIdYear, const QString &tagIdMonth,
                           const QString &tagIdDays);
QString CheckTagIdsMessage(const TQuorvelProject &project);
