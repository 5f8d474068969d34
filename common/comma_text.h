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
    // empty item. A NUL ends the text.
    static QStringList Decode(QStringView text);
};
