#include "rules/national_holidays.h"

#include "core/comma_text.h"
#include "core/pelmora_error.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The law took effect on this day; the holidays of 1948 before it were still those of the old calendar.
const QDate LawStart(1948, 7, 20);
// 振替休日 from the amendment of 12 April 1973 on, 国民の休日 from that of 27 December 1985 on.
const QDate SubstituteStart(1973, 4, 12);
const QDate CitizensStart(1985, 12, 27);
// Until 2006 a Sunday holiday gave the next day only; since 2007 the next day that is no holiday.
constexpr int NearestFreeDayFrom = 2007;

struct TFixedHoliday
{
    int month;
    int day;
    QString name;
};

// The fixed days of the law as it stands (CurrentLawFirstYear on), written as every-year rules.
const QList<TFixedHoliday> &CurrentFixedHolidays()
{
    static const QList<TFixedHoliday> holidays = {
        {1, 1, u"元日"_s},       {2, 11, u"建国記念の日"_s},  {2, 23, u"天皇誕生日"_s}, {4, 29, u"昭和の日"_s},
        {5, 3, u"憲法記念日"_s}, {5, 4, u"みどりの日"_s},     {5, 5, u"こどもの日"_s},  {8, 11, u"山の日"_s},
        {11, 3, u"文化の日"_s},  {11, 23, u"勤労感謝の日"_s},
    };
    return holidays;
}

// The holidays the special laws made once; those of 2019 count as national holidays for the rest days.
const QList<TNationalHoliday> &OneOffHolidays()
{
    static const QList<TNationalHoliday> holidays = {
        {QDate(1959, 4, 10), u"皇太子明仁親王の結婚の儀"_s},
        {QDate(1989, 2, 24), u"昭和天皇の大喪の礼"_s},
        {QDate(1990, 11, 12), u"即位礼正殿の儀"_s},
        {QDate(1993, 6, 9), u"皇太子徳仁親王の結婚の儀"_s},
        {QDate(2019, 5, 1), u"天皇の即位の日"_s},
        {QDate(2019, 10, 22), u"即位礼正殿の儀の行われる日"_s},
    };
    return holidays;
}

void RequireCoveredYear(int year)
{
    if (!TNationalHolidays::IsCoveredYear(year)) {
        throw EGeneralError(u"%1年の祝日は求められません。祝日は%2年から%3年までの間で求められます。"_s.arg(year)
                                .arg(TNationalHolidays::FirstYear)
                                .arg(TNationalHolidays::LastYear));
    }
}

void RequireRange(int firstYear, int lastYear)
{
    RequireCoveredYear(firstYear);
    RequireCoveredYear(lastYear);
    if (firstYear > lastYear)
        throw EGeneralError(u"最初の年 (%1年) が最後の年 (%2年) より後になっています。"_s.arg(firstYear).arg(lastYear));
}

int FloorDiv(int a, int b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// floor(base + 0.242194 * (Y - 1980) - floor((Y - 1980) / 4)) in millionths, so no rounding of binary fractions
// can move a day. The constants change at 1980, where the tables of the formula change.
int EquinoxDay(int year, int baseBefore1980, int baseFrom1980)
{
    RequireCoveredYear(year);
    const int n = year - 1980;
    return FloorDiv((year < 1980 ? baseBefore1980 : baseFrom1980) + 242194 * n, 1000000) - FloorDiv(n, 4);
}

// The n-th Monday of the month (Happy Monday holidays).
QDate NthMonday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    const int toMonday = (Qt::Monday - first.dayOfWeek() + 7) % 7;
    return first.addDays(toMonday + 7 * (n - 1));
}

bool Contains(const QList<TNationalHoliday> &holidays, QDate date)
{
    return std::any_of(holidays.cbegin(), holidays.cend(),
                       [date](const TNationalHoliday &holiday) { return holiday.date == date; });
}

void SortByDate(QList<TNationalHoliday> &holidays)
{
    std::stable_sort(holidays.begin(), holidays.end(),
                     [](const TNationalHoliday &a, const TNationalHoliday &b) { return a.date < b.date; });
}

// The holidays the law names ("国民の祝日") in one year, each in the form it had that year.
QList<TNationalHoliday> NamedHolidays(int year)
{
    QList<TNationalHoliday> holidays;
    const auto fixed = [&](int month, int day, const QString &name) {
        holidays.append({QDate(year, month, day), name, true});
    };
    const auto moving = [&](QDate date, const QString &name) { holidays.append({date, name, false}); };

    fixed(1, 1, u"元日"_s);
    if (year < 2000)
        fixed(1, 15, u"成人の日"_s);
    else
        moving(NthMonday(year, 1, 2), u"成人の日"_s);
    if (year >= 1967)
        fixed(2, 11, u"建国記念の日"_s);
    if (year >= 2020)
        fixed(2, 23, u"天皇誕生日"_s);
    moving(QDate(year, 3, TNationalHolidays::VernalEquinoxDay(year)), u"春分の日"_s);
    if (year <= 1988)
        fixed(4, 29, u"天皇誕生日"_s);
    else if (year <= 2006)
        fixed(4, 29, u"みどりの日"_s);
    else
        fixed(4, 29, u"昭和の日"_s);
    fixed(5, 3, u"憲法記念日"_s);
    if (year >= 2007)
        fixed(5, 4, u"みどりの日"_s);
    fixed(5, 5, u"こどもの日"_s);

    // 2020 and 2021 moved three holidays to the days of the Olympic Games.
    if (year == 2020 || year == 2021) {
        const int shift = year == 2020 ? 0 : -1;
        moving(QDate(year, 7, 23 + shift), u"海の日"_s);
        moving(QDate(year, 7, 24 + shift), u"スポーツの日"_s);
        moving(year == 2020 ? QDate(2020, 8, 10) : QDate(2021, 8, 8), u"山の日"_s);
    } else {
        if (year >= 1996 && year <= 2002)
            fixed(7, 20, u"海の日"_s);
        else if (year >= 2003)
            moving(NthMonday(year, 7, 3), u"海の日"_s);
        if (year >= 2016)
            fixed(8, 11, u"山の日"_s);
        if (year >= 1966 && year <= 1999)
            fixed(10, 10, u"体育の日"_s);
        else if (year >= 2000 && year <= 2019)
            moving(NthMonday(year, 10, 2), u"体育の日"_s);
        else if (year >= 2022)
            moving(NthMonday(year, 10, 2), u"スポーツの日"_s);
    }
    if (year >= 1966 && year <= 2002)
        fixed(9, 15, u"敬老の日"_s);
    else if (year >= 2003)
        moving(NthMonday(year, 9, 3), u"敬老の日"_s);
    moving(QDate(year, 9, TNationalHolidays::AutumnalEquinoxDay(year)), u"秋分の日"_s);
    fixed(11, 3, u"文化の日"_s);
    fixed(11, 23, u"勤労感謝の日"_s);
    if (year >= 1989 && year <= 2018)
        fixed(12, 23, u"天皇誕生日"_s);
    for (const TNationalHoliday &oneOff : OneOffHolidays()) {
        if (oneOff.date.year() == year)
            holidays.append(oneOff);
    }

    holidays.removeIf([](const TNationalHoliday &holiday) { return holiday.date < LawStart; });
    SortByDate(holidays);
    return holidays;
}

QString CsvLine(const QStringList &fields)
{
    return TCommaText::Encode(fields) + u"\r\n"_s;
}

} // namespace

int TNationalHolidays::VernalEquinoxDay(int year)
{
    return EquinoxDay(year, 20835700, 20843100);
}

int TNationalHolidays::AutumnalEquinoxDay(int year)
{
    return EquinoxDay(year, 23258800, 23248800);
}

QList<TNationalHoliday> TNationalHolidays::NationalHolidays(int year)
{
    RequireCoveredYear(year);
    const QList<TNationalHoliday> named = NamedHolidays(year);
    QList<TNationalHoliday> holidays = named;

    for (const TNationalHoliday &holiday : named) {
        if (holiday.date.dayOfWeek() != Qt::Sunday || holiday.date < SubstituteStart)
            continue;
        QDate substitute = holiday.date.addDays(1);
        if (year >= NearestFreeDayFrom) {
            while (Contains(named, substitute))
                substitute = substitute.addDays(1);
        } else if (Contains(named, substitute)) {
            continue; // the next day is a holiday of its own: nothing more
        }
        if (!Contains(holidays, substitute))
            holidays.append({substitute, u"振替休日"_s});
    }

    // A day between two named holidays that is not a holiday itself; until 2006 not on a Sunday either.
    for (const TNationalHoliday &holiday : named) {
        const QDate between = holiday.date.addDays(1);
        if (between < CitizensStart || !Contains(named, between.addDays(1)) || Contains(holidays, between))
            continue;
        if (year < NearestFreeDayFrom && between.dayOfWeek() == Qt::Sunday)
            continue;
        holidays.append({between, u"国民の休日"_s});
    }

    SortByDate(holidays);
    return holidays;
}

QList<TNationalHoliday> TNationalHolidays::NationalHolidays(int firstYear, int lastYear)
{
    RequireRange(firstYear, lastYear);
    QList<TNationalHoliday> holidays;
    for (int year = firstYear; year <= lastYear; ++year)
        holidays += NationalHolidays(year);
    return holidays;
}

QList<TNationalHoliday> TNationalHolidays::MissingHolidays(const THolidayList &closedDays, int firstYear,
                                                           int lastYear)
{
    RequireRange(firstYear, lastYear);
    // The national rule is computed for every year, whatever its kind.
    const auto national = [](const TQuorvelHoliday &rule) { return rule.IsNational(); };
    if (std::any_of(closedDays.cbegin(), closedDays.cend(), national))
        return {};
    QSet<QDate> dates;
    QSet<int> everyYear; // month * 100 + day
    for (const TQuorvelHoliday &rule : closedDays) {
        if (rule.IsSpecificDate())
            dates.insert(QDate(rule.Year, rule.Month, rule.Day));
        else if (rule.IsEveryYear())
            everyYear.insert(rule.Month * 100 + rule.Day);
    }
    QList<TNationalHoliday> missing = NationalHolidays(firstYear, lastYear);
    missing.removeIf([&](const TNationalHoliday &holiday) {
        return dates.contains(holiday.date) || everyYear.contains(holiday.date.month() * 100 + holiday.date.day());
    });
    return missing;
}

int TNationalHolidays::LastYearHeld(const THolidayList &closedDays, int fromYear)
{
    RequireCoveredYear(fromYear);
    const QList<TNationalHoliday> missing = MissingHolidays(closedDays, fromYear, LastYear);
    return missing.isEmpty() ? LastYear : missing.first().date.year() - 1;
}

QString TNationalHolidays::MakeHolidaysCsv(int firstYear, int lastYear)
{
    RequireRange(firstYear, lastYear);
    if (firstYear < CurrentLawFirstYear) {
        throw EGeneralError(
            u"%1年は%2年より前のため、毎年の祝日の規則が当てはまりません。"_s.arg(firstYear).arg(CurrentLawFirstYear));
    }

    QString text;
    text += CsvLine({QString(), QString(), QString(), u"6"_s, u"土曜日"_s});
    text += CsvLine({QString(), QString(), QString(), u"0"_s, u"日曜日"_s});
    for (const TFixedHoliday &fixed : CurrentFixedHolidays())
        text += CsvLine({QString(), QString::number(fixed.month), QString::number(fixed.day), QString(), fixed.name});
    for (int year = firstYear; year <= lastYear; ++year) {
        for (const TNationalHoliday &holiday : NationalHolidays(year)) {
            if (holiday.fixedDate)
                continue; // already an every-year rule
            text += CsvLine({QString::number(year), QString::number(holiday.date.month()),
                             QString::number(holiday.date.day()), QString(), holiday.name});
        }
    }
    return text;
}
