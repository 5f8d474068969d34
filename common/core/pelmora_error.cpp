#include "core/pelmora_error.h"

#include <new>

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

QString UnexpectedErrorText(const std::exception &error)
{
    if (const auto *project = dynamic_cast<const EPelmoraError *>(&error))
        return project->message();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return u"メモリが足りないため、処理を続けられませんでした。ファイルが大きすぎるか、壊れている可能性があります。"_s;
    return u"予期しないエラーが発生しました。（%1）"_s.arg(QString::fromLocal8Bit(error.what()));
}
