#pragma once

#include "core/text_utilities.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <type_traits>

// A list of texts as one line, as the settings history, the multi-line project values and the CSV rows
// store them.
class TCommaText
{
public:
    // Items holding a comma, a double quote or a character 1 to 32 are quoted, inner quotes doubled. An empty
    // list gives an empty text; a list of one empty item gives two double quotes.
    static QString Encode(const QStringList &items);
    // Encode's text of the text's lines (TStringUtility::SplitLines), without a list of them and sized once; a
    // text that is its own one plain item comes back shared, not copied.
    static QString EncodeLines(const QString &text);
    // The inverse of EncodeLines: Decode's items joined by CR LF, without the line breaks at the end, sized once and
    // with no list of the items.
    static QString DecodeLines(QStringView text);
    // The same for the part [begin, begin + size) of text, written into text's own buffer, which then holds the
    // result alone: a long value is not held twice while it is read. The buffer grows only by what the lines
    // run ahead of the text they come from (a break takes two characters for its comma).
    static void DecodeLinesInPlace(QString &text, qsizetype begin, qsizetype size);
    // Characters 1 to 32 around items are skipped and end an unquoted item; a comma at the very end adds an
    // empty item. A NUL ends the text. With maxItems, reading stops after that many.
    static QStringList Decode(QStringView text, qsizetype maxItems = -1);
    // Whether Decode gives the text back whole as its only item: not empty, no character 0 to 32, no comma, no
    // quote at the start.
    static bool IsPlainItem(QStringView text);
    // The same items one by one, without a list to hold them all; visit(QStringView) returns false to stop.
    // The view lives until visit returns.
    template <typename Visit>
    static void ForEachItem(QStringView text, Visit &&visit) { ForEachItemIn<QString>(text, visit); }
    // The same over the bytes of a code page whose multi-byte characters hold no byte below 0x40, so that
    // every comma, quote and character 1 to 32 is the byte it is in the text; visit(QByteArrayView).
    template <typename Visit>
    static void ForEachItem(QByteArrayView bytes, Visit &&visit) { ForEachItemIn<QByteArray>(bytes, visit); }

private:
    template <typename Buffer, typename View, typename Visit>
    static void ForEachItemIn(View text, Visit &visit);
    template <typename Char>
    static bool IsSkipped(Char c)
    {
        return TStringUtility::CodeUnit(c) >= 1 && TStringUtility::CodeUnit(c) <= 32;
    }
};

template <typename Buffer, typename View, typename Visit>
void TCommaText::ForEachItemIn(View text, Visit &visit)
{
    using Char = std::remove_cv_t<typename View::value_type>;
    constexpr Char quote = Char(u'"');
    constexpr Char comma = Char(u',');
    // A NUL ends the text: found where the scan reaches it, so that a line is read once.
    qsizetype length = text.size();
    auto ends = [&](qsizetype at) {
        if (at < length && TStringUtility::CodeUnit(text.at(at)) == 0)
            length = at;
        return at >= length;
    };
    Buffer quoted;
    qsizetype pos = 0;
    auto skip = [&] {
        while (pos < length && IsSkipped(text.at(pos)))
            ++pos;
    };
    skip();
    while (!ends(pos)) {
        View item;
        if (text.at(pos) == quote) {
            ++pos;
            quoted.clear();
            while (!ends(pos)) {
                if (text.at(pos) == quote) {
                    if (pos + 1 < length && text.at(pos + 1) == quote) {
                        quoted += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos; // closing quote
                    break;
                }
                quoted += text.at(pos++);
            }
            item = quoted;
        } else {
            const qsizetype start = pos;
            while (pos < length && text.at(pos) != comma && TStringUtility::CodeUnit(text.at(pos)) > 32)
                ++pos;
            item = text.sliced(start, pos - start);
        }
        if (!visit(item))
            return;
        skip();
        if (pos < length && text.at(pos) == comma) {
            if (ends(pos + 1)) {
                visit(View());
                return;
            }
            ++pos;
            skip();
        }
    }
}
