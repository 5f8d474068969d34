#pragma once

#include <QDate>
#include <QList>
#include <QString>

// Japan's national holidays by the Act on National Holidays as it stands since 2020 (天皇誕生日 on 23 February,
// スポーツの日 in October), with 振替休日 and 国民の休日. Only the regular law is covered: the special laws that
// moved holidays in 2019 (the enthronement) and in 2020 and 2021 (the Olympic Games) are not, and the equinox
// approximation holds up to 2099, so years outside FirstYear..LastYear are refused.
//
// The equinox days are fixed officially each February for the next year from astronomical observation; the
// formula gives the same days for the covered years, but a published list wins if they ever differ.

struct TNationalHoliday
{
    QDate date;
    QString name;
    bool fixedDate = false; // the same month and day every year

    friend bool operator==(const TNationalHoliday &, const TNationalHoliday &) = default;
};

class THolidayCalendar
{
public:
    static constexpr int FirstYear = 2022;
    static constexpr int LastYear = 2099;

    static bool IsCoveredYear(int year) { return year >= FirstYear && year <= LastYear; }

    // Day of March and of September. Raises EGeneralError for a year that is not covered.
    static int VernalEquinoxDay(int year);
    static int AutumnalEquinoxDay(int year);

    // Every holiday of the year in date order, substitute and citizens' holidays included. Raises EGeneralError
    // for a year that is not covered.
    static QList<TNationalHoliday> NationalHolidays(int year);

    // The closed-day CSV text, each line ending in CR LF: every Saturday and Sunday, the fixed-date holidays as
    // every-year rules, then the other holidays of firstYear..lastYear as specific dates. Raises EGeneralError
    // when the range is empty or not covered.
    static QString MakeHolidaysCsv(int firstYear, int lastYear);
};
