#pragma once

#include <QString>

#include <exception>

// The project's own errors. Each carries the Japanese text that the standard error display shows.
class EPelmoraError : public std::exception
{
public:
    explicit EPelmoraError(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// "ファイル %s は開けません。 %s "
class EFileOpenError : public EPelmoraError
{
public:
    EFileOpenError(const QString &fileName, const QString &reason);
};

// "ファイル "%s" を作成できません。%s"
class EFileCreateError : public EPelmoraError
{
public:
    EFileCreateError(const QString &fileName, const QString &reason);
};

// "日付に変換できない値が渡されました"
class EDateConversionError : public EPelmoraError
{
public:
    EDateConversionError();
};

// Any other message of the system.
class EGeneralError : public EPelmoraError
{
public:
    using EPelmoraError::EPelmoraError;
};

// The text shown for an exception that is not one of the above: never the library's bare English.
QString UnexpectedErrorText(const std::exception &error);
