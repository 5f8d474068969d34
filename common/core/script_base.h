#pragma once

#include "text_codec.h"

#include <QString>

// Base of both page generators. Generators are held by value; the HTML tag dialog only borrows one.
class TPelmoraBase
{
public:
    // A whole HTML document whose content type names GetEncodingName(encodingIndex). Never fails.
    virtual QString MakeHtmlTag(int encodingIndex) const = 0;

    static QString GetCommonScriptPath();
    // Lines re-joined with CR LF, the last one too; raises EFileOpenError when the file cannot be read.
    static QString LoadCommonScript();
    static bool IsValidId(const QString &candidate);
    // Text inside a '...' literal of the page's script: line breaks dropped, backslash and apostrophe escaped,
    // and "<!--" and "</script" broken up, so the text shows as typed and cannot end the script element.
    static QString EscapeJs(const QString &text);
    // The same, appended to out.
    static void AppendEscapedJs(QString &out, QStringView text);
    static QString MakeJsPair(const QString &name, const QString &value);
    static QString GetEncodingName(int encodingIndex);
    // How a tag of that index is saved: EUC-JP and Shift_JIS without a mark, UTF-8 with one.
    static TTextEncoding GetTagFileEncoding(int encodingIndex);

    // Joins page items, each followed by CR LF.
    static QString JoinItems(const QStringList &items);

protected:
    TPelmoraBase() = default;
    TPelmoraBase(const TPelmoraBase &) = default;
    TPelmoraBase &operator=(const TPelmoraBase &) = default;
    ~TPelmoraBase() = default;
};
