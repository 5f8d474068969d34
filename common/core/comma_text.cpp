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
