#pragma once

#include "core/ini_document.h"

#include <QString>

// The version texts the about box shows, by the key each reads.
enum TAppInfoKind {
    aiComments = 0,
    aiCompanyName = 1,
    aiFileDescription = 2,
    aiFileVersion = 3,
    aiInternalName = 4,
    aiLegalCopyright = 5,
    aiLegalTradeMarks = 6,
    aiOriginalFilename = 7,
    aiPrivateBuild = 8,
    aiProductName = 9,
    aiProductVersion = 10,
};

// The version resource compiled into the program (pelmora_add_version_resource): an INI text whose
// [VarFileInfo] Translation names the [StringFileInfo\LLLLCCCC] block that holds the texts.
class TkAppInfo
{
public:
    // Raises EGeneralError "バージョン情報を取得できません" when the program has no version resource, or one
    // without a usable translation: without a language and code page there is no block to read.
    TkAppInfo();
    // The same from another resource or file.
    explicit TkAppInfo(const QString &resourcePath);

    // Empty when the block lacks the key, and for a kind outside 0 to 10.
    QString GetInfo(TAppInfoKind kind) const;

    // Language identifier in the low 16 bits, code page in the high 16 bits.
    quint32 Translation() const { return m_translation; }

    static QString DefaultResourcePath();

private:
    quint32 m_translation = 0;
    TIniDocument m_versionData;
};
