#include "comma_text.h"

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

bool IsSkipped(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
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

QStringList TCommaText::Decode(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text = text.left(nul);
    const qsizetype length = text.size();
    QStringList items;
    qsizetype pos = 0;
    auto skip = [&] {
        while (pos < length && IsSkipped(text.at(pos)))
            ++pos;
    };
    skip();
    while (pos < length) {
        QString item;
        if (text.at(pos) == u'"') {
            ++pos;
            while (pos < length) {
                if (text.at(pos) == u'"') {
                    if (pos + 1 < length && text.at(pos + 1) == u'"') {
                        item += u'"';
                        pos += 2;
                        continue;
                    }
                    ++pos; // closing quote
                    break;
                }
                item += text.at(pos++);
            }
        } else {
            const qsizetype start = pos;
            while (pos < length && text.at(pos) != u',' && text.at(pos).unicode() > 32)
                ++pos;
            item = text.mid(start, pos - start).toString();
        }
        items.append(item);
        skip();
        if (pos < length && text.at(pos) == u',') {
            if (pos == length - 1)
                items.append(QString());
            ++pos;
            skip();
        }
    }
    return items;
}
