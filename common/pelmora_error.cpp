#include "pelmora_error.h"

using namespace Qt::StringLiterals;

EPelmoraError::EPelmoraError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

EFileOpenError::EFileOpenError(const QString &fileName, const QString &reason)
    : EPelmoraError(u"ファイル %1 は開けません。 %2 "_s.arg(fileName, reason))
{
}

EFileCreateError::EFileCreateError(const QString &fileName, const QString &reason)
    : EPelmoraError(u"ファイル \"%1\" を作成できません。%2"_s.arg(fileName, reason))
{
}

EDateConversionError::EDateConversionError()
    : EPelmoraError(u"日付に変換できない値が渡されました"_s)
{
}
