#pragma once

#include <QString>
#include <QStringList>

// A list of texts as one line, as the settings history, the multi-line project values and the CSV rows
// store them.
class TCommaText
{
public:
    // Items holding a comma, a double quote or a character 1 to 32 are quoted, inner quotes doubled. An empty
    // list gives an empty text; a list of one empty item gives two double quotes.
    static QString Encode(const QStringList &items);
    // Characters 1 to 32 around items are skipped and end an unquoted item; a comma at the very end adds an
    // empty item. A NUL ends the text. With maxItems, reading stops after that many.
    static QStringList Decode(QStringView text, qsizetype maxItems = -1);
    // The same items one by one, without a list to hold them all; visit(QStringView) returns false to stop.
    // The view lives until visit returns.
    template <typename Visit>
    static void ForEachItem(QStringView text, Visit &&visit);

private:
    static bool IsSkipped(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }
};

template <typename Visit>
void TCommaText::ForEachItem(QStringView text, Visit &&visit)
{
    // A plain loop: the texts are short (a CSV line), where a library search costs more than its scan.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() == 0) {
            text = text.first(i);
            break;
        }
    }
    const qsizetype length = text.size();
    QString quoted;
    qsizetype pos = 0;
    auto skip = [&] {
        while (pos < length && IsSkipped(text.at(pos)))
            ++pos;
    };
    skip();
    while (pos < length) {
        QStringView item;
        if (text.at(pos) == u'"') {
            ++pos;
            quoted.clear();
            while (pos < length) {
                if (text.at(pos) == u'"') {
                    if (pos + 1 < length && text.at(pos + 1) == u'"') {
                        quoted += u'"';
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
            while (pos < length && text.at(pos) != u',' && text.at(pos).unicode() > 32)
                ++pos;
            item = text.sliced(start, pos - start);
        }
        if (!visit(item))
            return;
        skip();
        if (pos < length && text.at(pos) == u',') {
            if (pos == length - 1) {
                visit(QStringView());
                return;
            }
            ++pos;
            skip();
        }
    }
}
