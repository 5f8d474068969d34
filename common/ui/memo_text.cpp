#include "ui/memo_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
// The text as it was set, given back while the document is unchanged since: the document cannot tell a
// paragraph separator that stood in the text from a line break.
constexpr char SetTextProperty[] = "pelmoraSetText";
constexpr char SetRevisionProperty[] = "pelmoraSetRevision";
} // namespace

void TMemoText::Set(QPlainTextEdit *memo, const QString &text)
{
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s);
    lines.replace(u'\r', u'\n');
    memo->setPlainText(lines);
    memo->setProperty(SetTextProperty, text);
    memo->setProperty(SetRevisionProperty, memo->document()->revision());
}

QString TMemoText::Get(const QPlainTextEdit *memo)
{
    const QVariant revision = memo->property(SetRevisionProperty);
    if (revision.isValid() && revision.toInt() == memo->document()->revision())
        return memo->property(SetTextProperty).toString();
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u"\r\n"_s);
    return text;
}
