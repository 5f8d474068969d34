#include "holiday_csv.h"

#include "comma_text.h"
#include "file_utility.h"
#include "ini_document.h"
#include "program_folder.h"
#include "text_codec.h"
#include "text_utilities.h"

#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>

void ForEachHolidayCsv(const QString &path, const std::function<void(const TQuorvelHoliday &, QStringView)> &visit)
{
    // No byte-order-mark detection: a mark's bytes are characters of the first line. Trail bytes of
    // Windows-31J never fall on CR or LF, so splitting after decoding finds the same lines.
    const QString text =
        TTextCodec::Decode(TFileUtility::ReadFile(path, QFileInfo(path).absoluteFilePath()), TTextEncoding::Ansi);

    TStringUtility::ForEachLine(text, [&](QStringView line) {
        // Fields as views; only the first five count, and the rest of a long line is not read.
        int numbers[4] = {-1, -1, -1, -1};
        int field = 0;
        auto offer = [&](QStringView comment) {
            if (!TQuorvelHoliday::IsValidFields(numbers[0], numbers[1], numbers[2], numbers[3]))
                return;
            visit(TQuorvelHoliday::FromFields(numbers[0], numbers[1], numbers[2], numbers[3], QString()), comment);
        };
        bool offered = false;
        TCommaText::ForEachItem(line, [&](QStringView item) {
            if (field < 4) {
                numbers[field++] = TIniDocument::ParseInteger(item).value_or(-1);
                return true;
            }
            offer(item); // the view of a quoted item lives only as long as this call
            offered = true;
            return false;
        });
        if (!offered)
            offer(QStringView());
    });
}

THolidayList LoadHolidaysCsv(const QString &path)
{
    THolidayList holidays;
    ForEachHolidayCsv(path, [&](const TQuorvelHoliday &rule, QStringView comment) {
        holidays.append(rule);
        holidays.last().Comment = comment.toString();
    });
    return holidays;
}

QString DefaultHolidaysCsvPath()
{
    return TProgramFolder::FilePath(QStringLiteral("data/holidays.csv"));
}

namespace {

// UTF-8 by hand for the common case, a text without surrogates (a Windows-31J file gives none); otherwise the
// encoder writes it. Per line the encoder's call costs more than the characters themselves.
char *WriteUtf8(char *out, QStringView text, QStringEncoder &encoder)
{
    char *const start = out;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (QChar::isSurrogate(unit)) {
            return encoder.appendToBuffer(start, text);
        } else {
            *out++ = char(0xE0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

} // namespace

// Written straight into UTF-8, a line at a time: a file of a million rules gives no list of rules, and no
// second copy of the whole output.
QByteArray HolidaysCsvAsLines(const QString &path)
{
    QByteArray bytes;
    qsizetype used = 0;
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    char16_t display[TQuorvelHoliday::MaxDisplayTextLength];
    char16_t literal[TQuorvelHoliday::MaxJavaScriptLength];
    ForEachHolidayCsv(path, [&](const TQuorvelHoliday &rule, QStringView comment) {
        const QStringView displayText(display, rule.WriteDisplayText(display));
        const QStringView literalText(literal, rule.WriteJavaScript(literal));
        const qsizetype room = 3 * (displayText.size() + comment.size() + literalText.size() + 3);
        if (used + room > bytes.size())
            bytes.resize(std::max(2 * bytes.size(), used + room + 65536));
        char *out = bytes.data() + used;
        out = WriteUtf8(out, displayText, utf8);
        *out++ = '\t';
        out = WriteUtf8(out, comment, utf8);
        *out++ = '\t';
        out = WriteUtf8(out, literalText, utf8);
        *out++ = '\n';
        used = out - bytes.constData();
    });
    bytes.resize(used);
    return bytes;
}
