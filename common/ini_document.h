#pragma once

#include "text_codec.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// An INI file read whole and written whole. Lines are trimmed of characters 0 to 32, blank and ";" lines are
// dropped, names match without regard to case, a section named again goes on where it stood first, and the
// first of two equal keys counts. Sections and keys that
// the programs do not know stay in their places on a rewrite.
class TIniDocument
{
public:
    TIniDocument() = default;

    // A missing file gives an empty document; an unreadable one, or anything but a regular file, raises
    // EFileOpenError.
    static TIniDocument FromFile(const QString &path);
    static TIniDocument FromText(QStringView text, TTextEncoding encoding = TTextEncoding::Ansi);

    // Through TFileUtility::WriteFile; an ANSI document that cannot hold its text is written as UTF-8 with a mark.
    // Raises EFileCreateError.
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

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    bool SectionExists(const QString &section) const;
    qsizetype SectionCount() const { return qsizetype(m_sections.size()); }
    // Empties the document but keeps its encoding.
    void Clear();

    static std::optional<int> ParseInteger(QStringView text);

private:
    struct Line
    {
        QString key;   // the whole line when it has no "="
        QString value;
        bool hasValue = false;
    };
    struct Section
    {
        QString name;
        std::vector<Line> lines;
        QHash<QString, qsizetype> keys; // folded key -> first line with it
    };

    const Section *FindSection(const QString &name) const;
    Section &SectionForWrite(const QString &name);

    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> first section with it
    TTextEncoding m_encoding = TTextEncoding::Ansi;
};
