#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The code pages of the programs' files. "ANSI" is Windows-31J on every system, so that a file reads the
// same everywhere.
enum class TTextEncoding {
    Ansi,      // Windows-31J (code page 932), no mark
    EucJp,     // code page 20932, no mark
    Utf8,      // no mark
    Utf8Bom,   // EF BB BF
    Utf16LE,   // FF FE
    Utf16BE,   // FE FF
};

struct TDecodedText
{
    QString text;
    TTextEncoding encoding = TTextEncoding::Ansi;
};

class TTextCodec
{
public:
    // A byte-order mark selects UTF-8 or UTF-16 (and is dropped); any other bytes are read as ANSI.
    static TDecodedText DecodeDetectingBom(const QByteArray &bytes);
    // Mark included where the encoding has one.
    static QString Decode(const QByteArray &bytes, TTextEncoding encoding);
    // A piece of ANSI bytes that a reader split itself at ASCII characters below 0x40 (commas, quotes, line
    // breaks, spaces), which never stand inside a Windows-31J character: written to out, which has room for
    // piece.size() units, as the characters it stands for in Decode's text. -1 for a piece with a byte that only
    // the whole text's decoding can judge (an unknown sequence, a lead byte without its trail, a byte read as a
    // control character); decode the whole text for that one.
    static qsizetype DecodeAnsiPiece(QByteArrayView piece, char16_t *out);
    // An ANSI text without a mark, a block of it at a time in order: the characters of block written to out (room
    // for block.size() units) and their count returned, as Decode gives them for the whole. A lead byte at the
    // block's end is left for the next block: consumed tells how many bytes were read. -1 as for DecodeAnsiPiece,
    // and for the text's last byte left unread: the whole text goes to Decode then.
    static qsizetype DecodeAnsiBlock(QByteArrayView block, char16_t *out, qsizetype &consumed);
    static QByteArray Encode(const QString &text, TTextEncoding encoding);
    // The first character (code point) that the encoding cannot hold, if any.
    static std::optional<char32_t> FirstUnencodable(const QString &text, TTextEncoding encoding);
    // Files are written in their own encoding, but an ANSI file that would lose a character becomes UTF-8 with
    // a mark: every version of the programs reads that.
    static TTextEncoding EncodingForSave(const QString &text, TTextEncoding preferred);
    // The bytes EncodingForSave chooses, encoded once.
    static QByteArray EncodeForSave(const QString &text, TTextEncoding preferred);

    // A text given piece by piece, each piece ending where no character carries over (a line's end, never
    // inside a surrogate pair): Encode's bytes of the whole, the mark once, before the first piece.
    static QByteArray EncodePiece(const QString &piece, TTextEncoding encoding, bool first);
    // EncodeForSave's bytes of such a text: forEachPiece(handOn) hands on its pieces in order, and is asked again
    // when an ANSI text turns out to lose a character.
    using TPieceSink = std::function<void(const QString &piece)>;
    using TPieces = std::function<void(const TPieceSink &handOn)>;
    static QByteArray EncodeForSaveInPieces(const TPieces &forEachPiece, TTextEncoding preferred);
    // Such a text in the encoding, each piece's bytes (the mark with the first; the mark alone for no piece) given
    // to put as they are made: false once an ANSI piece loses a character, the pieces after it then not put.
    // EncodeForSaveInPieces and a file written as it is encoded share the rule through this.
    static bool EncodePieces(const TPieces &forEachPiece, TTextEncoding encoding,
                             const std::function<void(const QByteArray &bytes)> &put);

    // One UTF-16 unit that is not a surrogate, written at out as UTF-8 (one to three bytes); returns the end.
    static char *PutUtf8(char *out, char16_t unit)
    {
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3F));
        } else {
            *out++ = char(0xE0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        }
        return out;
    }
};
