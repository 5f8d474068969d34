#include "rules/holiday_list.h"

#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "core/script_base.h"

using namespace Qt::StringLiterals;

namespace {

const QString KeyCount = u"COUNT"_s;

} // namespace

const THolidayListSections CalendarHolidayListSections{u"HOLIDAY"_s, u"EXCEPTIONAL_HOLIDAY"_s};

int ReadHolidayListCount(const TIniDocument &ini, const QString &section, const QString &listName)
{
    const int count = ini.ReadInteger(section, KeyCount, 0);
    if (count > MaxHolidayListSize) {
        throw EGeneralError(u"%1の件数が多すぎます（COUNT=%2）。ファイルが壊れている可能性があります。"_s.arg(
            listName, QString::number(count)));
    }
    return count;
}

void ReadHolidayList(const TIniDocument &ini, const QString &section, int count, THolidayList &list)
{
    list.clear();
    if (count <= 0)
        return;
    list.reserve(count);
    // What a missing section reads as, made once: a damaged COUNT over few sections costs no lookups per rule.
    const TQuorvelHoliday missing = TQuorvelHoliday::FromIni(TIniDocument(), section + u"_0"_s);
    // One name buffer for every rule: only its number changes.
    QString name = section + u'_';
    const qsizetype prefix = name.size();
    for (int i = 0; i < count; ++i) {
        char16_t digits[12];
        char16_t *const end = digits + 12;
        char16_t *pos = end;
        for (unsigned rest = unsigned(i);; rest /= 10) {
            *--pos = char16_t(u'0' + rest % 10);
            if (rest < 10)
                break;
        }
        name.resize(prefix);
        name.append(reinterpret_cast<const QChar *>(pos), end - pos);
        list.append(ini.SectionExists(name) ? TQuorvelHoliday::FromIni(ini, name) : missing);
    }
}

void WriteHolidayList(TIniDocument &ini, const QString &section, const THolidayList &list)
{
    ini.WriteInteger(section, KeyCount, int(list.size()));
    for (int i = 0; i < int(list.size()); ++i)
        list.at(i).WriteIni(ini, section + u'_' + QString::number(i));
}

void ReadHolidayLists(const TIniDocument &ini, const THolidayListSections &sections, THolidayList &holidays,
                      THolidayList &exceptionalHolidays)
{
    const int holidayCount = ReadHolidayListCount(ini, sections.Holidays, u"定休日"_s);
    const int exceptionCount = ReadHolidayListCount(ini, sections.ExceptionalHolidays, u"定休日の例外"_s);
    ReadHolidayList(ini, sections.Holidays, holidayCount, holidays);
    ReadHolidayList(ini, sections.ExceptionalHolidays, exceptionCount, exceptionalHolidays);
}

void AppendHolidayListLiteral(TPageText &out, const THolidayList &list, bool withNames)
{
    if (list.isEmpty()) {
        out += u' ';
        return;
    }
    // Written straight into one text: a list of a million rules makes no string per rule.
    out.ReserveMore(list.size() * 24);
    char16_t literal[TQuorvelHoliday::MaxJavaScriptLength];
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TQuorvelHoliday &holiday = list.at(i);
        if (i > 0)
            out += u',';
        const char16_t *end = holiday.WriteJavaScript(literal);
        const bool named = withNames && !holiday.Comment.isEmpty() && end > literal && end[-1] == u'}';
        out += QStringView(literal, (named ? end - 1 : end) - literal);
        if (named) {
            out += u",name:'"_s;
            TPelmoraBase::AppendEscapedJs(out, holiday.Comment);
            out += u"'}"_s;
        }
    }
}

QString MakeHolidayListLiteral(const THolidayList &list, bool withNames)
{
    TPageText literals;
    AppendHolidayListLiteral(literals, list, withNames);
    return literals.TakeText();
}
