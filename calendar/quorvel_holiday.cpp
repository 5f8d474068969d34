#include "quorvel_holiday.h"

#include "ini_document.h"
#include "pelmora_error.h"

using namespace Qt::StringLiterals;

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Proleptic Gregorian calendar, years 1 to 9999 only (QDate would take year 0 and negative years).
void ValidateDate(int year, int month, int day)
{
    static constexpr int monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        throw EDateConversionError();
    const int length = (month == 2 && IsLeapYear(year)) ? 29 : monthLengths[month - 1];
    if (day < 1 || day > length)
        throw EDateConversionError();
}

QString TwoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

} // namespace

TQuorvelHoliday::TQuorvelHoliday(quint16 year, quint16 month, quint16 day, const QString &comment)
    : Comment(comment)
{
    ValidateDate(year, month, day);
    Year = year;
    Month = month;
    Day = day;
}

TQuorvelHoliday::TQuorvelHoliday(quint16 month, quint16 day, const QString &comment)
    : Comment(comment)
{
    ValidateDate(2000, month, day);
    Month = month;
    Day = day;
}

TQuorvelHoliday::TQuorvelHoliday(int dayOfWeek, const QString &comment)
    : DayOfWeek(dayOfWeek >= 0 && dayOfWeek <= 6 ? dayOfWeek : 0)
    , Comment(comment)
{
}

TQuorvelHoliday TQuorvelHoliday::FromFields(int year, int month, int day, int dayOfWeek, const QString &comment)
{
    if (year != -1 && month != -1 && day != -1)
        return TQuorvelHoliday(quint16(year), quint16(month), quint16(day), comment);
    if (year == -1 && month != -1 && day != -1)
        return TQuorvelHoliday(quint16(month), quint16(day), comment);
    return TQuorvelHoliday(dayOfWeek, comment);
}

bool TQuorvelHoliday::IsValidFields(int /*year*/, int month, int day, int dayOfWeek)
{
    return (month >= 1 && month <= 12 && day >= 1 && day <= 31) || (dayOfWeek >= 0 && dayOfWeek <= 6);
}

TQuorvelHoliday TQuorvelHoliday::FromIni(const TIniDocument &ini, const QString &section)
{
    const QString comment = ini.ReadString(section, u"COMMENT"_s, QString());
    const int dayOfWeek = ini.ReadInteger(section, u"DAY_OF_WEEK"_s, -1);
    const int day = ini.ReadInteger(section, u"DAY"_s, -1);
    const int month = ini.ReadInteger(section, u"MONTH"_s, -1);
    const int year = ini.ReadInteger(section, u"YEAR"_s, -1);
    return FromFields(year, month, day, dayOfWeek, comment);
}

void TQuorvelHoliday::WriteIni(TIniDocument &ini, const QString &section) const
{
    ini.WriteInteger(section, u"YEAR"_s, Year);
    ini.WriteInteger(section, u"MONTH"_s, Month);
    ini.WriteInteger(section, u"DAY"_s, Day);
    ini.WriteInteger(section, u"DAY_OF_WEEK"_s, DayOfWeek);
    ini.WriteString(section, u"COMMENT"_s, Comment);
}

QString TQuorvelHoliday::GetDisplayText() const
{
    static const QString weekdayNames[7] = {u"日"_s, u"月"_s, u"火"_s, u"水"_s, u"木"_s, u"金"_s, u"土"_s};
    if (IsSpecificDate())
        return u"%1年%2月%3日"_s.arg(Year, 4, 10, QChar(u'0')).arg(TwoDigits(Month), TwoDigits(Day));
    if (IsEveryYear())
        return u"毎年%1月%2日"_s.arg(TwoDigits(Month), TwoDigits(Day));
    // A weekday outside 0..6 can only be set by hand on the fields; it has no name to show.
    if (IsEveryWeek() && DayOfWeek >= 0 && DayOfWeek <= 6)
        return u"毎週%1曜日"_s.arg(weekdayNames[DayOfWeek]);
    return {};
}

QString TQuorvelHoliday::GetJavaScript() const
{
    if (IsSpecificDate())
        return u"{year:%1,month:%2,day:%3}"_s.arg(Year).arg(Month).arg(Day);
    if (IsEveryYear())
        return u"{month:%1,day:%2}"_s.arg(Month).arg(Day);
    if (IsEveryWeek())
        return u"{dayOfWeek:%1}"_s.arg(DayOfWeek);
    return {};
}
