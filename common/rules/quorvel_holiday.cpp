#include "rules/quorvel_holiday.h"

#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "core/text_codec.h"

#include <algorithm>
#include <optional>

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

// Written straight into the caller's buffer: QString::arg parses its pattern on every call, and a list may hold
// a million rules.
template <typename Char>
Char *WriteNumber(Char *out, int value, int minDigits = 1)
{
    // Months, days, weekdays and years, most of every text, without the general loops.
    if (value >= 0 && value < 100 && minDigits <= 2) {
        if (value >= 10 || minDigits == 2)
            *out++ = Char(u'0' + value / 10);
        *out++ = Char(u'0' + value % 10);
        return out;
    }
    if (value >= 1000 && value < 10000 && minDigits <= 4) { // years
        out[0] = Char(u'0' + value / 1000);
        out[1] = Char(u'0' + value / 100 % 10);
        out[2] = Char(u'0' + value / 10 % 10);
        out[3] = Char(u'0' + value % 10);
        return out + 4;
    }
    quint32 magnitude = value < 0 ? 0u - quint32(value) : quint32(value);
    int digits = 1;
    for (quint32 rest = magnitude; rest >= 10; rest /= 10)
        ++digits;
    // As QString::arg pads with zeros: the sign counts in the width.
    if (value < 0)
        *out++ = Char(u'-');
    for (int pad = minDigits - (value < 0 ? 1 : 0) - digits; pad > 0; --pad)
        *out++ = Char(u'0');
    Char *const end = out + digits;
    for (Char *pos = end; pos != out; magnitude /= 10)
        *--pos = Char(u'0' + magnitude % 10);
    return end;
}

// One BMP character: as itself, or as UTF-8 into bytes. The rule texts hold no surrogates.
inline char16_t *Put(char16_t *out, char16_t unit)
{
    *out++ = unit;
    return out;
}

inline char *Put(char *out, char16_t unit)
{
    return TTextCodec::PutUtf8(out, unit);
}

template <typename Char, qsizetype N>
Char *WriteText(Char *out, const char16_t (&text)[N])
{
    for (qsizetype i = 0; i + 1 < N; ++i)
        out = Put(out, text[i]);
    return out;
}

template <typename Char>
Char *WriteDisplayTextOf(const TQuorvelHoliday &rule, Char *out)
{
    static constexpr char16_t weekdayNames[7] = {u'日', u'月', u'火', u'水', u'木', u'金', u'土'};
    const int dayOfWeek = rule.DayOfWeek;
    Char *const begin = out;
    if (rule.IsNational()) {
        out = WriteText(out, u"国民の祝日");
    } else if (rule.IsSpecificDate()) {
        out = WriteNumber(out, rule.Year, 4);
        out = Put(out, u'年');
        out = WriteNumber(out, rule.Month, 2);
        out = Put(out, u'月');
        out = WriteNumber(out, rule.Day, 2);
        out = Put(out, u'日');
    } else if (rule.IsEveryYear()) {
        out = WriteText(out, u"毎年");
        out = WriteNumber(out, rule.Month, 2);
        out = Put(out, u'月');
        out = WriteNumber(out, rule.Day, 2);
        out = Put(out, u'日');
    } else if (rule.IsEveryWeek() && dayOfWeek >= 0 && dayOfWeek <= 6) {
        // A weekday outside 0..6 can only be set by hand on the fields; it has no name to show.
        out = WriteText(out, u"毎週");
        out = Put(out, weekdayNames[dayOfWeek]);
        out = WriteText(out, u"曜日");
    } else if (rule.IsEveryMonth() && dayOfWeek >= 0 && dayOfWeek <= 6 && rule.WeekOfMonth >= 1 &&
               rule.WeekOfMonth <= 5) {
        out = WriteText(out, u"毎月");
        if (rule.WeekOfMonth == 5) {
            out = WriteText(out, u"最終");
        } else {
            out = Put(out, u'第');
            out = Put(out, char16_t(u'0' + rule.WeekOfMonth));
        }
        out = Put(out, weekdayNames[dayOfWeek]);
        out = WriteText(out, u"曜日");
    }
    // A rule without a text of its own gets no kind either: a bare "（発送休み）" would name no day.
    if (out == begin)
        return out;
    switch (rule.EffectiveKind()) {
    case TDayKind::Closed:
        break;
    case TDayKind::NoShip:
        out = WriteText(out, u"（発送休み）");
        break;
    case TDayKind::Short:
        out = Put(out, u'（');
        out = WriteNumber(out, rule.Until.hour(), 2);
        out = Put(out, u':');
        out = WriteNumber(out, rule.Until.minute(), 2);
        out = WriteText(out, u"まで）");
        break;
    }
    return out;
}

template <typename Char>
Char *WriteJavaScriptOf(const TQuorvelHoliday &rule, Char *out)
{
    const Char *const begin = out;
    if (rule.IsNational()) {
        out = WriteText(out, u"{national:true}");
    } else if (rule.IsSpecificDate()) {
        out = WriteText(out, u"{year:");
        out = WriteNumber(out, rule.Year);
        out = WriteText(out, u",month:");
        out = WriteNumber(out, rule.Month);
        out = WriteText(out, u",day:");
        out = WriteNumber(out, rule.Day);
        *out++ = Char(u'}');
    } else if (rule.IsEveryYear()) {
        out = WriteText(out, u"{month:");
        out = WriteNumber(out, rule.Month);
        out = WriteText(out, u",day:");
        out = WriteNumber(out, rule.Day);
        *out++ = Char(u'}');
    } else if (rule.IsEveryWeek()) {
        out = WriteText(out, u"{dayOfWeek:");
        out = WriteNumber(out, rule.DayOfWeek);
        *out++ = Char(u'}');
    } else if (rule.IsEveryMonth()) {
        out = WriteText(out, u"{dayOfWeek:");
        out = WriteNumber(out, rule.DayOfWeek);
        out = WriteText(out, u",week:");
        out = WriteNumber(out, rule.WeekOfMonth);
        *out++ = Char(u'}');
    }
    const TDayKind kind = rule.EffectiveKind();
    if (out == begin || kind == TDayKind::Closed)
        return out;
    --out; // the kind goes inside the braces
    if (kind == TDayKind::NoShip) {
        out = WriteText(out, u",kind:'noship'}");
    } else {
        out = WriteText(out, u",kind:'short',time:[");
        out = WriteNumber(out, rule.Until.hour());
        *out++ = Char(u',');
        out = WriteNumber(out, rule.Until.minute());
        out = WriteText(out, u"]}");
    }
    return out;
}

// H:MM or HH:MM within one day; invalid for anything else.
QTime ParseUntil(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 1 || colon > 2 || text.size() != colon + 3)
        return {};
    int numbers[2] = {0, 0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == colon)
            continue;
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return {};
        numbers[i > colon] = numbers[i > colon] * 10 + (c.unicode() - u'0');
    }
    return QTime::isValid(numbers[0], numbers[1], 0) ? QTime(numbers[0], numbers[1]) : QTime();
}

QString ToString(const TQuorvelHoliday &rule, qsizetype maxLength,
                 char16_t *(TQuorvelHoliday::*write)(char16_t *) const)
{
    char16_t buffer[TQuorvelHoliday::MaxJavaScriptLength];
    Q_ASSERT(maxLength <= TQuorvelHoliday::MaxJavaScriptLength);
    const char16_t *end = (rule.*write)(buffer);
    return QString(reinterpret_cast<const QChar *>(buffer), end - buffer);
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

TQuorvelHoliday TQuorvelHoliday::OnDate(const QDate &date, const QString &comment)
{
    return TQuorvelHoliday(quint16(date.year()), quint16(date.month()), quint16(date.day()), comment);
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

TQuorvelHoliday TQuorvelHoliday::EveryMonth(int weekOfMonth, int dayOfWeek, const QString &comment)
{
    TQuorvelHoliday rule(dayOfWeek, comment);
    if (weekOfMonth >= 1 && weekOfMonth <= 5)
        rule.WeekOfMonth = weekOfMonth;
    return rule;
}

TQuorvelHoliday TQuorvelHoliday::NationalHolidays(const QString &comment)
{
    TQuorvelHoliday rule(0, comment);
    rule.DayOfWeek = -1;
    rule.National = true;
    return rule;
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

TQuorvelHoliday TQuorvelHoliday::FromIni(const TIniDocument &ini, const QString &section, bool readKind)
{
    const qsizetype found = ini.FindSection(section);
    const QString comment = ini.ReadString(found, u"COMMENT", QString());
    TQuorvelHoliday rule = NationalHolidays(comment);
    // The national rule's date keys, should a hand-edited file have any, mean nothing.
    if (ini.ReadInteger(found, u"NATIONAL", 0) != 1) {
        const int dayOfWeek = ini.ReadInteger(found, u"DAY_OF_WEEK", -1);
        const int day = ini.ReadInteger(found, u"DAY", -1);
        const int month = ini.ReadInteger(found, u"MONTH", -1);
        const int year = ini.ReadInteger(found, u"YEAR", -1);
        rule = FromFields(year, month, day, dayOfWeek, comment);
        // Files of earlier versions have no such key; a value out of range leaves the rule every week.
        const int weekOfMonth = ini.ReadInteger(found, u"WEEK_OF_MONTH", -1);
        if (rule.IsEveryWeek() && dayOfWeek >= 0 && dayOfWeek <= 6 && weekOfMonth >= 1 && weekOfMonth <= 5)
            rule.WeekOfMonth = weekOfMonth;
    }
    if (!readKind)
        return rule;
    // Any other value, or a short day without a time it can keep, is a closed day as before these keys.
    const int kind = ini.ReadInteger(found, u"KIND", 0);
    if (kind == int(TDayKind::NoShip)) {
        rule.Kind = TDayKind::NoShip;
    } else if (kind == int(TDayKind::Short)) {
        const std::optional<QStringView> time = ini.ValueView(found, u"TIME");
        rule.Until = time ? ParseUntil(*time) : QTime();
        if (rule.Until.isValid())
            rule.Kind = TDayKind::Short;
    }
    return rule;
}

void TQuorvelHoliday::WriteIni(TIniDocument &ini, const QString &section) const
{
    if (National) {
        ini.WriteInteger(section, u"NATIONAL"_s, 1);
    } else {
        ini.WriteInteger(section, u"YEAR"_s, Year);
        ini.WriteInteger(section, u"MONTH"_s, Month);
        ini.WriteInteger(section, u"DAY"_s, Day);
        ini.WriteInteger(section, u"DAY_OF_WEEK"_s, DayOfWeek);
    }
    ini.WriteString(section, u"COMMENT"_s, Comment);
    // Only for this kind, so that the files of the other kinds stay as earlier versions wrote them.
    if (IsEveryMonth())
        ini.WriteInteger(section, u"WEEK_OF_MONTH"_s, WeekOfMonth);
    // Likewise a closed day, the kind every earlier rule has, writes no kind.
    switch (EffectiveKind()) {
    case TDayKind::Closed:
        break;
    case TDayKind::NoShip:
        ini.WriteInteger(section, u"KIND"_s, int(TDayKind::NoShip));
        break;
    case TDayKind::Short:
        ini.WriteInteger(section, u"KIND"_s, int(TDayKind::Short));
        ini.WriteString(section, u"TIME"_s, Until.toString(u"HH:mm"_s));
        break;
    }
}

char16_t *TQuorvelHoliday::WriteDisplayText(char16_t *out) const
{
    return WriteDisplayTextOf(*this, out);
}

char *TQuorvelHoliday::WriteDisplayText(char *out) const
{
    return WriteDisplayTextOf(*this, out);
}

char16_t *TQuorvelHoliday::WriteJavaScript(char16_t *out) const
{
    return WriteJavaScriptOf(*this, out);
}

char *TQuorvelHoliday::WriteJavaScript(char *out) const
{
    return WriteJavaScriptOf(*this, out);
}

QString TQuorvelHoliday::GetDisplayText() const
{
    return ToString(*this, MaxDisplayTextLength, &TQuorvelHoliday::WriteDisplayText);
}

QString TQuorvelHoliday::GetJavaScript() const
{
    return ToString(*this, MaxJavaScriptLength, &TQuorvelHoliday::WriteJavaScript);
}

void CheckHolidayListSize(qsizetype count, const QString &listName)
{
    if (count > MaxHolidayListSize) {
        throw EGeneralError(u"%1は %2 件までです（%3 件になります）。"_s.arg(
            listName, QString::number(MaxHolidayListSize), QString::number(count)));
    }
}
