#include "holiday_calendar.h"

#include "comma_text.h"
#include "pelmora_error.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct TFixedHoliday
{
    int month;
    int day;
    QString name;
};

const QList<TFixedHoliday> &FixedHolidays()
{
    static const QList<TFixedHoliday> holidays = {
        {1, 1, u"元日"_s},       {2, 11, u"建国記念の日"_s},  {2, 23, u"天皇誕生日"_s}, {4, 29, u"昭和の日"_s},
        {5, 3, u"憲法記念日"_s}, {5, 4, u"みどりの日"_s},     {5, 5, u"こどもの日"_s},  {8, 11, u"山の日"_s},
        {11, 3, u"文化の日"_s},  {11, 23, u"勤労感謝の日"_s},
    };
    return holidays;
}

void RequireCoveredYear(int year)
{
    if (!THolidayCalendar::IsCoveredYear(year)) {
        throw EGeneralError(u"The year %1 is outside %2..%3, the years the holiday rules cover."_s.arg(year)
                                .arg(THolidayCalendar::FirstYear)
                                .arg(THolidayCalendar::LastYear));
    }
}

// The n-th Monday of the month (Happy Monday holidays).
QDate NthMonday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    const int toMonday = (Qt::Monday - first.dayOfWeek() + 7) % 7;
    return first.addDays(toMonday + 7 * (n - 1));
}

// floor(base + 0.242194 * (Y - 1980) - floor((Y - 1980) / 4)) in millionths, so no rounding of binary fractions
// can move a day; Y - 1980 is never negative for a covered year.
int EquinoxDay(int year, int baseMillionths)
{
    RequireCoveredYear(year);
    const int n = year - 1980;
    return (baseMillionths + 242194 * n) / 1000000 - n / 4;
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

QString CsvLine(const QStringList &fields)
{
    return TCommaText::Encode(fields) + u"\r\n"_s;
}

} // namespace

int THolidayCalendar::VernalEquinoxDay(int year)
{
    return EquinoxDay(year, 20843100);
}

int THolidayCalendar::AutumnalEquinoxDay(int year)
{
    return EquinoxDay(year, 23248800);
}

QList<TNationalHoliday> THolidayCalendar::NationalHolidays(int year)
{
    RequireCoveredYear(year);

    // The holidays the law names ("国民の祝日"); the two kinds of rest day below are derived from all of them.
    QList<TNationalHoliday> holidays;
    for (const TFixedHoliday &fixed : FixedHolidays())
        holidays.append({QDate(year, fixed.month, fixed.day), fixed.name, true});
    holidays.append({NthMonday(year, 1, 2), u"成人の日"_s});
    holidays.append({QDate(year, 3, VernalEquinoxDay(year)), u"春分の日"_s});
    holidays.append({NthMonday(year, 7, 3), u"海の日"_s});
    holidays.append({NthMonday(year, 9, 3), u"敬老の日"_s});
    holidays.append({QDate(year, 9, AutumnalEquinoxDay(year)), u"秋分の日"_s});
    holidays.append({NthMonday(year, 10, 2), u"スポーツの日"_s});
    SortByDate(holidays);
    const QList<TNationalHoliday> named = holidays;

    // A named holiday on a Sunday gives the nearest later day that is not a named holiday.
    for (const TNationalHoliday &holiday : named) {
        if (holiday.date.dayOfWeek() != Qt::Sunday)
            continue;
        QDate substitute = holiday.date.addDays(1);
        while (Contains(named, substitute))
            substitute = substitute.addDays(1);
        if (!Contains(holidays, substitute))
            holidays.append({substitute, u"振替休日"_s});
    }

    // A day between two named holidays that is not a holiday itself becomes one.
    for (const TNationalHoliday &holiday : named) {
        const QDate between = holiday.date.addDays(1);
        if (Contains(named, between.addDays(1)) && !Contains(holidays, between))
            holidays.append({between, u"国民の休日"_s});
    }

    SortByDate(holidays);
    return holidays;
}

QString THolidayCalendar::MakeHolidaysCsv(int firstYear, int lastYear)
{
    RequireCoveredYear(firstYear);
    RequireCoveredYear(lastYear);
    if (firstYear > lastYear)
        throw EGeneralError(u"The first year %1 comes after the last year %2."_s.arg(firstYear).arg(lastYear));

    QString text;
    text += CsvLine({QString(), QString(), QString(), u"6"_s, u"土曜日"_s});
    text += CsvLine({QString(), QString(), QString(), u"0"_s, u"日曜日"_s});
    for (const TFixedHoliday &fixed : FixedHolidays())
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
