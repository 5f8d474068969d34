#include "core/comma_text.h"
#include "fuzz_support.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The bytes are taken as UTF-16 code units, so every character, lone surrogates and NULs included, can occur.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size_t(text.size()) * sizeof(QChar)); // the input need not be aligned

    // What a line decodes to is stored again as the same items.
    const QStringList decoded = TCommaText::Decode(text);
    const QString encoded = TCommaText::Encode(decoded);
    if (TCommaText::Decode(encoded) != decoded)
        FuzzSupport::Fail("decoding the encoded items changed them", text.toUtf8(), encoded.toUtf8());

    // Item by item, and stopped after a number of items, the reader gives the same items.
    QStringList visited;
    TCommaText::ForEachItem(text, [&visited](QStringView item) {
        visited.append(item.toString());
        return true;
    });
    if (visited != decoded)
        FuzzSupport::Fail("item by item differs from the list", decoded.join(u'|').toUtf8(),
                          visited.join(u'|').toUtf8());
    const qsizetype limit = qsizetype(size) % (decoded.size() + 1);
    if (TCommaText::Decode(text, limit) != decoded.first(limit))
        FuzzSupport::Fail("a limited read differs from the start of the list", decoded.join(u'|').toUtf8(),
                          TCommaText::Decode(text, limit).join(u'|').toUtf8());

    // Any items without a NUL (which ends the text) come back as they were; the NULs split the input into them.
    const QStringList items = text.split(QChar(0));
    const QString line = TCommaText::Encode(items);
    if (TCommaText::Decode(line) != items)
        FuzzSupport::Fail("items did not survive encoding", items.join(u'|').toUtf8(), line.toUtf8());
    return 0;
}
