#include "rules/holiday_csv.h"

#include "core/comma_text.h"
#include "core/file_utility.h"
#include "core/ini_document.h"
#include "core/program_folder.h"
#include "core/text_codec.h"
#include "core/text_utilities.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// How a line's fields become texts: the decoded text's fields are texts already; the file's bytes are decoded a
// field at a time, and a field with a byte that only the converter judges sends its line to be decoded whole.
struct TDecodedFields
{
    static bool IsPlain(QStringView) { return true; }
    std::optional<QStringView> Text(QStringView item) { return item; }
};

struct TAnsiFields
{
    static bool IsPlain(QByteArrayView item)
    {
        return std::all_of(item.begin(), item.end(), [](char byte) { return uchar(byte) < 0x80; });
    }
    std::optional<QStringView> Text(QByteArrayView item)
    {
        decoded.resize(item.size());
        const qsizetype size = TTextCodec::DecodeAnsiPiece(item, decoded.data());
        if (size < 0)
            return std::nullopt;
        return QStringView(decoded.data(), size);
    }
    QVarLengthArray<char16_t, 256> decoded;
};

// One rule a line: only the first five fields count, and the rest of a long line is not read. False, and nothing
// visited, when the fields must be read from the decoded line instead.
template <typename Fields, typename View, typename Visit>
bool VisitLine(Fields &fields, View line, Visit &visit)
{
    int numbers[4] = {-1, -1, -1, -1};
    int field = 0;
    bool plain = true;
    auto offer = [&](View item) {
        if (!TQuorvelHoliday::IsValidFields(numbers[0], numbers[1], numbers[2], numbers[3]))
            return;
        const std::optional<QStringView> comment = fields.Text(item);
        if (!comment) {
            plain = false;
            return;
        }
        visit(TQuorvelHoliday::FromFields(numbers[0], numbers[1], numbers[2], numbers[3], QString()), *comment);
    };
    bool offered = false;
    TCommaText::ForEachItem(line, [&](View item) {
        if (field < 4) {
            // A number is ASCII: only a field that is none is looked at again.
            const std::optional<int> number = TIniDocument::ParseInteger(item);
            if (!number && !fields.IsPlain(item)) {
                plain = false;
                return false;
            }
            numbers[field++] = number.value_or(-1);
            return true;
        }
        offer(item); // the view of a quoted item lives only as long as this call
        offered = true;
        return false;
    });
    if (plain && !offered)
        offer(View());
    return plain;
}

// The rules of text, whole lines: the lines are found in the Windows-31J bytes (no trail byte is below 0x40,
// so every line break, comma, quote and space is the byte it seems), and only the comments are decoded.
// A visit that also wants to hear of the lines that gave no rule has SkippedLine().
template <typename Visit>
concept CountsSkippedLines = requires(Visit &visit)
{
    visit.SkippedLine();
};

// Nothing but spaces and control characters: an empty line is no line a user meant as a rule.
bool IsBlankLine(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char byte) { return uchar(byte) <= 32; });
}

template <typename Visit>
void VisitLines(QByteArrayView text, Visit &visit)
{
    TAnsiFields fields;
    const auto visitLine = [&](QByteArrayView line, auto &sink) {
        if (VisitLine(fields, line, sink))
            return;
        // The converter reads the line with its break, as it stands in the whole file; the break ends the
        // decoded text's only line.
        const qsizetype start = line.data() - text.data();
        const qsizetype end = start + line.size();
        const QString decoded = TTextCodec::Decode(
            text.sliced(start, line.size() + (end < text.size() ? 1 : 0)).toByteArray(), TTextEncoding::Ansi);
        TDecodedFields whole;
        TStringUtility::ForEachLine(decoded, [&](QStringView decodedLine) { VisitLine(whole, decodedLine, sink); });
    };
    TStringUtility::ForEachLine(text, [&](QByteArrayView line) {
        if constexpr (CountsSkippedLines<Visit>) {
            bool gave = false;
            auto noted = [&](const TQuorvelHoliday &rule, QStringView comment) {
                gave = true;
                visit(rule, comment);
            };
            visitLine(line, noted);
            if (!gave && !IsBlankLine(line))
                visit.SkippedLine();
        } else {
            visitLine(line, visit);
        }
    });
}

// The file's rules, visit(rule, comment) called for each; the readers below pass their own visit so that the
// per-rule call is inlined. No byte-order-mark detection: a mark's bytes are characters of the first line.
template <typename Visit>
void ReadRules(const QString &path, Visit &&visit)
{
    // Read a block at a time, so that a long file is never held whole: the lines complete in a block are read,
    // the rest waits for the next one. Only the new block is searched for a line's end, and the unfinished line
    // grows in place, so that a line of any length costs its length once.
    QByteArray pending;
    TFileUtility::ReadFileInBlocks(path, QFileInfo(path).absoluteFilePath(), [&](QByteArrayView block) {
        // A CR as the block's last byte may be the first half of a CR LF: its line is not complete yet.
        qsizetype complete = block.size();
        while (complete > 0) {
            const char last = block.at(complete - 1);
            if (last == '\n' || (last == '\r' && complete < block.size()))
                break;
            --complete;
        }
        if (complete == 0) {
            pending.append(block);
            return;
        }
        // Only a line that runs on from the block before is copied.
        if (pending.isEmpty()) {
            VisitLines(block.first(complete), visit);
        } else {
            pending.append(block.first(complete));
            VisitLines(pending, visit);
            pending.clear();
        }
        pending.append(block.sliced(complete));
    });
    VisitLines(pending, visit);
}

} // namespace

void ForEachHolidayCsv(const QString &path, const std::function<void(const TQuorvelHoliday &, QStringView)> &visit)
{
    ReadRules(path, visit);
}

THolidayCsv ReadHolidaysCsv(const QString &path)
{
    struct TCollect
    {
        void operator()(const TQuorvelHoliday &rule, QStringView comment)
        {
            read.Rules.append(rule);
            read.Rules.last().Comment = comment.toString();
        }
        void SkippedLine() { ++read.SkippedLines; }
        THolidayCsv read;
    } collect;
    ReadRules(path, collect);
    return std::move(collect.read);
}

THolidayList LoadHolidaysCsv(const QString &path)
{
    return ReadHolidaysCsv(path).Rules;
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
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in != end) {
        const char16_t unit = *in++;
        if (QChar::isSurrogate(unit))
            return encoder.appendToBuffer(start, text);
        out = TTextCodec::PutUtf8(out, unit);
    }
    return out;
}

} // namespace

// Written straight into UTF-8, a line at a time, into one buffer that is handed on whenever it fills up.
void WriteHolidaysCsvAsLines(const QString &path, const std::function<void(QByteArrayView)> &write)
{
    constexpr qsizetype pieceSize = 64 * 1024;
    QByteArray bytes(2 * pieceSize, Qt::Uninitialized);
    qsizetype used = 0;
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    ReadRules(path, [&](const TQuorvelHoliday &rule, QStringView comment) {
        const qsizetype room = TQuorvelHoliday::MaxDisplayTextUtf8Length + 3 * comment.size() +
                               TQuorvelHoliday::MaxJavaScriptLength + 3;
        if (used + room > bytes.size()) {
            write(QByteArrayView(bytes).first(used));
            used = 0;
            if (room > bytes.size())
                bytes.resize(room); // a comment longer than a piece
        }
        char *out = rule.WriteDisplayText(bytes.data() + used);
        *out++ = '\t';
        out = WriteUtf8(out, comment, utf8);
        *out++ = '\t';
        out = rule.WriteJavaScript(out);
        *out++ = '\n';
        used = out - bytes.constData();
    });
    if (used > 0)
        write(QByteArrayView(bytes).first(used));
}
