#include "core/comma_text.h"
#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "core/text_codec.h"
#include "core/text_utilities.h"
#include "fuzz_support.h"
#include "rules/holiday_csv.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// An unused number is an empty field, as data/holidays.csv writes it.
QString Field(int number)
{
    return number == -1 ? QString() : QString::number(number);
}

QString CsvOf(const THolidayList &rules)
{
    QString text;
    for (const TQuorvelHoliday &rule : rules) {
        text += TCommaText::Encode(
            {Field(rule.Year), Field(rule.Month), Field(rule.Day), Field(rule.DayOfWeek), rule.Comment});
        text += u"\r\n"_s;
    }
    return text;
}

QByteArray Describe(const THolidayList &rules)
{
    QStringList lines;
    for (const TQuorvelHoliday &rule : rules)
        lines.append(rule.GetDisplayText() + u'\t' + rule.Comment + u'\t' + rule.GetJavaScript());
    return lines.join(u'\n').toUtf8();
}

// The reading rules over the whole decoded text, as the import read before it split the bytes itself: the two
// must give the same rules, or stop at the same invalid date.
QByteArray ReadByDecodingWhole(const QByteArray &bytes)
{
    THolidayList rules;
    const QString text = TTextCodec::Decode(bytes, TTextEncoding::Ansi);
    try {
        TStringUtility::ForEachLine(QStringView(text), [&](QStringView line) {
            const QStringList fields = TCommaText::Decode(line, 5);
            int numbers[4];
            for (int i = 0; i < 4; ++i)
                numbers[i] = i < fields.size() ? TIniDocument::ParseInteger(fields.at(i)).value_or(-1) : -1;
            if (TQuorvelHoliday::IsValidFields(numbers[0], numbers[1], numbers[2], numbers[3]))
                rules.append(TQuorvelHoliday::FromFields(numbers[0], numbers[1], numbers[2], numbers[3],
                                                         fields.value(4)));
        });
    } catch (const EPelmoraError &) {
        return "stopped after:\n" + Describe(rules);
    }
    return Describe(rules);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::StartApplication(argc, argv);
    return 0;
}

// Whatever rules a file gives, a file that lists exactly those rules gives them back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::ScratchFolder() + u"/input.csv"_s;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzSupport::WriteFile(path, bytes);

    THolidayList rules;
    bool stopped = false;
    try {
        ForEachHolidayCsv(path, [&](const TQuorvelHoliday &rule, QStringView comment) {
            rules.append(rule);
            rules.last().Comment = comment.toString();
        });
    } catch (const EPelmoraError &) {
        stopped = true; // a date that does not exist stops the import: an answer
    }
    const QByteArray read = stopped ? "stopped after:\n" + Describe(rules) : Describe(rules);
    const QByteArray expected = ReadByDecodingWhole(bytes);
    if (read != expected)
        FuzzSupport::Fail("the bytes split by the import read otherwise than the decoded text", expected, read);
    if (stopped)
        return 0;
    for (const TQuorvelHoliday &rule : rules) {
        // Rendering must not fail on anything the import accepted.
        (void)rule.GetDisplayText();
        (void)rule.GetJavaScript();
    }

    const QString text = CsvOf(rules);
    if (TTextCodec::FirstUnencodable(text, TTextEncoding::Ansi))
        return 0; // a comment the code page cannot hold cannot be written back in it
    FuzzSupport::WriteFile(path, TTextCodec::Encode(text, TTextEncoding::Ansi));
    const THolidayList reread = LoadHolidaysCsv(path);
    if (reread != rules)
        FuzzSupport::Fail("the rules read back differently", Describe(rules), Describe(reread));
    return 0;
}
