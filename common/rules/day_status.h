#pragma once

#include "rules/quorvel_holiday.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>

#include <array>
#include <map>

// What the rules make of one day, as the page script sees it.
struct TDayStatus
{
    // A closed-day rule of any kind takes the day and no exception opens it again; Kind then says what the day
    // is. Kind is Closed and Until invalid on an open day.
    bool Closed = false;
    // Of several rules on the day, 休業日 over 発送休み over 短縮営業.
    TDayKind Kind = TDayKind::Closed;
    // The earliest end of the short rules on the day, when Kind is Short; invalid otherwise.
    QTime Until;
    // The holiday's own name for a national holiday, else the comment of the most specific named rule that
    // matches (a date, every year, the n-th weekday, a weekday); from the exceptions when one opens the day,
    // empty when no closed-day rule matches.
    QString Name;

    friend bool operator==(const TDayStatus &, const TDayStatus &) = default;
};

// The rules indexed once, so that a day costs the rules that match it, not the length of the lists. Holds copies
// of what it needs; the lists may change afterwards.
class TDayMatcher
{
public:
    TDayMatcher(const THolidayList &closedDays, const THolidayList &openDays);

    TDayStatus StatusOf(const QDate &date) const;

private:
    // Everything the rules of one place in the index say about a day they match.
    struct TBucket
    {
        bool Any = false;
        TDayKind Kind = TDayKind::Short; // the strongest of the bucket's rules
        QTime Until;                     // the earliest of its short rules
        QString Name;                    // the first comment that is not empty
        qsizetype NameAt = -1;           // the place of its rule in the list

        void Add(const TQuorvelHoliday &rule, qsizetype at, bool withKind);
    };
    // Date, every year, n-th weekday (weeks 1 to 5), weekday; the national rule apart.
    struct TIndex
    {
        QHash<qint64, TBucket> Dates;
        std::array<TBucket, 13 * 32> EveryYear;
        std::array<TBucket, 7 * 6> NthWeekday;
        std::array<TBucket, 7> Weekday;
        TBucket National;

        void Add(const TQuorvelHoliday &rule, qsizetype at, bool withKind);
    };

    // The buckets that match a day, the national one (named by its holiday) first, then from the most specific
    // on; a last weekday may also be the fourth.
    struct TMatches
    {
        std::array<const TBucket *, 6> Buckets{};
        int Count = 0;
        QString NationalName;
    };
    TMatches Match(const TIndex &index, const QDate &date) const;
    // The national holidays of a year (none outside the years computed), by day of the year.
    const QHash<int, QString> &NationalHolidaysOf(int year) const;

    TIndex m_closed;
    TIndex m_open;
    mutable std::map<int, QHash<int, QString>> m_nationalYears;
};

// One day without keeping an index: for a few days. Many days go through one TDayMatcher.
TDayStatus DayStatusOf(const QDate &date, const THolidayList &closedDays, const THolidayList &openDays);
