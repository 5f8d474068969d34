#include "core/comma_text.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

bool NeedsQuotes(QStringView item)
{
    for (const QChar c : item) {
        if (c == u',' || c == u'"' || (c.unicode() >= 1 && c.unicode() <= 32))
            return true;
    }
    return false;
}

// Where JoinLines puts the lines. Each write says how far the input has been read (read, from its start) by then:
// input from there on is still needed, so a writer into the input's own buffer must stay behind it.
struct TLineCounter
{
    qsizetype written = 0;
    qsizetype ahead = 0; // the most the writing ran ahead of the reading
    void Units(const char16_t *, qsizetype count, qsizetype read) { Advance(count, read); }
    void Breaks(qsizetype count, qsizetype read) { Advance(2 * count, read); }
    void Advance(qsizetype count, qsizetype read)
    {
        written += count;
        ahead = std::max(ahead, written - read);
    }
};

struct TLineWriter
{
    char16_t *out;
    qsizetype written = 0;
    void Units(const char16_t *from, qsizetype count, qsizetype)
    {
        std::memmove(out + written, from, size_t(count) * sizeof(char16_t)); // may overlap in place
        written += count;
    }
    void Breaks(qsizetype count, qsizetype)
    {
        for (; count > 0; --count) {
            out[written++] = u'\r';
            out[written++] = u'\n';
        }
    }
};

// TCommaText::ForEachItem's reading, the items joined by CR LF as they are read. Empty items are only counted: their
// breaks are written before the next item with text, so the breaks at the end never are.
template <typename Put>
void JoinLines(const char16_t *in, qsizetype length, Put &putter)
{
    const auto ends = [&](qsizetype at) {
        if (at < length && in[at] == 0)
            length = at;
        return at >= length;
    };
    qsizetype pos = 0;
    const auto skip = [&] {
        while (pos < length && in[pos] >= 1 && in[pos] <= 32)
            ++pos;
    };
    qsizetype held = 0;
    skip();
    while (!ends(pos)) {
        bool text = false;
        const auto put = [&](qsizetype from, qsizetype count, qsizetype read) {
            if (!text) {
                putter.Breaks(held, from);
                held = 0;
                text = true;
            }
            putter.Units(in + from, count, read);
        };
        if (in[pos] == u'"') {
            ++pos;
            while (!ends(pos)) {
                const qsizetype run = pos;
                while (pos < length && in[pos] != u'"' && in[pos] != 0)
                    ++pos;
                if (pos > run)
                    put(run, pos - run, pos);
                if (ends(pos))
                    break;
                if (pos + 1 < length && in[pos + 1] == u'"') {
                    put(pos, 1, pos + 2);
                    pos += 2;
                    continue;
                }
                ++pos; // closing quote
                break;
            }
        } else {
            const qsizetype start = pos;
            while (pos < length && in[pos] != u',' && in[pos] > 32)
                ++pos;
            if (pos > start)
                put(start, pos - start, pos);
        }
        held = text ? 1 : held + 1;
        skip();
        if (pos < length && in[pos] == u',') {
            if (ends(pos + 1))
                return; // a final empty item
            ++pos;
            skip();
        }
    }
}

qsizetype WithoutFinalBreaks(const char16_t *text, qsizetype size)
{
    while (size > 0 && (text[size - 1] == u'\r' || text[size - 1] == u'\n'))
        --size;
    return size;
}

} // namespace

QString TCommaText::Encode(const QStringList &items)
{
    if (items.size() == 1 && items.first().isEmpty())
        return u"\"\""_s;
    QString result;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            result += u',';
        const QString &item = items.at(i);
        if (NeedsQuotes(item)) {
            result += u'"';
            result += QString(item).replace(u'"', u"\"\""_s);
            result += u'"';
        } else {
            result += item;
        }
    }
    return result;
}

QString TCommaText::EncodeLines(const QString &text)
{
    if (!text.isEmpty() && !NeedsQuotes(text))
        return text; // one line (a break needs quotes), and nothing to quote
    // Sized first: a long text is copied once, into a buffer that never grows.
    qsizetype lines = 0;
    qsizetype size = 0;
    TStringUtility::ForEachLine(QStringView(text), [&](QStringView line) {
        size += (lines++ > 0 ? 1 : 0) + line.size();
        if (NeedsQuotes(line))
            size += 2 + std::count(line.begin(), line.end(), u'"');
    });
    if (lines == 1 && size == 0)
        return u"\"\""_s; // one empty line
    QString result;
    result.reserve(size);
    bool first = true;
    TStringUtility::ForEachLine(QStringView(text), [&](QStringView line) {
        if (!first)
            result += u',';
        first = false;
        if (!NeedsQuotes(line)) {
            result += line;
            return;
        }
        result += u'"';
        for (qsizetype from = 0;;) {
            const qsizetype quote = line.indexOf(u'"', from);
            if (quote < 0) {
                result += line.sliced(from);
                break;
            }
            result += line.sliced(from, quote + 1 - from);
            result += u'"';
            from = quote + 1;
        }
        result += u'"';
    });
    return result;
}

bool TCommaText::IsPlainItem(QStringView text)
{
    if (text.isEmpty() || text.front() == u'"')
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32 || c == u','; });
}

QStringList TCommaText::Decode(QStringView text, qsizetype maxItems)
{
    QStringList items;
    if (maxItems == 0)
        return items;
    ForEachItem(text, [&](QStringView item) {
        items.append(item.toString());
        return maxItems < 0 || items.size() < maxItems;
    });
    return items;
}

QString TCommaText::DecodeLines(QStringView text)
{
    const auto *in = reinterpret_cast<const char16_t *>(text.utf16());
    TLineCounter count;
    JoinLines(in, text.size(), count);
    if (count.written == 0)
        return {};
    QString lines(count.written, Qt::Uninitialized);
    TLineWriter write{reinterpret_cast<char16_t *>(lines.data())};
    JoinLines(in, text.size(), write);
    lines.truncate(WithoutFinalBreaks(write.out, write.written));
    return lines;
}

void TCommaText::DecodeLinesInPlace(QString &text, qsizetype begin, qsizetype size)
{
    Q_ASSERT(begin >= 0 && size >= 0 && begin + size <= text.size());
    if (IsPlainItem(QStringView(text).sliced(begin, size))) {
        text.truncate(begin + size);
        text.remove(0, begin); // moves where the text starts, no copy
        return;
    }
    TLineCounter count;
    JoinLines(reinterpret_cast<const char16_t *>(text.utf16()) + begin, size, count);
    if (count.written == 0) {
        text = QString();
        return;
    }
    // The lines are written from the buffer's start; where they run ahead of the value, the value first moves
    // back by that much.
    qsizetype from = begin;
    if (from < count.ahead) {
        const qsizetype needed = count.ahead + size;
        if (needed > text.size()) {
            text.reserve(needed); // exactly: resize would round the buffer up
            text.resize(needed);
        }
        auto *data = reinterpret_cast<char16_t *>(text.data());
        std::memmove(data + count.ahead, data + begin, size_t(size) * sizeof(char16_t));
        from = count.ahead;
    }
    auto *data = reinterpret_cast<char16_t *>(text.data());
    TLineWriter write{data};
    JoinLines(data + from, size, write);
    text.truncate(WithoutFinalBreaks(data, write.written));
    if (text.capacity() - text.size() > text.size() / 8)
        text.squeeze(); // far less than the value: the rest of the buffer goes back
}
