#include "ui/edit_warning.h"

#include <QLabel>
#include <algorithm>

using namespace Qt::StringLiterals;

QLabel *TEditWarning::Make(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    label->setPalette(colours);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    label->hide();
    return label;
}

void TEditWarning::Show(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QString TEditWarning::IdCharacters(QStringView id)
{
    const bool ascii = std::all_of(id.begin(), id.end(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? QString() : u"半角英数記号以外の文字が含まれています"_s;
}
