#include "ui/about_box.h"

#include "core/app_info.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *AddLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TFormAboutBox::TFormAboutBox(QWidget *owner)
    : QDialog(owner)
{
    // Read first: a program without version information gets no box at all.
    const TkAppInfo info;

    setObjectName(u"FormAboutBox"_s);
    setWindowTitle(u"バージョン情報"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(Panel1, 1);
    auto *panelLayout = new QGridLayout(Panel1);
    panelLayout->setContentsMargins(6, 8, 6, 8); // room for the 242 wide comment in the designed width

    ProgramIcon = AddLabel(Panel1, u"ProgramIcon"_s);
    ProgramIcon->setFixedSize(48, 48);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    panelLayout->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignLeft);

    ProductName = AddLabel(Panel1, u"ProductName"_s);
    Version = AddLabel(Panel1, u"Version"_s);
    panelLayout->addWidget(ProductName, 0, 1);
    panelLayout->addWidget(Version, 1, 1);
    panelLayout->setColumnStretch(1, 1);

    Copyright = AddLabel(Panel1, u"Copyright"_s);
    panelLayout->addWidget(Copyright, 2, 0, 1, 2);

    Comments = AddLabel(Panel1, u"Comments"_s);
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Comments->setFixedSize(242, 42);
    panelLayout->addWidget(Comments, 3, 0, 1, 2);

    OKButton = new QPushButton(u"OK"_s, this);
    OKButton->setObjectName(u"OKButton"_s);
    OKButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // The application title, not the version resource's product name.
    ProductName->setText(QApplication::applicationDisplayName());
    Version->setText(u"バージョン "_s + info.GetInfo(aiFileVersion));
    Copyright->setText(u"(C) "_s + info.GetInfo(aiLegalCopyright));
    Comments->setText(info.GetInfo(aiComments));

    // The designed size, unless the system's font needs more to show the texts whole.
    setFixedSize(QSize(273, 195).expandedTo(minimumSizeHint()));

    // Centred on the screen rather than over the owner; a window that has been moved keeps its place.
    if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
