#include "memo_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
QString ToParagraphs(const QString &text)
{
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s);
    lines.replace(u'\r', u'\n');
    return lines;
}
} // namespace

void TMemoText::Set(QPlainTextEdit *memo, const QString &text)
{
    memo->setPlainText(ToParagraphs(text));
}

QString TMemoText::Get(const QPlainTextEdit *memo)
{
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u"\r\n"_s);
    return text;
}
