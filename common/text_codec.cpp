#include "text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const char *CodecName(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Ansi:
        return "windows-31j";
    case TTextEncoding::EucJp:
        return "EUC-JP";
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom:
        return "UTF-8";
    case TTextEncoding::Utf16LE:
        return "UTF-16LE";
    case TTextEncoding::Utf16BE:
        return "UTF-16BE";
    }
    return "UTF-8";
}

QByteArray Mark(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8Bom:
        return QByteArrayLiteral("\xEF\xBB\xBF");
    case TTextEncoding::Utf16LE:
        return QByteArrayLiteral("\xFF\xFE");
    case TTextEncoding::Utf16BE:
        return QByteArrayLiteral("\xFE\xFF");
    default:
        return {};
    }
}

// ICU's Windows-31J table follows IBM's order of three control characters (0x1A to U+001C, 0x1C to U+007F,
// 0x7F to U+001A); code page 932 maps them to themselves. Those bytes never stand inside a double-byte
// character, so swapping them around the conversion gives code page 932 exactly.
QByteArray ToIbmControlOrder(QByteArrayView bytes)
{
    QByteArray swapped(bytes.data(), bytes.size());
    for (char &byte : swapped) {
        if (byte == '\x1A')
            byte = '\x7F';
        else if (byte == '\x1C')
            byte = '\x1A';
        else if (byte == '\x7F')
            byte = '\x1C';
    }
    return swapped;
}

QString ToIbmControlOrder(const QString &text)
{
    QString swapped = text;
    for (QChar &c : swapped) {
        if (c == u'\x1A')
            c = u'\x1C';
        else if (c == u'\x1C')
            c = u'\x7F';
        else if (c == u'\x7F')
            c = u'\x1A';
    }
    return swapped;
}

bool IsUnicode(TTextEncoding encoding)
{
    return encoding != TTextEncoding::Ansi && encoding != TTextEncoding::EucJp;
}

} // namespace

TDecodedText TTextCodec::DecodeDetectingBom(const QByteArray &bytes)
{
    TTextEncoding encoding = TTextEncoding::Ansi;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        encoding = TTextEncoding::Utf8Bom;
    else if (bytes.startsWith("\xFF\xFE"))
        encoding = TTextEncoding::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = TTextEncoding::Utf16BE;
    return {Decode(bytes, encoding), encoding};
}

QString TTextCodec::Decode(const QByteArray &bytes, TTextEncoding encoding)
{
    const QByteArray mark = Mark(encoding);
    const QByteArrayView body = bytes.startsWith(mark) ? QByteArrayView(bytes).sliced(mark.size())
                                                       : QByteArrayView(bytes);
    QStringDecoder decoder(CodecName(encoding), QStringConverter::Flag::Stateless);
    Q_ASSERT(decoder.isValid());
    if (encoding == TTextEncoding::Ansi)
        return decoder.decode(ToIbmControlOrder(body));
    return decoder.decode(body);
}

QByteArray TTextCodec::Encode(const QString &text, TTextEncoding encoding)
{
    QStringEncoder encoder(CodecName(encoding), QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());
    const QByteArray bytes = encoder.encode(encoding == TTextEncoding::Ansi ? ToIbmControlOrder(text) : text);
    return Mark(encoding) + bytes;
}

std::optional<char32_t> TTextCodec::FirstUnencodable(const QString &text, TTextEncoding encoding)
{
    if (IsUnicode(encoding)) {
        // Only a lone surrogate cannot be written in UTF-8 or UTF-16.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                return c.unicode();
        }
        return std::nullopt;
    }
    if (Decode(Encode(text, encoding), encoding) == text)
        return std::nullopt;
    // Slow path only for texts that do lose something: find the first code point that does not come back.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString one = text.mid(i, length);
        if (Decode(Encode(one, encoding), encoding) != one)
            return length == 2 ? QChar::surrogateToUcs4(one.at(0), one.at(1)) : char32_t(one.at(0).unicode());
        i += length;
    }
    return std::nullopt;
}

TTextEncoding TTextCodec::EncodingForSave(const QString &text, TTextEncoding preferred)
{
    if (preferred == TTextEncoding::Ansi && FirstUnencodable(text, preferred))
        return TTextEncoding::Utf8Bom;
    return preferred;
}
