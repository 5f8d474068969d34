#include "script_base.h"

#include "pelmora_error.h"
#include "program_folder.h"
#include "text_codec.h"
#include "text_utilities.h"

#include <QFile>
#include <QStringList>

using namespace Qt::StringLiterals;

QString TPelmoraBase::GetCommonScriptPath()
{
    QString folder = TProgramFolder::Path();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + u"js/pelmora.js"_s;
}

QString TPelmoraBase::LoadCommonScript()
{
    const QString path = GetCommonScriptPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileOpenError(path, file.errorString());
    QString text = TTextCodec::DecodeDetectingBom(file.readAll()).text;
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);

    QString result;
    result.reserve(text.size() + text.size() / 16);
    for (const QStringView line : TStringUtility::SplitLines(text)) {
        result += line;
        result += u"\r\n"_s;
    }
    return result;
}

bool TPelmoraBase::IsValidId(const QString &candidate)
{
    if (candidate.isEmpty())
        return true;
    return TStringUtility::IsMatch(u"\\A[A-Za-z][\\w\\-\\_]*\\Z"_s, candidate);
}

QString TPelmoraBase::EscapeJs(const QString &text)
{
    return TStringUtility::Replace(TStringUtility::RemoveLineBreaks(text), u"'"_s, u"\\'"_s,
                                   TStringUtility::rfReplaceAll);
}

QString TPelmoraBase::MakeJsPair(const QString &name, const QString &value)
{
    return name + u":'"_s + value + u"'"_s;
}

QString TPelmoraBase::GetEncodingName(int encodingIndex)
{
    switch (encodingIndex) {
    case 0:
        return u"EUC-JP"_s;
    case 1:
        return u"Shift_JIS"_s;
    case 2:
        return u"UTF-8"_s;
    default:
        return {};
    }
}

TTextEncoding TPelmoraBase::GetTagFileEncoding(int encodingIndex)
{
    switch (encodingIndex) {
    case 0:
        return TTextEncoding::EucJp;
    case 1:
        return TTextEncoding::Ansi;
    default:
        return TTextEncoding::Utf8Bom;
    }
}

QString TPelmoraBase::JoinItems(const QStringList &items)
{
    QString page;
    for (const QString &item : items) {
        page += item;
        page += u"\r\n"_s;
    }
    return page;
}
