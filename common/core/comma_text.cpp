#include "core/comma_text.h"

#include <algorithm>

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
