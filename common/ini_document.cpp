#include "ini_document.h"

#include "file_utility.h"
#include "text_utilities.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString Fold(const QString &name)
{
    return name.toCaseFolded();
}

QStringView TrimView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

TIniDocument TIniDocument::FromFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    const TDecodedText decoded = TTextCodec::DecodeDetectingBom(TFileUtility::ReadFile(path));
    return FromText(decoded.text, decoded.encoding);
}

TIniDocument TIniDocument::FromText(QStringView text, TTextEncoding encoding)
{
    TIniDocument document;
    document.m_encoding = encoding;
    qsizetype current = -1; // lines before the first section are dropped
    for (const QStringView rawLine : TStringUtility::SplitLines(text)) {
        const QStringView line = TrimView(rawLine);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A name seen before opens that section again: its lines go on there.
            const QString name = TrimView(line.mid(1, line.size() - 2)).toString();
            const QString folded = Fold(name);
            const auto known = document.m_sectionIndex.constFind(folded);
            if (known != document.m_sectionIndex.constEnd()) {
                current = known.value();
            } else {
                document.m_sections.push_back(Section{name, {}, {}});
                current = qsizetype(document.m_sections.size()) - 1;
                document.m_sectionIndex.insert(folded, current);
            }
            continue;
        }
        if (current < 0)
            continue;
        Section &section = document.m_sections[current];
        Line entry;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            entry.key = line.toString();
        } else {
            entry.key = TrimView(line.left(equals)).toString();
            entry.value = TrimView(line.mid(equals + 1)).toString();
            entry.hasValue = true;
            const QString folded = Fold(entry.key);
            if (!section.keys.contains(folded))
                section.keys.insert(folded, qsizetype(section.lines.size()));
        }
        section.lines.push_back(std::move(entry));
    }
    return document;
}

QString TIniDocument::ToText() const
{
    QString text;
    for (const Section &section : m_sections) {
        text += u'[' + section.name + u"]\r\n"_s;
        for (const Line &line : section.lines) {
            text += line.key;
            if (line.hasValue) {
                text += u'=';
                text += line.value;
            }
            text += u"\r\n"_s;
        }
        text += u"\r\n"_s;
    }
    return text;
}

QByteArray TIniDocument::ToBytes() const
{
    const QString text = ToText();
    return TTextCodec::Encode(text, TTextCodec::EncodingForSave(text, m_encoding));
}

void TIniDocument::SaveToFile(const QString &path) const
{
    TFileUtility::WriteFile(path, ToBytes());
}

const TIniDocument::Section *TIniDocument::FindSection(const QString &name) const
{
    const auto it = m_sectionIndex.constFind(Fold(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

TIniDocument::Section &TIniDocument::SectionForWrite(const QString &name)
{
    const QString folded = Fold(name);
    const auto it = m_sectionIndex.constFind(folded);
    if (it != m_sectionIndex.constEnd())
        return m_sections[it.value()];
    m_sections.push_back(Section{name, {}, {}});
    m_sectionIndex.insert(folded, qsizetype(m_sections.size()) - 1);
    return m_sections.back();
}

std::optional<QString> TIniDocument::Value(const QString &section, const QString &key) const
{
    const Section *found = FindSection(section);
    if (!found)
        return std::nullopt;
    const auto it = found->keys.constFind(Fold(key));
    if (it == found->keys.constEnd())
        return std::nullopt;
    return found->lines[it.value()].value;
}

QString TIniDocument::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return Value(section, key).value_or(defaultValue);
}

std::optional<int> TIniDocument::ParseInteger(QStringView text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
        negative = text.at(pos) == u'-';
        ++pos;
    }
    if (pos == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text.at(pos).unicode();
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

int TIniDocument::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> text = Value(section, key);
    if (!text)
        return defaultValue;
    return ParseInteger(*text).value_or(defaultValue);
}

bool TIniDocument::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniDocument::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section &target = SectionForWrite(section);
    const QString folded = Fold(key);
    const auto it = target.keys.constFind(folded);
    if (it != target.keys.constEnd()) {
        Line &line = target.lines[it.value()];
        line.key = key;
        line.value = value;
        return;
    }
    target.keys.insert(folded, qsizetype(target.lines.size()));
    target.lines.push_back(Line{key, value, true});
}

void TIniDocument::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniDocument::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? u"1"_s : u"0"_s);
}

bool TIniDocument::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

void TIniDocument::Clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
}
