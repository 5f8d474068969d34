#pragma once

#include "rules/quorvel_holiday.h"

#include <QDate>
#include <QList>
#include <QString>

// Japan's national holidays as the Act on National Holidays has given them since it took effect on 20 July 1948:
// each holiday in the years it stood in the law, the Happy Monday days from 2000 and 2003, the one-off holidays
// of the special laws (the imperial ceremonies, the moves of 2020 and 2021), 振替休日 from April 1973 (the next
// day until 2006, the next day that is no holiday since 2007) and 国民の休日 from December 1985.
//
// The equinox days are fixed officially each February for the next year from astronomical observation; the
// formula gives the days published so far and the astronomical dates, but it is an approximation that is only
// trusted up to 2099, so later years are refused.

struct TNationalHoliday
{
    QDate date;
    QString name;
    bool fixedDate = false; // the law gives this holiday a month and day of its own in this year

    friend bool operator==(const TNationalHoliday &, const TNationalHoliday &) = default;
};

class TNationalHolidays
{
public:
    static constexpr int FirstYear = 1948;
    static constexpr int LastYear = 2099;
    // From here on the fixed days are those of the law as it stands, so every-year rules describe them.
    static constexpr int CurrentLawFirstYear = 2022;

    static bool IsCoveredYear(int year) { return year >= FirstYear && year <= LastYear; }

    // Day of March and of September. Raises EGeneralError for a year that is not covered.
    static int VernalEquinoxDay(int year);
    static int AutumnalEquinoxDay(int year);

    // Every holiday of the year in date order, substitute and citizens' holidays included (1948 from 20 July
    // on). Raises EGeneralError for a year that is not covered.
    static QList<TNationalHoliday> NationalHolidays(int year);
    // The same for firstYear..lastYear, in date order. Raises EGeneralError when the range is empty or not
    // covered.
    static QList<TNationalHoliday> NationalHolidays(int firstYear, int lastYear);

    // The holidays of firstYear..lastYear that closedDays does not hold on their date, in date order. A date is
    // held by a specific-date rule of that date or an every-year rule of its month and day; an every-week rule
    // does not count, since the holiday's own rule is what carries its name to the page and outlives a change
    // of the weekly closing. A national rule holds them all. Raises EGeneralError as NationalHolidays does.
    static QList<TNationalHoliday> MissingHolidays(const THolidayList &closedDays, int firstYear, int lastYear);
    // The last year from fromYear on up to which closedDays holds every holiday: fromYear - 1 when fromYear
    // itself lacks one, LastYear when none is missing. Raises EGeneralError unless fromYear is covered.
    static int LastYearHeld(const THolidayList &closedDays, int fromYear);

    // The closed-day CSV text, each line ending in CR LF: every Saturday and Sunday, the fixed-date holidays as
    // every-year rules, then the other holidays of firstYear..lastYear as specific dates. Raises EGeneralError
    // when the range is empty or not within CurrentLawFirstYear..LastYear.
    static QString MakeHolidaysCsv(int firstYear, int lastYear);
};
