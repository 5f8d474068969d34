#pragma once

#include "core/text_codec.h"
#include "core/text_utilities.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// An INI file read whole and written whole. Lines are trimmed of characters 0 to 32, blank and ";" lines are
// dropped, names match without regard to case, a section named again goes on where it stood first, and the
// first of two equal keys counts. Sections and keys that the programs do not know stay in their places on a
// rewrite.
//
// The text is decoded once and kept; sections and lines are positions in it, and a value becomes a string of
// its own only when it is asked for. Written names and values are appended to the same text, except a long
// value, which stays the string it was written from (shared, not copied).
class TIniDocument
{
public:
    TIniDocument() = default;

    // A missing file gives an empty document; an unreadable one, or anything but a regular file, raises
    // EFileOpenError.
    static TIniDocument FromFile(const QString &path);
    static TIniDocument FromText(QStringView text, TTextEncoding encoding = TTextEncoding::Ansi);

    // Through TFileUtility::WriteFile, encoded a piece at a time as it is written; an ANSI document that cannot
    // hold its text is written as UTF-8 with a mark. Raises EFileCreateError.
    void SaveToFile(const QString &path) const;
    QString ToText() const;
    QByteArray ToBytes() const;

    TTextEncoding Encoding() const { return m_encoding; }
    void SetEncoding(TTextEncoding encoding) { m_encoding = encoding; }

    std::optional<QString> Value(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Optional sign and decimal digits within 32 bits; anything else counts as missing.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    // For reading many keys of one section: look the section up once. -1 when there is no such section.
    qsizetype FindSection(QStringView section) const;
    // The value as a view into the document, valid until the document next changes.
    std::optional<QStringView> ValueView(qsizetype section, QStringView key) const;
    QString ReadString(qsizetype section, QStringView key, const QString &defaultValue) const;
    int ReadInteger(qsizetype section, QStringView key, int defaultValue) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    // Gives back the memory of values that writes have replaced; names, values and order stay as they are.
    void Compact();

    // Every line of the key in the section goes; the other lines keep their order. Both removals read the
    // document's text again, as a file is read (values lose blanks at their ends); true when they did, that is
    // when something went.
    bool RemoveKey(const QString &section, const QString &key);
    // Every section whose name the predicate accepts goes, with its lines.
    bool RemoveSections(const std::function<bool(QStringView name)> &match);

    bool SectionExists(const QString &section) const;
    qsizetype SectionCount() const { return qsizetype(m_sections.size()); }
    // As the file spells it; index from 0 to SectionCount() - 1, in the order the sections first appear.
    QStringView SectionName(qsizetype index) const { return View(m_sections[size_t(index)].name); }
    // Empties the document but keeps its encoding.
    void Clear();
    // The value, for a reader that is done with the document, which is left empty: a value that is most of the
    // text takes the text's own buffer with it instead of a copy, so a file of one long value is held once.
    std::optional<QString> TakeValue(qsizetype section, QStringView key);
    // The same, for a reader that makes something of the value in its own buffer: text holds the value at
    // [begin, begin + size). A value that is most of the text comes with the whole text, uncut; any other
    // value is a copy of its own.
    struct TTakenValue
    {
        QString text;
        qsizetype begin = 0;
        qsizetype size = 0;
    };
    std::optional<TTakenValue> TakeValueInText(qsizetype section, QStringView key);

    // Decimal, an optional sign, nothing else; null outside int. The bytes are read as ASCII.
    static std::optional<int> ParseInteger(QStringView text) { return ParseIntegerIn(text); }
    static std::optional<int> ParseInteger(QByteArrayView text) { return ParseIntegerIn(text); }

private:
    // Inline: a CSV import parses four numbers a line.
    template <typename Digits>
    static std::optional<int> ParseIntegerIn(Digits text);

    static constexpr quint32 NoValue = 0xFFFFFFFFu;
    static constexpr quint32 NoRun = 0xFFFFFFFFu;
    // A section with more lines than this has its keys in m_keyIndex; smaller ones (every rule of a calendar)
    // are searched line by line, which costs less than hashing their keys.
    static constexpr quint32 IndexedLines = 16;

    struct Span
    {
        quint32 begin = 0;
        quint32 end = 0;
    };
    struct Line
    {
        Span key;                   // the whole line when it has no "="
        Span value{NoValue, NoValue};
        quint32 external = NoValue; // the value is m_external[external], not value's span, when set
        bool HasValue() const { return value.begin != NoValue; }
    };
    // A written value at least this long is kept as its own string.
    static constexpr qsizetype ExternalValueSize = 64 * 1024;
    // Consecutive lines of m_lines that belong to one section; a section named again, or added to after
    // other sections, has more than one.
    struct Run
    {
        quint32 first = 0;
        quint32 end = 0;
        quint32 next = NoRun;
    };
    struct Section
    {
        Span name;
        Run run;                  // the first run
        quint32 lastRun = NoRun;  // index in m_runs, NoRun while the first run is the last
        quint32 lineCount = 0;
        bool indexed = false;
    };
    struct KeyEntry
    {
        quint32 section;
        quint32 line;
    };

    static constexpr qsizetype TextPieceSize = 1024 * 1024;
    // The text as ToText gives it, in pieces of about pieceSize characters, each ending at a line's end or, in a
    // value longer than a piece, where no surrogate pair is split; with keep, only the sections and lines it keeps
    // (line NoLine asks for the whole section).
    void ForEachTextPiece(qsizetype pieceSize, const std::function<void(const QString &)> &handOn,
                          const std::function<bool(quint32 section, quint32 line)> &keep = {}) const;
    void Parse();
    QStringView View(Span span) const { return QStringView(m_text).sliced(span.begin, span.end - span.begin); }
    QStringView ValueOf(const Line &line) const
    {
        return line.external != NoValue ? QStringView(m_external[line.external]) : View(line.value);
    }
    void StoreValue(Line &line, QStringView value, const QString *whole);
    Span Append(QStringView text);
    qsizetype FindSectionByName(QStringView name, quint64 hash) const;
    quint32 AddSection(Span name, quint64 hash);
    quint32 SectionForWrite(QStringView name);
    qint64 FindLine(quint32 section, QStringView key) const;
    void AppendLine(quint32 section, const Line &line);
    void IndexKey(quint32 section, quint32 line);
    template <typename Visit>
    void ForEachLine(const Section &section, Visit &&visit) const;
    // whole: the string value views, which a long value keeps instead of a copy.
    void WriteValue(QStringView section, QStringView key, QStringView value, const QString *whole = nullptr);
    // Writes the document again without what keep() refuses and parses it anew; a section without line
    // filter (line == NoLine) asks for the whole section.
    static constexpr quint32 NoLine = 0xFFFFFFFFu;
    void Rebuild(const std::function<bool(quint32 section, quint32 line)> &keep);

    QString m_text;
    std::vector<QString> m_external; // long written values
    std::vector<Line> m_lines;
    std::vector<Run> m_runs;
    std::vector<Section> m_sections;
    // Hashes of folded names; a hash already taken by another name moves on to the next number.
    QHash<quint64, quint32> m_sectionIndex;
    QHash<quint64, KeyEntry> m_keyIndex;
    TTextEncoding m_encoding = TTextEncoding::Ansi;
};

template <typename Digits>
Q_ALWAYS_INLINE std::optional<int> TIniDocument::ParseIntegerIn(Digits text)
{
    qsizetype pos = 0;
    bool negative = false;
    const char16_t sign = text.isEmpty() ? u'0' : TStringUtility::CodeUnit(text.at(0));
    if (sign == u'+' || sign == u'-') {
        negative = sign == u'-';
        ++pos;
    }
    if (pos == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = TStringUtility::CodeUnit(text.at(pos));
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > qint64(2147483648))
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > 2147483647)
        return std::nullopt;
    return int(value);
}
