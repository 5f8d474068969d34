#include "core/text_codec.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <iterator>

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

QString DecodeWithConverter(QByteArrayView body, TTextEncoding encoding)
{
    QStringDecoder decoder(CodecName(encoding), QStringConverter::Flag::Stateless);
    Q_ASSERT(decoder.isValid());
    if (encoding == TTextEncoding::Ansi)
        return decoder.decode(ToIbmControlOrder(body));
    return decoder.decode(body);
}

// Code page 932 by table: the converter answers once for every byte and every two-byte sequence, and a text made
// only of those is decoded here at memory speed. Anything the table does not know (a lead byte without a proper
// trail, a sequence the converter replaces) sends the whole text to the converter, so the result is the
// converter's in every case.
class TCp932Table
{
public:
    static constexpr char16_t Unknown = 0xFFFF;

    TCp932Table()
    {
        std::fill(std::begin(m_single), std::end(m_single), Unknown);
        std::fill(&m_pair[0][0], &m_pair[0][0] + sizeof(m_pair) / sizeof(m_pair[0][0]), Unknown);
        // Each sample is followed by a line feed: never a trail byte, so a sample that the converter rejects
        // cannot swallow the next one.
        QByteArray samples;
        int expected = 0;
        for (int byte = 0; byte < 256; ++byte) {
            if (IsLead(byte) || byte == '\n')
                continue;
            samples += char(byte);
            samples += '\n';
            ++expected;
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (!IsLead(lead))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                samples += char(lead);
                samples += char(trail);
                samples += '\n';
                ++expected;
            }
        }
        const QString decoded = DecodeWithConverter(samples, TTextEncoding::Ansi);
        const QList<QStringView> pieces = QStringView(decoded).split(u'\n');
        if (pieces.size() != expected + 1)
            return; // the table stays unusable and every text goes to the converter
        qsizetype piece = 0;
        auto take = [&](char16_t &slot, bool twoBytes) {
            const QStringView result = pieces.at(piece++);
            if (result.size() == 1 && result.at(0) != QChar::ReplacementCharacter &&
                (!twoBytes || result.at(0) != u'\x1A'))
                slot = result.at(0).unicode();
        };
        for (int byte = 0; byte < 256; ++byte) {
            if (!IsLead(byte) && byte != '\n')
                take(m_single[byte], false);
        }
        m_single[int('\n')] = u'\n';
        for (int lead = 0; lead < 256; ++lead) {
            if (!IsLead(lead))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail != 0x7F)
                    take(m_pair[Row(lead)][trail], true);
            }
        }
        m_asciiIsItself = true;
        for (int byte = 0; byte < 0x80; ++byte)
            m_asciiIsItself = m_asciiIsItself && m_single[byte] == byte;
        m_usable = true;
    }

    bool Usable() const { return m_usable; }

    // Null when the converter has to do it.
    std::optional<QString> Decode(QByteArrayView bytes) const
    {
        if (!m_usable)
            return std::nullopt;
        const qsizetype length = bytes.size();
        QString text(length, Qt::Uninitialized);
        const qsizetype size = DecodeInto(bytes, reinterpret_cast<char16_t *>(text.data()));
        if (size < 0)
            return std::nullopt;
        text.resize(size);
        if (length - size > length / 8)
            text.squeeze(); // mostly two-byte text: give the rest of the buffer back
        return text;
    }

    // Units written to out (room for bytes.size()), or -1 at a sequence the table does not know. A piece of a
    // text cut at ASCII characters below 0x40 decodes as in place unless a byte above 0x7F gives ASCII (the
    // converter reads a few single bytes as U+001A, a control character a reader of the bytes would not see):
    // for a piece that is -1 too, as is any text where ASCII is not itself.
    // With consumed, a lead byte at the end is not an error: it is left unread, and consumed tells how many bytes
    // were.
    qsizetype DecodeInto(QByteArrayView bytes, char16_t *out, bool piece = false, qsizetype *consumed = nullptr) const
    {
        if (piece && (!m_usable || !m_asciiIsItself))
            return -1;
        const auto *in = reinterpret_cast<const uchar *>(bytes.data());
        const qsizetype length = bytes.size();
        char16_t *const outBegin = out;
        qsizetype pos = 0;
        while (pos < length) {
            if (m_asciiIsItself) {
                // Sixteen ASCII bytes at a time; the plain widening loop vectorises.
                while (pos + 16 <= length && IsAsciiBlock(in + pos)) {
                    for (int k = 0; k < 16; ++k)
                        out[k] = in[pos + k];
                    out += 16;
                    pos += 16;
                }
                if (pos == length)
                    break;
            }
            const uchar byte = in[pos];
            char16_t unit;
            if (byte < 0x80 && m_asciiIsItself) {
                *out++ = byte;
                ++pos;
                continue;
            }
            if (IsLead(byte)) {
                if (pos + 1 == length && consumed)
                    break;
                if (pos + 1 == length)
                    return -1;
                unit = m_pair[Row(byte)][in[pos + 1]];
                pos += 2;
            } else {
                unit = m_single[byte];
                ++pos;
            }
            if (unit == Unknown || (piece && unit < 0x80))
                return -1;
            *out++ = unit;
        }
        if (consumed)
            *consumed = pos;
        return out - outBegin;
    }

private:
    static bool IsLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
    static int Row(int lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F; }
    static bool IsAsciiBlock(const uchar *bytes)
    {
        quint64 first;
        quint64 second;
        std::memcpy(&first, bytes, 8);
        std::memcpy(&second, bytes + 8, 8);
        return ((first | second) & 0x8080808080808080ull) == 0;
    }

    char16_t m_single[256];
    char16_t m_pair[60][256];
    bool m_asciiIsItself = false;
    bool m_usable = false;
};

const TCp932Table &Cp932Table()
{
    static const TCp932Table table;
    return table;
}

bool IsUnicode(TTextEncoding encoding)
{
    return encoding != TTextEncoding::Ansi && encoding != TTextEncoding::EucJp;
}

QByteArray EncodeWithConverter(const QString &text, TTextEncoding encoding, bool withMark = true)
{
    QStringEncoder encoder(CodecName(encoding), QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());
    const QByteArray bytes = encoder.encode(encoding == TTextEncoding::Ansi ? ToIbmControlOrder(text) : text);
    return withMark ? Mark(encoding) + bytes : bytes;
}

// Whether the converter writes every ASCII character as its own byte; asked once per code page.
bool AsciiIsItself(TTextEncoding encoding)
{
    auto ask = [](TTextEncoding asked) {
        QString ascii(128, Qt::Uninitialized);
        QByteArray expected(128, Qt::Uninitialized);
        for (int c = 0; c < 128; ++c) {
            ascii[c] = QChar(c);
            expected[c] = char(c);
        }
        return EncodeWithConverter(ascii, asked) == expected;
    };
    static const bool ansi = ask(TTextEncoding::Ansi);
    static const bool eucJp = ask(TTextEncoding::EucJp);
    return encoding == TTextEncoding::Ansi ? ansi : eucJp;
}

// A page is mostly ASCII: that is copied, and only the runs of other characters go through the converter,
// which costs many times a copy per character. Both code pages are stateless, so a run encodes alone as it
// would in place. Null for a text with surrogates, whose lone halves the converter must judge in context.
std::optional<QByteArray> EncodeAsciiDirectly(const QString &text, TTextEncoding encoding)
{
    const auto *data = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype length = text.size();
    QStringEncoder encoder(CodecName(encoding), QStringConverter::Flag::Stateless);
    QByteArray bytes(length, Qt::Uninitialized);
    char *out = bytes.data();
    qsizetype used = 0;
    qsizetype pos = 0;
    while (pos < length) {
        while (pos < length && data[pos] < 0x80)
            out[used++] = char(data[pos++]);
        const qsizetype runStart = pos;
        while (pos < length && data[pos] >= 0x80) {
            if (QChar::isSurrogate(data[pos]))
                return std::nullopt;
            ++pos;
        }
        if (pos == runStart)
            continue;
        const QStringView run(data + runStart, pos - runStart);
        const qsizetype room = used + encoder.requiredSpace(run.size()) + (length - pos);
        if (room > bytes.size()) {
            bytes.resize(std::max(room, bytes.size() + bytes.size() / 2));
            out = bytes.data();
        }
        used = encoder.appendToBuffer(out + used, run) - out;
    }
    bytes.resize(used);
    return bytes;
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
    if (encoding == TTextEncoding::Ansi) {
        if (std::optional<QString> text = Cp932Table().Decode(body))
            return *std::move(text);
    }
    return DecodeWithConverter(body, encoding);
}

qsizetype TTextCodec::DecodeAnsiPiece(QByteArrayView piece, char16_t *out)
{
    return Cp932Table().DecodeInto(piece, out, true);
}

qsizetype TTextCodec::DecodeAnsiBlock(QByteArrayView block, char16_t *out, qsizetype &consumed)
{
    const TCp932Table &table = Cp932Table();
    return table.Usable() ? table.DecodeInto(block, out, false, &consumed) : -1;
}

QByteArray TTextCodec::Encode(const QString &text, TTextEncoding encoding)
{
    if (!IsUnicode(encoding) && AsciiIsItself(encoding)) {
        if (std::optional<QByteArray> bytes = EncodeAsciiDirectly(text, encoding))
            return *std::move(bytes);
    }
    return EncodeWithConverter(text, encoding);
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

QByteArray TTextCodec::EncodePiece(const QString &piece, TTextEncoding encoding, bool first)
{
    // Only the Unicode encodings have a mark, and the converter writes them.
    return first || !IsUnicode(encoding) ? Encode(piece, encoding) : EncodeWithConverter(piece, encoding, false);
}

QByteArray TTextCodec::EncodeForSave(const QString &text, TTextEncoding preferred)
{
    return EncodeForSaveInPieces([&](const TPieceSink &handOn) { handOn(text); }, preferred);
}

bool TTextCodec::EncodePieces(const TPieces &forEachPiece, TTextEncoding encoding,
                              const std::function<void(const QByteArray &bytes)> &put)
{
    // The round trip that tells a lost character also gives the bytes to put.
    bool first = true;
    bool lost = false;
    forEachPiece([&](const QString &piece) {
        if (lost)
            return;
        const QByteArray encoded = EncodePiece(piece, encoding, first);
        first = false;
        lost = encoding == TTextEncoding::Ansi && Decode(encoded, encoding) != piece;
        if (!lost)
            put(encoded);
    });
    if (first)
        put(Encode(QString(), encoding)); // no piece: the mark alone
    return !lost;
}

QByteArray TTextCodec::EncodeForSaveInPieces(const TPieces &forEachPiece, TTextEncoding preferred)
{
    QByteArray bytes;
    const auto append = [&](const QByteArray &encoded) { bytes += encoded; };
    if (EncodePieces(forEachPiece, preferred, append))
        return bytes;
    bytes.clear();
    EncodePieces(forEachPiece, TTextEncoding::Utf8Bom, append);
    return bytes;
}
