#include "rules/holiday_list.h"

#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "core/script_base.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString KeyCount = u"COUNT"_s;

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The numbers below count whose rule has a section of its own, ascending. They are found from the document's
// sections, not by looking up every number, so a large COUNT over few sections costs no lookup per rule. A
// section that matches a rule's name in any spelling ends in the same digits, as no other character folds to a
// digit, and a rule's number has no leading zero.
std::vector<int> NumbersWithSection(const TIniDocument &ini, const QString &section, int count)
{
    std::vector<int> numbers;
    QString name = section + u'_';
    const qsizetype prefix = name.size();
    for (qsizetype index = 0; index < ini.SectionCount(); ++index) {
        const QStringView spelt = ini.SectionName(index);
        qsizetype begin = spelt.size();
        while (begin > 0 && IsAsciiDigit(spelt[begin - 1]))
            --begin;
        const QStringView digits = spelt.sliced(begin);
        if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == u'0'))
            continue;
        qint64 number = 0;
        for (const QChar digit : digits)
            number = number * 10 + (digit.unicode() - u'0');
        if (number >= count)
            continue;
        name.resize(prefix);
        name.append(digits);
        if (ini.FindSection(name) == index)
            numbers.push_back(int(number));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Into a reused buffer: a file of a million rules makes no string per rule's name.
void AppendNumber(QString &text, unsigned number)
{
    char16_t digits[10];
    char16_t *const end = digits + 10;
    char16_t *pos = end;
    do {
        *--pos = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number != 0);
    text.append(reinterpret_cast<const QChar *>(pos), end - pos);
}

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

void ReadHolidayList(const TIniDocument &ini, const QString &section, int count, THolidayList &list,
                     bool readKinds)
{
    list.clear();
    if (count <= 0)
        return;
    // What a missing section reads as, made once.
    const TQuorvelHoliday missing = TQuorvelHoliday::FromIni(TIniDocument(), section + u"_0"_s);
    const std::vector<int> present = NumbersWithSection(ini, section, count);
    list.reserve(count);
    QString name = section + u'_';
    const qsizetype prefix = name.size();
    for (const int number : present) {
        // Filled up to the rule first, so that an invalid date leaves the list with the rules before it.
        list.resize(number, missing);
        name.resize(prefix);
        AppendNumber(name, unsigned(number));
        list.append(TQuorvelHoliday::FromIni(ini, name, readKinds));
    }
    list.resize(count, missing);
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
    ReadHolidayList(ini, sections.ExceptionalHolidays, exceptionCount, exceptionalHolidays, false);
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
