#include "ui/message_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

TMessageBar::TMessageBar(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    // A pale warning colour, so that it stands apart from the page around it in any style.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xce));
    colours.setColor(QPalette::WindowText, QColor(0x3d, 0x2e, 0x00));
    setPalette(colours);
    setAutoFillBackground(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    auto *icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    m_text = new QLabel(this);
    m_text->setObjectName(u"LabelMessage"_s);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_action = new QPushButton(this);
    m_action->setObjectName(u"ButtonMessageAction"_s);
    m_action->setAutoDefault(false);
    m_close = new QPushButton(u"閉じる"_s, this);
    m_close->setObjectName(u"ButtonMessageClose"_s);
    m_close->setAutoDefault(false);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action);
    layout->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, this, [this] {
        HideMessage();
        emit Closed();
    });
    hide();
}

void TMessageBar::ShowMessage(const QString &text, QAction *action, const QString &caption)
{
    m_text->setText(text);
    setAccessibleDescription(text);
    disconnect(m_actionConnection);
    if (action) {
        m_action->setText(caption.isEmpty() ? action->text() : caption);
        m_action->setToolTip(action->toolTip());
        m_action->setStatusTip(action->statusTip());
        m_actionConnection = connect(m_action, &QPushButton::clicked, action, &QAction::trigger);
    }
    m_action->setVisible(action != nullptr);
    show();
}

void TMessageBar::HideMessage()
{
    hide();
}

QString TMessageBar::Text() const
{
    return isHidden() ? QString() : m_text->text();
}
