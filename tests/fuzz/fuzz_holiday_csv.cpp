#include "comma_text.h"
#include "fuzz_support.h"
#include "holiday_csv.h"
#include "pelmora_error.h"
#include "text_codec.h"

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
    FuzzSupport::WriteFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    THolidayList rules;
    try {
        rules = LoadHolidaysCsv(path);
    } catch (const EPelmoraError &) {
        return 0; // a date that does not exist stops the import: an answer
    }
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
