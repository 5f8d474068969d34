#include "core/app_info.h"

#include "core/pelmora_error.h"
#include "core/text_codec.h"

#include <QFile>
#include <QRegularExpression>
#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString NoVersionInfoText()
{
    return u"バージョン情報を取得できません"_s;
}

// The first entry of a translation list such as "041103A4" or "041103A4 040904B0": language in the first
// four hexadecimal digits, code page in the last four, as a resource script writes them.
std::optional<quint32> FirstTranslation(const QString &list)
{
    static const QRegularExpression separators(u"[\\s,]+"_s);
    static const QRegularExpression entryPattern(u"^[0-9A-Fa-f]{8}$"_s);
    const QStringList entries = list.split(separators, Qt::SkipEmptyParts);
    if (entries.isEmpty() || !entryPattern.match(entries.first()).hasMatch())
        return std::nullopt;
    const quint32 language = entries.first().left(4).toUInt(nullptr, 16);
    const quint32 codePage = entries.first().mid(4).toUInt(nullptr, 16);
    return (codePage << 16) | language;
}

} // namespace

TkAppInfo::TkAppInfo()
    : TkAppInfo(DefaultResourcePath())
{
}

TkAppInfo::TkAppInfo(const QString &resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw EGeneralError(NoVersionInfoText());
    // Utf8Bom decodes UTF-8 and drops a leading mark if there is one.
    m_versionData =
        TIniDocument::FromText(TTextCodec::Decode(file.readAll(), TTextEncoding::Utf8Bom), TTextEncoding::Utf8);
    const std::optional<QString> list = m_versionData.Value(u"VarFileInfo"_s, u"Translation"_s);
    const std::optional<quint32> translation = list ? FirstTranslation(*list) : std::nullopt;
    if (!translation)
        throw EGeneralError(NoVersionInfoText());
    m_translation = *translation;
}

QString TkAppInfo::GetInfo(TAppInfoKind kind) const
{
    static const char16_t *const keys[] = {
        u"Comments",     u"CompanyName",    u"FileDescription", u"FileVersion",
        u"InternalName", u"LegalCopyright", u"LegalTradeMarks", u"OriginalFilename",
        u"PrivateBuild", u"ProductName",    u"ProductVersion",
    };
    const int index = int(kind);
    if (index < 0 || index >= int(std::size(keys)))
        return {};
    const auto hex4 = [](quint32 value) { return QString::number(value, 16).toUpper().rightJustified(4, u'0'); };
    const QString block = u"StringFileInfo\\"_s + hex4(m_translation & 0xFFFF) + hex4(m_translation >> 16);
    return m_versionData.ReadString(block, QString::fromUtf16(keys[index]), QString());
}

QString TkAppInfo::DefaultResourcePath()
{
    return u":/pelmora/version_info.ini"_s;
}
