#include "rules/day_status.h"

#include "rules/national_holidays.h"

#include <algorithm>
#include <utility>

void TDayMatcher::TBucket::Add(const TQuorvelHoliday &rule, qsizetype at, bool withKind)
{
    const TDayKind kind = withKind ? rule.EffectiveKind() : TDayKind::Closed;
    // The enum's order is the precedence: a smaller value wins.
    Kind = Any ? std::min(Kind, kind) : kind;
    if (kind == TDayKind::Short) {
        const QTime until(rule.Until.hour(), rule.Until.minute());
        if (!Until.isValid() || until < Until)
            Until = until;
    }
    if (Name.isEmpty() && !rule.Comment.isEmpty()) {
        Name = rule.Comment;
        NameAt = at;
    }
    Any = true;
}

void TDayMatcher::TIndex::Add(const TQuorvelHoliday &rule, qsizetype at, bool withKind)
{
    if (rule.IsNational()) {
        National.Add(rule, at, withKind);
    } else if (rule.IsSpecificDate()) {
        const QDate date(rule.Year, rule.Month, rule.Day);
        if (date.isValid())
            Dates[date.toJulianDay()].Add(rule, at, withKind);
    } else if (rule.IsEveryYear()) {
        if (rule.Month >= 1 && rule.Month <= 12 && rule.Day >= 1 && rule.Day <= 31)
            EveryYear[rule.Month * 32 + rule.Day].Add(rule, at, withKind);
    } else if (rule.DayOfWeek >= 0 && rule.DayOfWeek <= 6) {
        // A week out of range leaves a rule of every week, as the page reads it.
        if (rule.WeekOfMonth >= 1 && rule.WeekOfMonth <= 5)
            NthWeekday[rule.DayOfWeek * 6 + rule.WeekOfMonth].Add(rule, at, withKind);
        else
            Weekday[rule.DayOfWeek].Add(rule, at, withKind);
    }
}

TDayMatcher::TDayMatcher(const THolidayList &closedDays, const THolidayList &openDays)
{
    for (qsizetype i = 0; i < closedDays.size(); ++i)
        m_closed.Add(closedDays.at(i), i, true);
    for (qsizetype i = 0; i < openDays.size(); ++i)
        m_open.Add(openDays.at(i), i, false);
}

const QHash<int, QString> &TDayMatcher::NationalHolidaysOf(int year) const
{
    const auto found = m_nationalYears.find(year);
    if (found != m_nationalYears.end())
        return found->second;
    QHash<int, QString> &days = m_nationalYears[year];
    if (TNationalHolidays::IsCoveredYear(year)) {
        for (const TNationalHoliday &holiday : TNationalHolidays::NationalHolidays(year))
            days.insert(holiday.date.dayOfYear(), holiday.name);
    }
    return days;
}

TDayMatcher::TMatches TDayMatcher::Match(const TIndex &index, const QDate &date) const
{
    TMatches matches;
    const auto add = [&](const TBucket *bucket) {
        if (bucket && bucket->Any)
            matches.Buckets[matches.Count++] = bucket;
    };
    if (index.National.Any) {
        const QHash<int, QString> &holidays = NationalHolidaysOf(date.year());
        const auto holiday = holidays.constFind(date.dayOfYear());
        if (holiday != holidays.constEnd()) {
            add(&index.National);
            matches.NationalName = *holiday;
        }
    }
    if (!index.Dates.isEmpty()) {
        const auto dated = index.Dates.constFind(date.toJulianDay());
        if (dated != index.Dates.constEnd())
            add(&*dated);
    }
    add(&index.EveryYear[date.month() * 32 + date.day()]);
    const int dayOfWeek = date.dayOfWeek() % 7;
    add(&index.NthWeekday[dayOfWeek * 6 + (date.day() - 1) / 7 + 1]);
    if (date.day() + 7 > date.daysInMonth() && (date.day() - 1) / 7 + 1 != 5) {
        const TBucket &fourth = index.NthWeekday[dayOfWeek * 6 + 4];
        const TBucket &last = index.NthWeekday[dayOfWeek * 6 + 5];
        add(&last);
        // Both the fourth and the last, of one rank: the earlier rule names the day, as a walk over the list finds.
        if (fourth.Any && last.Any && last.NameAt >= 0 && (fourth.NameAt < 0 || last.NameAt < fourth.NameAt))
            std::swap(matches.Buckets[matches.Count - 2], matches.Buckets[matches.Count - 1]);
    }
    add(&index.Weekday[dayOfWeek]);
    return matches;
}

TDayStatus TDayMatcher::StatusOf(const QDate &date) const
{
    TDayStatus status;
    if (!date.isValid())
        return status;
    const auto nameOf = [](const TMatches &matches) {
        for (int i = 0; i < matches.Count; ++i) {
            const QString &name = i == 0 && !matches.NationalName.isEmpty() ? matches.NationalName
                                                                            : matches.Buckets[i]->Name;
            if (!name.isEmpty())
                return name;
        }
        return QString();
    };
    const TMatches closing = Match(m_closed, date);
    if (closing.Count == 0)
        return status;
    const TMatches opening = Match(m_open, date);
    if (opening.Count > 0) {
        status.Name = nameOf(opening);
        return status;
    }
    status.Closed = true;
    status.Kind = TDayKind::Short;
    for (int i = 0; i < closing.Count; ++i) {
        const TBucket &bucket = *closing.Buckets[i];
        status.Kind = std::min(status.Kind, bucket.Kind);
        if (bucket.Until.isValid() && (!status.Until.isValid() || bucket.Until < status.Until))
            status.Until = bucket.Until;
    }
    if (status.Kind != TDayKind::Short)
        status.Until = QTime();
    status.Name = nameOf(closing);
    return status;
}

TDayStatus DayStatusOf(const QDate &date, const THolidayList &closedDays, const THolidayList &openDays)
{
    return TDayMatcher(closedDays, openDays).StatusOf(date);
}
