#include "ui/settings_dialog.h"

#include "ui/config_base.h"
#include "ui/help_window.h"
#include "ui/run_command.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHelpTopic = 9;

QCheckBox *AddCheckBox(QWidget *page, const QString &name, const QString &text)
{
    auto *checkBox = new QCheckBox(text, page);
    checkBox->setObjectName(name);
    page->layout()->addWidget(checkBox);
    return checkBox;
}

QWidget *AddPage(QTabWidget *pages, const QString &name, const QString &caption)
{
    auto *page = new QWidget(pages);
    page->setObjectName(name);
    new QVBoxLayout(page);
    pages->addTab(page, caption);
    return page;
}

} // namespace

TFormConfigGeneral::TFormConfigGeneral(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(u"FormConfigGeneral"_s);
    setWindowTitle(u"全般設定"_s);

    auto *layout = new QVBoxLayout(this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    layout->addWidget(PageControl1, 1);

    QWidget *startupPage = AddPage(PageControl1, u"TabSheetStartup"_s, u"起動時(&1)"_s);
    CheckBoxProjectFileRestore = AddCheckBox(startupPage, u"CheckBoxProjectFileRestore"_s,
                                             u"前回の終了時に開いていたファイルを、起動時に開く"_s);
    CheckBoxWindowPositionRestore = AddCheckBox(startupPage, u"CheckBoxWindowPositionRestore"_s,
                                                u"前回の終了時のウィンドウサイズを、起動時に復元する"_s);
    static_cast<QVBoxLayout *>(startupPage->layout())->addStretch();

    QWidget *otherPage = AddPage(PageControl1, u"TabSheetOther"_s, u"その他(&0)"_s);
    CheckBoxInTaskTray = AddCheckBox(otherPage, u"CheckBoxInTaskTray"_s, u"最小化したとき、タスクトレイに入れる"_s);
    CheckBoxPreviewFollowsTyping = AddCheckBox(otherPage, u"CheckBoxPreviewFollowsTyping"_s,
                                               u"入力に合わせてプレビューを更新する"_s);
    static_cast<QVBoxLayout *>(otherPage->layout())->addStretch();

    PageControl1->setCurrentIndex(0);

    auto *buttons = new QHBoxLayout;
    auto *helpButton = new QPushButton(u"ヘルプ(&H)"_s, this);
    helpButton->setObjectName(u"helpButton"_s);
    helpButton->setAutoDefault(false);
    auto *okButton = new QPushButton(u"OK"_s, this);
    okButton->setObjectName(u"okButton"_s);
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(u"キャンセル"_s, this);
    cancelButton->setObjectName(u"cancelButton"_s);
    cancelButton->setAutoDefault(false);
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    const auto showHelp = [this] { RunCommand(this, [this] { TPelmoraHelp::ShowTopic(this, kHelpTopic); }); };
    auto *helpShortcut = new QShortcut(QKeySequence::HelpContents, this);
    helpShortcut->setObjectName(u"helpShortcut"_s);
    connect(helpShortcut, &QShortcut::activated, this, showHelp);
    connect(helpButton, &QPushButton::clicked, this, showHelp);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The designed size, unless the system's font needs more to show the texts whole.
    setFixedSize(QSize(336, 208).expandedTo(minimumSizeHint()));
}

void TFormConfigGeneral::LoadFromConfig(const TConfigBase &config)
{
    CheckBoxProjectFileRestore->setChecked(config.ProjectFileRestore);
    CheckBoxWindowPositionRestore->setChecked(config.WindowPositionRestore);
    CheckBoxInTaskTray->setChecked(config.InTaskTray);
    CheckBoxPreviewFollowsTyping->setChecked(config.PreviewFollowsTyping);
}

void TFormConfigGeneral::SaveToConfig(TConfigBase &config) const
{
    config.ProjectFileRestore = CheckBoxProjectFileRestore->isChecked();
    config.WindowPositionRestore = CheckBoxWindowPositionRestore->isChecked();
    config.InTaskTray = CheckBoxInTaskTray->isChecked();
    config.PreviewFollowsTyping = CheckBoxPreviewFollowsTyping->isChecked();
}
