#pragma once

#include "core/text_codec.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A page as it is built: kept whole (the window's preview and tag), or handed on in pieces of about a megabyte
// (the tool encodes each), so that a page of very long texts is never held whole beside those texts.
class TPageText
{
public:
    TPageText() = default;
    // handOn(piece) gets the text in order; a surrogate pair is never split between two pieces, so each piece
    // encodes as it would inside the whole. Finish() hands on the last piece.
    explicit TPageText(std::function<void(const QString &piece)> handOn);
    // Pieces appended to bytes as TTextCodec::Encode would write the whole page: the mark once, first.
    static TPageText EncodedInto(TTextEncoding encoding, QByteArray &bytes);

    TPageText &operator+=(QStringView text)
    {
        m_text += text;
        HandOnIfFull();
        return *this;
    }
    TPageText &operator+=(const QString &text) { return *this += QStringView(text); }
    TPageText &operator+=(QChar c)
    {
        m_text += c;
        HandOnIfFull();
        return *this;
    }
    TPageText &operator+=(char16_t c) { return *this += QChar(c); }
    // Room for that much more of a text that is kept whole; nothing for one handed on.
    void ReserveMore(qsizetype size);

    // The whole text of a page kept.
    QString TakeText() { return std::move(m_text); }
    void Finish();

private:
    static constexpr qsizetype PieceSize = 1024 * 1024;
    void HandOnIfFull()
    {
        if (m_handOn && m_text.size() >= PieceSize)
            HandOn(false);
    }
    void HandOn(bool last);

    QString m_text;
    std::function<void(const QString &piece)> m_handOn;
};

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
    // "<!--" and "</script" broken up and U+2028/U+2029 written as escapes, so the text shows as typed and can end
    // neither the literal nor the script element.
    static QString EscapeJs(const QString &text);
    // The same, appended to out.
    static void AppendEscapedJs(TPageText &out, QStringView text);
    // name:'value' with the value through EscapeJs.
    static QString MakeJsPair(const QString &name, const QString &value);
    // Text inside a "..." attribute value: &, ", < and > as character references, so it cannot end the attribute
    // or the element.
    static QString EscapeHtmlAttribute(const QString &text);
    static QString GetEncodingName(int encodingIndex);
    // The start of a page for today's browsers, up to and with its title: standards mode, the language, the
    // encoding as a charset of its own and the width of the device. One line, no line break after it.
    static QString MakeModernHead(int encodingIndex, const QString &title);
    // The index of UTF-8, which every preview is.
    static constexpr int PreviewEncodingIndex = 2;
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
