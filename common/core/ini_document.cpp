#include "core/ini_document.h"

#include "core/file_utility.h"
#include "core/text_utilities.h"

#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

bool IsAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// A seeded multiply-xorshift hash, computed as the name is folded: Qt's string hash (SipHash on this build) costs
// several times as much, and every rule of a calendar looks a section up. Two names with the same hash are still
// told apart by comparing them.
quint64 HashUnits(const char16_t *units, qsizetype size, quint64 seed)
{
    quint64 hash = seed ^ (quint64(size) * 0x9E3779B97F4A7C15ull);
    for (qsizetype i = 0; i < size; ++i) {
        hash = (hash ^ units[i]) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 29;
    }
    return hash;
}

// Names are folded as QString::toCaseFolded does; the common all-ASCII name needs no string for it.
quint64 FoldedHash(QStringView name, quint64 seed)
{
    char16_t folded[64];
    if (name.size() <= 64) {
        qsizetype i = 0;
        for (; i < name.size() && name.at(i).unicode() < 0x80; ++i)
            folded[i] = AsciiLower(name.at(i).unicode());
        if (i == name.size())
            return HashUnits(folded, i, seed);
    }
    const QString slow = IsAscii(name) ? name.toString().toLower() : name.toString().toCaseFolded();
    return HashUnits(reinterpret_cast<const char16_t *>(slow.utf16()), slow.size(), seed);
}

bool SameName(QStringView a, QStringView b)
{
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (AsciiLower(a.at(i).unicode()) != AsciiLower(b.at(i).unicode()))
                return false;
        }
        return true;
    }
    // A non-ASCII letter may fold to an ASCII one (the Kelvin sign to k), so lengths tell nothing here.
    return a.toString().toCaseFolded() == b.toString().toCaseFolded();
}

quint64 SectionHash(QStringView name)
{
    return FoldedHash(name, QHashSeed::globalSeed());
}

quint64 KeyHash(quint32 section, QStringView key)
{
    return FoldedHash(key, qHash(section, QHashSeed::globalSeed()));
}

bool IsBlank(char16_t c)
{
    return c <= 32;
}

// An ANSI file's text decoded a block at a time into one string, so that the file's bytes are never held whole
// beside it. False for a file with a mark, or with bytes that only the converter can judge: that one is read whole.
bool ReadAnsiFile(const QString &path, QString &text)
{
    struct TReadWhole
    {
    };
    qsizetype size = 0;
    char carried = 0; // a lead byte whose trail is in the next block
    bool first = true;
    const auto decode = [&](QByteArrayView bytes) {
        if (size + bytes.size() + 1 > text.size()) {
            const qsizetype room = std::max(size + bytes.size() + 1, text.size() + text.size() / 2);
            text.reserve(room); // exactly: resize would round it up
            text.resize(room);
        }
        qsizetype consumed = 0;
        const qsizetype units =
            TTextCodec::DecodeAnsiBlock(bytes, reinterpret_cast<char16_t *>(text.data()) + size, consumed);
        if (units < 0)
            throw TReadWhole();
        size += units;
        return consumed;
    };
    try {
        TFileUtility::ReadFileInBlocks(path, QString(), [&](QByteArrayView block) {
            if (first) {
                first = false;
                if (block.size() < 3 || block.startsWith("\xEF\xBB\xBF") || block.startsWith("\xFF\xFE") ||
                    block.startsWith("\xFE\xFF"))
                    throw TReadWhole();
                // Room for one unit a byte, ANSI never gives more; the file is open, so its size is within the
                // limit. Pages not written to take no memory.
                text = QString(std::min(QFileInfo(path).size(), TFileUtility::MaxReadSize) + 1, Qt::Uninitialized);
            }
            if (carried != 0) {
                const char pair[2] = {carried, block.front()};
                decode(QByteArrayView(pair, 2));
                carried = 0;
                block = block.sliced(1);
            }
            const qsizetype consumed = decode(block);
            if (consumed < block.size())
                carried = block.back();
        });
    } catch (const TReadWhole &) {
        text = QString();
        return false;
    }
    if (carried != 0) {
        text = QString();
        return false;
    }
    text.truncate(size);
    if (text.capacity() - size > size / 8)
        text.squeeze(); // mostly two-byte text: give the rest of the buffer back
    return true;
}

} // namespace

TIniDocument TIniDocument::FromFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    TIniDocument document;
    if (!ReadAnsiFile(path, document.m_text)) {
        TDecodedText decoded = TTextCodec::DecodeDetectingBom(TFileUtility::ReadFile(path));
        document.m_encoding = decoded.encoding;
        document.m_text = std::move(decoded.text);
    }
    document.Parse();
    return document;
}

TIniDocument TIniDocument::FromText(QStringView text, TTextEncoding encoding)
{
    TIniDocument document;
    document.m_encoding = encoding;
    document.m_text = text.toString();
    document.Parse();
    return document;
}

void TIniDocument::Parse()
{
    if (quint64(m_text.size()) >= NoValue)
        throw std::length_error("INI text too long");
    const auto *data = reinterpret_cast<const char16_t *>(m_text.utf16());
    const qsizetype length = m_text.size();
    const QStringView all(m_text);

    // One line per break at most: the vector is sized once instead of growing by copies.
    m_lines.reserve(size_t(std::count_if(data, data + length, [](char16_t c) { return c == u'\n' || c == u'\r'; }))
                    + 1);

    qint64 current = -1; // lines before the first section are dropped
    TStringUtility::ForEachLine(all, [&](QStringView rawLine) {
        qsizetype begin = rawLine.data() - all.data();
        qsizetype end = begin + rawLine.size();
        while (begin < end && IsBlank(data[begin]))
            ++begin;
        while (end > begin && IsBlank(data[end - 1]))
            --end;
        if (begin == end || data[begin] == u';')
            return;
        if (data[begin] == u'[' && data[end - 1] == u']' && end - begin >= 2) {
            qsizetype nameBegin = begin + 1;
            qsizetype nameEnd = end - 1;
            while (nameBegin < nameEnd && IsBlank(data[nameBegin]))
                ++nameBegin;
            while (nameEnd > nameBegin && IsBlank(data[nameEnd - 1]))
                --nameEnd;
            const Span name{quint32(nameBegin), quint32(nameEnd)};
            // A name seen before opens that section again: its lines go on there.
            const quint64 hash = SectionHash(View(name));
            const qsizetype known = FindSectionByName(View(name), hash);
            current = known >= 0 ? known : AddSection(name, hash);
            return;
        }
        if (current < 0)
            return;
        Line line;
        const qsizetype equals = all.sliced(begin, end - begin).indexOf(u'=');
        if (equals < 0) {
            line.key = {quint32(begin), quint32(end)};
        } else {
            qsizetype keyEnd = begin + equals;
            while (keyEnd > begin && IsBlank(data[keyEnd - 1]))
                --keyEnd;
            qsizetype valueBegin = begin + equals + 1;
            while (valueBegin < end && IsBlank(data[valueBegin]))
                ++valueBegin;
            line.key = {quint32(begin), quint32(keyEnd)};
            line.value = {quint32(valueBegin), quint32(end)};
        }
        AppendLine(quint32(current), line);
    });
}

TIniDocument::Span TIniDocument::Append(QStringView text)
{
    if (quint64(m_text.size()) + quint64(text.size()) >= NoValue)
        throw std::length_error("INI text too long");
    const Span span{quint32(m_text.size()), quint32(m_text.size() + text.size())};
    m_text += text;
    return span;
}

qsizetype TIniDocument::FindSectionByName(QStringView name, quint64 hash) const
{
    for (quint64 probe = hash;; ++probe) {
        const auto it = m_sectionIndex.constFind(probe);
        if (it == m_sectionIndex.constEnd())
            return -1;
        if (SameName(View(m_sections[it.value()].name), name))
            return it.value();
    }
}

quint32 TIniDocument::AddSection(Span name, quint64 hash)
{
    const quint32 index = quint32(m_sections.size());
    Section section;
    section.name = name;
    section.run = {quint32(m_lines.size()), quint32(m_lines.size()), NoRun};
    m_sections.push_back(section);
    quint64 probe = hash;
    while (m_sectionIndex.contains(probe))
        ++probe;
    m_sectionIndex.insert(probe, index);
    return index;
}

quint32 TIniDocument::SectionForWrite(QStringView name)
{
    const quint64 hash = SectionHash(name);
    const qsizetype known = FindSectionByName(name, hash);
    if (known >= 0)
        return quint32(known);
    return AddSection(Append(name), hash);
}

qsizetype TIniDocument::FindSection(QStringView section) const
{
    return FindSectionByName(section, SectionHash(section));
}

template <typename Visit>
void TIniDocument::ForEachLine(const Section &section, Visit &&visit) const
{
    const Run *run = &section.run;
    while (true) {
        for (quint32 line = run->first; line < run->end; ++line) {
            if (!visit(line))
                return;
        }
        if (run->next == NoRun)
            return;
        run = &m_runs[run->next];
    }
}

qint64 TIniDocument::FindLine(quint32 section, QStringView key) const
{
    const Section &found = m_sections[section];
    if (found.indexed) {
        for (quint64 probe = KeyHash(section, key);; ++probe) {
            const auto it = m_keyIndex.constFind(probe);
            if (it == m_keyIndex.constEnd())
                return -1;
            if (it->section == section && SameName(View(m_lines[it->line].key), key))
                return it->line;
        }
    }
    qint64 result = -1;
    ForEachLine(found, [&](quint32 line) {
        const Line &entry = m_lines[line];
        if (entry.HasValue() && SameName(View(entry.key), key)) {
            result = line;
            return false;
        }
        return true;
    });
    return result;
}

void TIniDocument::IndexKey(quint32 section, quint32 line)
{
    const QStringView key = View(m_lines[line].key);
    for (quint64 probe = KeyHash(section, key);; ++probe) {
        const auto it = m_keyIndex.constFind(probe);
        if (it == m_keyIndex.constEnd()) {
            m_keyIndex.insert(probe, KeyEntry{section, line});
            return;
        }
        if (it->section == section && SameName(View(m_lines[it->line].key), key))
            return; // the first line with the key counts
    }
}

void TIniDocument::AppendLine(quint32 section, const Line &line)
{
    const quint32 index = quint32(m_lines.size());
    m_lines.push_back(line);
    Section &target = m_sections[section];
    Run &last = target.lastRun == NoRun ? target.run : m_runs[target.lastRun];
    if (last.end == index) {
        ++last.end;
    } else {
        // Linked before the push: growing the vector would move the run that last refers to.
        const quint32 added = quint32(m_runs.size());
        last.next = added;
        target.lastRun = added;
        m_runs.push_back(Run{index, index + 1, NoRun});
    }
    ++target.lineCount;
    if (target.indexed) {
        if (line.HasValue())
            IndexKey(section, index);
    } else if (target.lineCount > IndexedLines) {
        target.indexed = true;
        ForEachLine(target, [&](quint32 each) {
            if (m_lines[each].HasValue())
                IndexKey(section, each);
            return true;
        });
    }
}

void TIniDocument::ForEachTextPiece(qsizetype pieceSize, const std::function<void(const QString &)> &handOn,
                                    const std::function<bool(quint32 section, quint32 line)> &keep) const
{
    QString piece;
    piece.reserve(pieceSize + 1024);
    for (quint32 sectionIndex = 0; sectionIndex < quint32(m_sections.size()); ++sectionIndex) {
        const Section &section = m_sections[sectionIndex];
        if (keep && !keep(sectionIndex, NoLine))
            continue;
        piece += u'[';
        piece += View(section.name);
        piece += u"]\r\n";
        ForEachLine(section, [&](quint32 index) {
            if (keep && !keep(sectionIndex, index))
                return true;
            const Line &line = m_lines[index];
            piece += View(line.key);
            if (line.HasValue()) {
                piece += u'=';
                // A long value goes on in pieces of its own rather than into one piece of its whole size.
                QStringView value = ValueOf(line);
                while (piece.size() + value.size() > pieceSize && value.size() > 1) {
                    qsizetype take = std::max<qsizetype>(pieceSize - piece.size(), 1);
                    if (take < value.size() && value.at(take - 1).isHighSurrogate())
                        take = take > 1 ? take - 1 : take + 1;
                    piece += value.first(take);
                    value = value.sliced(take);
                    handOn(piece);
                    piece.clear();
                }
                piece += value;
            }
            piece += u"\r\n";
            if (piece.size() >= pieceSize) {
                handOn(piece);
                piece.clear();
            }
            return true;
        });
        piece += u"\r\n";
    }
    if (!piece.isEmpty())
        handOn(piece);
}

QString TIniDocument::ToText() const
{
    qsizetype size = 0;
    for (const Section &section : m_sections) {
        size += (section.name.end - section.name.begin) + 6;
        ForEachLine(section, [&](quint32 index) {
            const Line &line = m_lines[index];
            size += (line.key.end - line.key.begin) + 2;
            if (line.HasValue())
                size += ValueOf(line).size() + 1;
            return true;
        });
    }
    QString text;
    text.reserve(size);
    ForEachTextPiece(TextPieceSize, [&](const QString &piece) { text += piece; });
    return text;
}

QByteArray TIniDocument::ToBytes() const
{
    // Encoded a piece of lines at a time: a document of a million rules is not held again as one text, nor as
    // that text decoded back.
    return TTextCodec::EncodeForSaveInPieces(
        [&](const TTextCodec::TPieceSink &handOn) { ForEachTextPiece(TextPieceSize, handOn); }, m_encoding);
}

void TIniDocument::SaveToFile(const QString &path) const
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A device or pipe cannot be written again from the start: its bytes are made whole first.
        TFileUtility::WriteFile(path, ToBytes());
        return;
    }
    // The bytes go to the file as they are encoded, so that a large document is not held again as bytes. An ANSI
    // text that loses a character is found on the way: that write is given up (the old file stays) and the file
    // is written once more as UTF-8 with a mark, the bytes ToBytes gives.
    struct TLosesCharacter
    {
    };
    const TTextCodec::TPieces pieces = [&](const TTextCodec::TPieceSink &handOn) {
        ForEachTextPiece(TextPieceSize, handOn);
    };
    const auto write = [&](TTextEncoding encoding) {
        TFileUtility::WriteFile(path, [&](const TFileUtility::TWrite &write) {
            if (!TTextCodec::EncodePieces(pieces, encoding, [&](const QByteArray &bytes) { write(bytes); }))
                throw TLosesCharacter();
        });
    };
    try {
        write(m_encoding);
    } catch (const TLosesCharacter &) {
        write(TTextEncoding::Utf8Bom);
    }
}

std::optional<QStringView> TIniDocument::ValueView(qsizetype section, QStringView key) const
{
    if (section < 0 || section >= qsizetype(m_sections.size()))
        return std::nullopt;
    const qint64 line = FindLine(quint32(section), key);
    if (line < 0)
        return std::nullopt;
    return ValueOf(m_lines[line]);
}

std::optional<QString> TIniDocument::Value(const QString &section, const QString &key) const
{
    const std::optional<QStringView> found = ValueView(FindSection(section), key);
    if (!found)
        return std::nullopt;
    return found->toString();
}

QString TIniDocument::ReadString(qsizetype section, QStringView key, const QString &defaultValue) const
{
    const std::optional<QStringView> found = ValueView(section, key);
    return found ? found->toString() : defaultValue;
}

QString TIniDocument::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return ReadString(FindSection(section), key, defaultValue);
}

int TIniDocument::ReadInteger(qsizetype section, QStringView key, int defaultValue) const
{
    const std::optional<QStringView> text = ValueView(section, key);
    if (!text)
        return defaultValue;
    return ParseInteger(*text).value_or(defaultValue);
}

int TIniDocument::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    return ReadInteger(FindSection(section), key, defaultValue);
}

bool TIniDocument::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniDocument::StoreValue(Line &line, QStringView value, const QString *whole)
{
    // A long value, such as a page's text, would otherwise be held twice for as long as the document lives.
    if (whole && value.size() >= ExternalValueSize) {
        if (line.external == NoValue) {
            line.external = quint32(m_external.size());
            m_external.push_back(*whole);
        } else {
            m_external[line.external] = *whole;
        }
        line.value = {0, 0};
        return;
    }
    if (line.external != NoValue) {
        m_external[line.external] = QString();
        line.external = NoValue;
    }
    line.value = Append(value);
}

void TIniDocument::WriteValue(QStringView section, QStringView key, QStringView value, const QString *whole)
{
    const quint32 target = SectionForWrite(section);
    const qint64 found = FindLine(target, key);
    if (found >= 0) {
        // The key takes the spelling it is written with; an unchanged text is not stored again.
        Line &line = m_lines[found];
        if (View(line.key) != key)
            line.key = Append(key);
        if (ValueOf(line) != value)
            StoreValue(line, value, whole);
        return;
    }
    Line line;
    line.key = Append(key);
    StoreValue(line, value, whole);
    AppendLine(target, line);
}

void TIniDocument::WriteString(const QString &section, const QString &key, const QString &value)
{
    WriteValue(section, key, value, &value);
}

void TIniDocument::WriteInteger(const QString &section, const QString &key, int value)
{
    char16_t digits[12];
    char16_t *end = digits + 12;
    char16_t *pos = end;
    quint32 magnitude = value < 0 ? 0u - quint32(value) : quint32(value);
    do {
        *--pos = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--pos = u'-';
    WriteValue(section, key, QStringView(pos, end - pos));
}

void TIniDocument::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteValue(section, key, value ? u"1" : u"0");
}

void TIniDocument::Rebuild(const std::function<bool(quint32 section, quint32 line)> &keep)
{
    // Removal is rare (a countdown that drops its daily lists): the text is written once more and read again
    // rather than every index keeping holes.
    QString text;
    text.reserve(m_text.size() + m_text.size() / 8);
    ForEachTextPiece(TextPieceSize, [&](const QString &piece) { text += piece; }, keep);
    const TTextEncoding encoding = m_encoding;
    Clear();
    m_encoding = encoding;
    m_text = std::move(text);
    Parse();
}

bool TIniDocument::RemoveKey(const QString &section, const QString &key)
{
    const qsizetype target = FindSection(section);
    if (target < 0 || FindLine(quint32(target), key) < 0)
        return false;
    Rebuild([&](quint32 index, quint32 line) {
        if (index != quint32(target) || line == NoLine)
            return true;
        const Line &entry = m_lines[line];
        return !(entry.HasValue() && SameName(View(entry.key), key));
    });
    return true;
}

bool TIniDocument::RemoveSections(const std::function<bool(QStringView name)> &match)
{
    bool any = false;
    for (const Section &section : m_sections)
        any = any || match(View(section.name));
    if (!any)
        return false;
    Rebuild([&](quint32 index, quint32) { return !match(View(m_sections[index].name)); });
    return true;
}

bool TIniDocument::SectionExists(const QString &section) const
{
    return FindSection(section) >= 0;
}

std::optional<QString> TIniDocument::TakeValue(qsizetype section, QStringView key)
{
    std::optional<TTakenValue> taken = TakeValueInText(section, key);
    if (!taken)
        return std::nullopt;
    if (taken->begin == 0 && taken->size == taken->text.size())
        return std::move(taken->text);
    // Cut in place: the end by its size, the front by moving where the text starts.
    taken->text.truncate(taken->begin + taken->size);
    taken->text.remove(0, taken->begin);
    return std::move(taken->text);
}

std::optional<TIniDocument::TTakenValue> TIniDocument::TakeValueInText(qsizetype section, QStringView key)
{
    const qint64 line =
        section >= 0 && section < qsizetype(m_sections.size()) ? FindLine(quint32(section), key) : -1;
    std::optional<TTakenValue> taken;
    if (line >= 0 && m_lines[line].external != NoValue) {
        QString &value = m_external[m_lines[line].external];
        const qsizetype size = value.size();
        taken = TTakenValue{std::move(value), 0, size};
    } else if (line >= 0) {
        const QStringView found = ValueOf(m_lines[line]);
        const qsizetype begin = found.data() - m_text.constData();
        if (found.size() > m_text.size() / 2)
            taken = TTakenValue{std::move(m_text), begin, found.size()};
        else
            taken = TTakenValue{found.toString(), 0, found.size()};
    }
    Clear();
    return taken;
}

void TIniDocument::Compact()
{
    // Positions change, the indexes of names and lines do not.
    qsizetype size = 0;
    for (const Section &section : m_sections)
        size += section.name.end - section.name.begin;
    for (const Line &line : m_lines) {
        size += line.key.end - line.key.begin;
        if (line.HasValue() && line.external == NoValue)
            size += line.value.end - line.value.begin;
    }
    if (size == m_text.size())
        return;
    QString text;
    text.reserve(size);
    const auto move = [&](Span &span) {
        const QStringView part = View(span);
        span.begin = quint32(text.size());
        text += part;
        span.end = quint32(text.size());
    };
    for (Section &section : m_sections)
        move(section.name);
    for (Line &line : m_lines) {
        move(line.key);
        if (line.HasValue() && line.external == NoValue)
            move(line.value);
    }
    m_text = std::move(text);
}

void TIniDocument::Clear()
{
    m_text = QString();
    m_external = {};
    m_lines = {};
    m_runs = {};
    m_sections = {};
    m_sectionIndex = {};
    m_keyIndex = {};
}
