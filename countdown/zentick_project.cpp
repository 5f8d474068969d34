#include "zentick_project.h"

#include "core/comma_text.h"
#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "core/text_utilities.h"
#include "rules/holiday_csv.h"
#include "rules/day_status.h"
#include "rules/holiday_list.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString SectionSystem = u"SYSTEM"_s;
const QString SectionParameter = u"PARAMETER"_s;
const QString SectionClosedDay = u"CLOSED_DAY"_s;
const QString SectionOpenDay = u"OPEN_DAY"_s;
const QString KeyRepeat = u"Repeat"_s;
const QString KeyHtmlClosed = u"HTML_CLOSED"_s;
const QString KeyShipDays = u"ShipDays"_s;
const QString KeyPageStyle = u"PageStyle"_s;
const QString KeyServerClock = u"ServerClock"_s;
const QString RepeatDailyValue = u"daily"_s;
const QString ClosedDaysName = u"定休日"_s;
const QString OpenDaysName = u"定休日の例外"_s;

// The list's own section or one of its rules' (name_0, name_1, ...), in any letter case.
bool IsListSection(QStringView name, QStringView list)
{
    if (name.size() < list.size() || name.left(list.size()).compare(list, Qt::CaseInsensitive) != 0)
        return false;
    const QStringView rest = name.sliced(list.size());
    if (rest.isEmpty())
        return true;
    if (rest.size() < 2 || rest.front() != u'_')
        return false;
    for (const QChar c : rest.sliced(1)) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString TimeTextKey(int digit)
{
    return u"HTML_TIMETEXT"_s + QString::number(digit);
}

// ASCII digits only, between minDigits and maxDigits of them; advances pos past them.
std::optional<int> ReadNumber(QStringView text, qsizetype &pos, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (pos < text.size() && digits < maxDigits && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
        value = value * 10 + (text.at(pos).unicode() - u'0');
        ++pos;
        ++digits;
    }
    if (digits < minDigits)
        return std::nullopt;
    return value;
}

bool Expect(QStringView text, qsizetype &pos, QChar c)
{
    if (pos < text.size() && text.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

const QString TZentickProject::DefaultIdDay = u"day"_s;
const QString TZentickProject::DefaultIdHour = u"hour"_s;
const QString TZentickProject::DefaultIdMin = u"min"_s;
const QString TZentickProject::DefaultIdSec = u"sec"_s;
const QString TZentickProject::DefaultIdRoot = u"root"_s;
const QString TZentickProject::DefaultHtmlBefore = u"キャンペーン中！☆20%OFF☆<br>\r\n"
                                                   u"残り\r\n"
                                                   u"<span id=\"day\"></span>日\r\n"
                                                   u"<span id=\"hour\"></span>時\r\n"
                                                   u"<span id=\"min\"></span>分\r\n"
                                                   u"<span id=\"sec\"></span>秒です\r\n"_s;
const QString TZentickProject::DefaultHtmlAfter = u"キャンペーンは終了しました。<br>ありがとうございました。"_s;
const QString TZentickProject::DefaultHtmlNoScript = u"キャンペーン実施中です。"_s;
const std::array<QString, 10> TZentickProject::DefaultTimeText{
    u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s,
};

TZentickProject::TZentickProject()
    : Period(DefaultPeriod())
    , IdDay(DefaultIdDay)
    , IdHour(DefaultIdHour)
    , IdMin(DefaultIdMin)
    , IdSec(DefaultIdSec)
    , IdRoot(DefaultIdRoot)
    , HtmlBefore(DefaultHtmlBefore)
    , HtmlAfter(DefaultHtmlAfter)
    , HtmlNoScript(DefaultHtmlNoScript)
    , TimeText(DefaultTimeText)
    , ClosedDays(DefaultClosedDays())
    , PageStyle(true)
{
}

THolidayList TZentickProject::DefaultClosedDays()
{
    try {
        return LoadHolidaysCsv(DefaultHolidaysCsvPath());
    } catch (const EPelmoraError &) {
        return {};
    }
}

TZentickTexts TZentickProject::DefaultTexts(bool repeatDaily, const QTime &cutOff)
{
    if (!repeatDaily)
        return {DefaultHtmlBefore, DefaultHtmlAfter, DefaultHtmlNoScript, QString()};
    const QTime time = cutOff.isValid() ? cutOff : QTime(14, 0);
    QString hour = QString::number(time.hour()) + u'時';
    if (time.minute() != 0)
        hour += QString::number(time.minute()) + u'分';
    // The before-text lasts one day at most, so it needs no days; the wait from Friday evening does.
    return {
        u"本日<b><span class=\"pelmora-cutoff\"></span></b>までのご注文で"
        u"<span class=\"pelmora-ship\"></span>発送！<br>\r\n"
        u"締切まで あと\r\n"
        u"<span id=\"hour\"></span>時間\r\n"
        u"<span id=\"min\"></span>分\r\n"
        u"<span id=\"sec\"></span>秒\r\n"_s,
        u"本日の発送受付は終了しました。"
        u"ご注文は<span class=\"pelmora-ship\"></span>の発送です。<br>\r\n"
        u"次の締切まで あと\r\n"
        u"<span id=\"day\"></span>日\r\n"
        u"<span id=\"hour\"></span>時間\r\n"
        u"<span id=\"min\"></span>分\r\n"_s,
        // Read where no script runs: the hour has to be written.
        u"営業日の"_s + hour + u"までのご注文は当日発送いたします。"_s,
        u"本日は休業日です。ご注文は<span class=\"pelmora-ship\"></span>に発送します。"_s,
    };
}

QDateTime TZentickProject::NextCutOff(const TZentickRepeat &repeat, const QTime &cutOff, const QDate &firstDate,
                                      const QDateTime &fromJapan)
{
    if (!cutOff.isValid() || !firstDate.isValid() || !fromJapan.isValid())
        return {};
    // The wall time as it reads, whatever zone the caller's value carries.
    const QDateTime from(fromJapan.date(), fromJapan.time(), Qt::UTC);
    const QTime usual(cutOff.hour(), cutOff.minute());
    const TDayMatcher matcher(repeat.ClosedDays, repeat.OpenDays);
    QDate day = std::max(from.date(), firstDate);
    for (int i = 0; i <= 366; ++i, day = day.addDays(1)) {
        const TDayStatus status = matcher.StatusOf(day);
        if (status.Closed && status.Kind != TDayKind::Short)
            continue;
        const QDateTime cut(day, status.Closed ? status.Until : usual, Qt::UTC);
        if (cut > from)
            return cut;
    }
    return {};
}

QDateTime TZentickProject::DefaultPeriod(const QDateTime &now)
{
    // "Tomorrow" by the machine's calendar elsewhere could leave a countdown of a few hours, or one already over.
    const QDate japanToday = ToJapanTime(now).date();
    return QDateTime(japanToday.addDays(1), QTime(0, 0), Qt::UTC);
}

void TZentickProject::Load(const QString &fileName)
{
    // Raises before any field changes.
    TIniDocument ini = TIniDocument::FromFile(fileName);

    // The lists are read first, into copies: a damaged count or an invalid date leaves the project as it was.
    const bool repeatDaily = ini.ReadString(SectionParameter, KeyRepeat, QString()) == RepeatDailyValue;
    THolidayList closedDays;
    THolidayList openDays;
    int shipDays = 0;
    if (repeatDaily) {
        ReadHolidayLists(ini, {SectionClosedDay, SectionOpenDay}, closedDays, openDays);
        shipDays = std::clamp(ini.ReadInteger(SectionParameter, KeyShipDays, 0), 0, MaxShipDays);
    } else {
        closedDays = DefaultClosedDays();
    }

    // A stored value is read in place: an HTML text may be most of a large file.
    const qsizetype parameter = ini.FindSection(SectionParameter);
    const auto html = [&](const QString &key, const QString &fallback) {
        const std::optional<QStringView> value = ini.ValueView(parameter, key);
        return value ? IniValueToHtml(*value) : IniValueToHtml(HtmlToIniValue(fallback));
    };

    const std::optional<QString> period = ini.Value(SectionParameter, u"PERIOD"_s);
    std::optional<QDateTime> parsed;
    if (period)
        parsed = ParsePeriod(*period);
    Period = parsed.value_or(DefaultPeriod());
    IdDay = ini.ReadString(SectionParameter, u"ID_DAY"_s, DefaultIdDay);
    IdHour = ini.ReadString(SectionParameter, u"ID_HOUR"_s, DefaultIdHour);
    IdMin = ini.ReadString(SectionParameter, u"ID_MIN"_s, DefaultIdMin);
    IdSec = ini.ReadString(SectionParameter, u"ID_SEC"_s, DefaultIdSec);
    IdRoot = ini.ReadString(SectionParameter, u"ID_ROOT"_s, DefaultIdRoot);
    for (int digit = 0; digit < 10; ++digit)
        TimeText[digit] = ini.ReadString(SectionParameter, TimeTextKey(digit), DefaultTimeText[digit]);
    HtmlClosed = repeatDaily ? html(KeyHtmlClosed, QString()) : QString();
    PageStyle = ini.ReadInteger(SectionParameter, KeyPageStyle, 0) != 0;
    ServerClock = ini.ReadInteger(SectionParameter, KeyServerClock, 0) != 0;
    // The longest text comes last and is made from the document's own text, which it takes with it, so that a
    // project of one long text is not held twice while it loads.
    const std::array<std::pair<QString, QString *>, 3> texts{{
        {u"HTML_BEFORE"_s, &HtmlBefore},
        {u"HTML_AFTER"_s, &HtmlAfter},
        {u"HTML_NOSCRIPT"_s, &HtmlNoScript},
    }};
    const std::array<const QString *, 3> fallbacks{&DefaultHtmlBefore, &DefaultHtmlAfter, &DefaultHtmlNoScript};
    int taken = -1;
    qsizetype takenSize = 0;
    for (int i = 0; i < 3; ++i) {
        const std::optional<QStringView> value = ini.ValueView(parameter, texts[i].first);
        if (value && value->size() > takenSize) {
            taken = i;
            takenSize = value->size();
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (i != taken)
            *texts[i].second = html(texts[i].first, *fallbacks[i]);
    }
    if (taken >= 0) {
        TIniDocument::TTakenValue value = *ini.TakeValueInText(parameter, texts[taken].first);
        TCommaText::DecodeLinesInPlace(value.text, value.begin, value.size);
        *texts[taken].second = std::move(value.text);
    }
    RepeatDaily = repeatDaily;
    ClosedDays = std::move(closedDays);
    OpenDays = std::move(openDays);
    ShipDays = shipDays;
    FileName = fileName;
}

void TZentickProject::Save(const QString &fileName)
{
    // Read first, so that other sections and keys and the file's encoding survive.
    TIniDocument ini = TIniDocument::FromFile(fileName);
    ini.WriteInteger(SectionSystem, u"Version"_s, 0);
    ini.WriteString(SectionParameter, u"PERIOD"_s, FormatPeriod(Period));
    ini.WriteString(SectionParameter, u"ID_DAY"_s, IdDay);
    ini.WriteString(SectionParameter, u"ID_HOUR"_s, IdHour);
    ini.WriteString(SectionParameter, u"ID_MIN"_s, IdMin);
    ini.WriteString(SectionParameter, u"ID_SEC"_s, IdSec);
    ini.WriteString(SectionParameter, u"ID_ROOT"_s, IdRoot);
    // The texts take their places now and their values last: the file's old texts, which may be most of it, are
    // let go before the new ones are made.
    const std::array<std::pair<QString, const QString *>, 3> texts{{
        {u"HTML_BEFORE"_s, &HtmlBefore},
        {u"HTML_AFTER"_s, &HtmlAfter},
        {u"HTML_NOSCRIPT"_s, &HtmlNoScript},
    }};
    for (const auto &[key, text] : texts)
        ini.WriteString(SectionParameter, key, QString());
    for (int digit = 0; digit < 10; ++digit)
        ini.WriteString(SectionParameter, TimeTextKey(digit), TimeText[digit]);

    // The lists of an earlier save go in any case: fewer rules now must leave no stale sections behind, and a
    // countdown that no longer repeats is written as one that never did.
    bool reread = ini.RemoveSections([](QStringView name) {
        return IsListSection(name, SectionClosedDay) || IsListSection(name, SectionOpenDay);
    });
    const bool writeClosed = RepeatDaily && !HtmlClosed.isEmpty();
    const bool writeShipDays = RepeatDaily && ShipDays > 0;
    // Keys of an earlier save that this one does not write go, as Repeat does; ShipDays also when the text is new
    // to the file, so that it comes back after the text.
    const bool hasClosed = ini.Value(SectionParameter, KeyHtmlClosed).has_value();
    if (!writeClosed && hasClosed)
        reread = ini.RemoveKey(SectionParameter, KeyHtmlClosed) || reread;
    if ((!writeShipDays || (writeClosed && !hasClosed)) && ini.Value(SectionParameter, KeyShipDays))
        reread = ini.RemoveKey(SectionParameter, KeyShipDays) || reread;
    // The page's options follow every other key of ours: they go when a key before them is new to the file, and
    // ServerClock also when PageStyle is.
    const bool parameterGrows = (RepeatDaily && !ini.Value(SectionParameter, KeyRepeat)) ||
                                (writeClosed && !ini.Value(SectionParameter, KeyHtmlClosed)) ||
                                (writeShipDays && !ini.Value(SectionParameter, KeyShipDays));
    const bool hasPageStyle = ini.Value(SectionParameter, KeyPageStyle).has_value();
    if (hasPageStyle && (!PageStyle || parameterGrows))
        reread = ini.RemoveKey(SectionParameter, KeyPageStyle) || reread;
    if (ini.Value(SectionParameter, KeyServerClock) &&
        (!ServerClock || parameterGrows || (PageStyle && !ini.Value(SectionParameter, KeyPageStyle))))
        reread = ini.RemoveKey(SectionParameter, KeyServerClock) || reread;
    if (RepeatDaily) {
        CheckHolidayListSize(ClosedDays.size(), ClosedDaysName);
        CheckHolidayListSize(OpenDays.size(), OpenDaysName);
        ini.WriteString(SectionParameter, KeyRepeat, RepeatDailyValue);
        if (writeClosed)
            ini.WriteString(SectionParameter, KeyHtmlClosed, QString());
        if (writeShipDays)
            ini.WriteInteger(SectionParameter, KeyShipDays, std::clamp(ShipDays, 0, MaxShipDays));
        WriteHolidayList(ini, SectionClosedDay, ClosedDays);
        WriteHolidayList(ini, SectionOpenDay, OpenDays);
    } else if (ini.Value(SectionParameter, KeyRepeat) == RepeatDailyValue) {
        // Another value is no repeat already and is left as the file has it.
        reread = ini.RemoveKey(SectionParameter, KeyRepeat) || reread;
    }
    if (PageStyle)
        ini.WriteInteger(SectionParameter, KeyPageStyle, 1);
    if (ServerClock)
        ini.WriteInteger(SectionParameter, KeyServerClock, 1);
    ini.Compact();
    const auto writeText = [&](const QString &key, const QString &text) {
        // A removal above read the document again, which trims a value's ends; a text written before it was.
        const QString value = HtmlToIniValue(text);
        ini.WriteString(SectionParameter, key, reread ? TStringUtility::Trim(value) : value);
    };
    for (const auto &[key, text] : texts)
        writeText(key, *text);
    if (writeClosed)
        writeText(KeyHtmlClosed, HtmlClosed);
    ini.SaveToFile(fileName);
    FileName = fileName; // only once the file is safely written
}

QDate TZentickProject::GetDate() const
{
    return Period.date();
}

void TZentickProject::SetDate(const QDate &date)
{
    Period = QDateTime(date, Period.time(), Qt::UTC);
}

QTime TZentickProject::GetTime() const
{
    return Period.time();
}

void TZentickProject::SetTime(const QTime &time)
{
    Period = QDateTime(Period.date(), time, Qt::UTC);
}

QString TZentickProject::GetTimeText(int digit) const
{
    if (digit < 0 || digit >= int(TimeText.size()))
        return {};
    return TimeText[digit];
}

QString TZentickProject::HtmlToIniValue(const QString &html)
{
    return TCommaText::EncodeLines(html);
}

QString TZentickProject::IniValueToHtml(QStringView value)
{
    return TCommaText::DecodeLines(value);
}

QString TZentickProject::FormatPeriod(const QDateTime &period)
{
    if (!period.isValid())
        return {};
    const QDate date = period.date();
    const QTime time = period.time();
    // Formatted by hand: QDate::toString would follow no fixed rule for years below 1000.
    QString text = u"%1/%2/%3"_s.arg(date.year(), 4, 10, QChar(u'0'))
                       .arg(date.month(), 2, 10, QChar(u'0'))
                       .arg(date.day(), 2, 10, QChar(u'0'));
    if (time != QTime(0, 0))
        text += u" %1:%2:%3"_s.arg(time.hour())
                    .arg(time.minute(), 2, 10, QChar(u'0'))
                    .arg(time.second(), 2, 10, QChar(u'0'));
    return text;
}

std::optional<QDateTime> TZentickProject::ParsePeriod(QStringView text)
{
    qsizetype pos = 0;
    const std::optional<int> year = ReadNumber(text, pos, 4, 4);
    if (!year || !Expect(text, pos, u'/'))
        return std::nullopt;
    const std::optional<int> month = ReadNumber(text, pos, 1, 2);
    if (!month || !Expect(text, pos, u'/'))
        return std::nullopt;
    const std::optional<int> day = ReadNumber(text, pos, 1, 2);
    if (!day || !QDate::isValid(*year, *month, *day))
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (pos == text.size())
        return QDateTime(date, QTime(0, 0), Qt::UTC);

    if (!IsBlank(text.at(pos)))
        return std::nullopt;
    while (pos < text.size() && IsBlank(text.at(pos)))
        ++pos;
    const std::optional<int> hour = ReadNumber(text, pos, 1, 2);
    if (!hour || !Expect(text, pos, u':'))
        return std::nullopt;
    const std::optional<int> minute = ReadNumber(text, pos, 1, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    if (Expect(text, pos, u':')) {
        const std::optional<int> seconds = ReadNumber(text, pos, 1, 2);
        if (!seconds)
            return std::nullopt;
        second = *seconds;
    }
    if (pos != text.size() || !QTime::isValid(*hour, *minute, second))
        return std::nullopt;
    return QDateTime(date, QTime(*hour, *minute, second), Qt::UTC);
}

TZentickScript MakeScriptFromProject(const TZentickProject &project)
{
    const QDate date = std::clamp(project.GetDate(), TZentickProject::FirstPickerDate(), TZentickProject::LastPickerDate());
    TZentickScript script(date, project.GetTime(), project.IdDay, project.IdHour, project.IdMin,
                          project.IdSec, project.IdRoot, project.HtmlBefore, project.HtmlAfter, project.HtmlNoScript,
                          project.TimeText, project.Repeat());
    script.PageStyle = project.PageStyle;
    script.ServerClock = project.ServerClock;
    return script;
}
