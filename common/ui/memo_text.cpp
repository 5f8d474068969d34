#include "ui/memo_text.h"

#include <QLocale>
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
    const bool shown = text.size() <= MaxShownLength;
    if (shown) {
        QString lines = text;
        lines.replace(u"\r\n"_s, u"\n"_s);
        lines.replace(u'\r', u'\n');
        memo->setPlainText(lines);
    } else {
        memo->setPlainText(u"（このHTMLは %1 文字あり、長すぎるためここには表示できません。内容はそのまま保存され、"
                           u"プレビューとHTMLタグにも使われます。）"_s.arg(QLocale(QLocale::Japanese).toString(text.size())));
    }
    memo->setReadOnly(!shown);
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
