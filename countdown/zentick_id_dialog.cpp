#include "zentick_id_dialog.h"

#include "ui/dialogs.h"
#include "ui/help_window.h"
#include "ui/run_command.h"
#include "zentick_script.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHelpTopic = 6;

struct TSampleRow
{
    const char16_t *caption;
    const char16_t *mapKey;
};

// In the order of the grid's rows.
constexpr std::array<TSampleRow, 5> kSampleRows{{
    {u"日ID", u"day"},
    {u"時ID", u"hour"},
    {u"分ID", u"min"},
    {u"秒ID", u"sec"},
    {u"ルートID", u"root"},
}};

QString InvalidIdText()
{
    return u"IDに使用できない文字が含まれています。"_s;
}

QLineEdit *AddLabelledEdit(QWidget *parent, QGridLayout *layout, int column, const QString &name,
                           const QString &caption)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // IDs are ASCII-like: direct input first, yet the input method stays at hand.
    edit->setInputMethodHints(Qt::ImhPreferLatin);
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name + u"Label"_s);
    label->setBuddy(edit);
    layout->addWidget(label, 0, column);
    layout->addWidget(edit, 1, column);
    return edit;
}

} // namespace

TFormZentickIdSet::TFormZentickIdSet(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(u"FormZentickIdSet"_s);
    setWindowTitle(u"タグID一括設定"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *affixes = new QGridLayout;
    affixes->setContentsMargins(8, 8, 8, 0);
    EditPrefix = AddLabelledEdit(this, affixes, 0, u"EditPrefix"_s, u"接頭辞"_s);
    EditSuffix = AddLabelledEdit(this, affixes, 1, u"EditSuffix"_s, u"接尾辞"_s);
    layout->addLayout(affixes);

    ValueListEditorSample = new QTableWidget(int(kSampleRows.size()), 2, this);
    ValueListEditorSample->setObjectName(u"ValueListEditorSample"_s);
    ValueListEditorSample->setHorizontalHeaderLabels({u"項目名"_s, u"ID"_s});
    ValueListEditorSample->setColumnWidth(0, 150);
    ValueListEditorSample->setColumnWidth(1, 254);
    ValueListEditorSample->verticalHeader()->hide();
    ValueListEditorSample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueListEditorSample->setSelectionMode(QAbstractItemView::NoSelection);
    ValueListEditorSample->setFocusPolicy(Qt::NoFocus);
    // Five rows and two columns always fit, at the designed size with a usual desktop font and in a larger
    // dialog with a larger one; a scroll bar would only hide the last row.
    ValueListEditorSample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ValueListEditorSample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = ValueListEditorSample->fontMetrics().height() + 2;
    ValueListEditorSample->verticalHeader()->setMinimumSectionSize(rowHeight);
    ValueListEditorSample->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int frame = 2 * ValueListEditorSample->frameWidth();
    ValueListEditorSample->setMinimumSize(150 + 254 + frame,
                                          ValueListEditorSample->horizontalHeader()->sizeHint().height() +
                                              int(kSampleRows.size()) * rowHeight + frame);
    for (int row = 0; row < int(kSampleRows.size()); ++row) {
        auto *key = new QTableWidgetItem(QString::fromUtf16(kSampleRows[row].caption));
        key->setFlags(Qt::ItemIsEnabled);
        ValueListEditorSample->setItem(row, 0, key);
        auto *value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled);
        ValueListEditorSample->setItem(row, 1, value);
    }
    auto *sampleLayout = new QHBoxLayout;
    sampleLayout->setContentsMargins(8, 0, 8, 0);
    sampleLayout->addWidget(ValueListEditorSample);
    layout->addLayout(sampleLayout, 1);

    BitBtn1 = new QPushButton(u"ヘルプ(&H)"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setAutoDefault(false);
    BtnOk = new QPushButton(u"OK"_s, this);
    BtnOk->setObjectName(u"BtnOk"_s);
    BtnOk->setDefault(true);
    BitBtn3 = new QPushButton(u"キャンセル"_s, this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn3->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BitBtn3);
    layout->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    const auto showHelp = [this] { RunCommand(this, [this] { TPelmoraHelp::ShowTopic(this, kHelpTopic); }); };
    auto *helpShortcut = new QShortcut(QKeySequence::HelpContents, this);
    helpShortcut->setObjectName(u"helpShortcut"_s);
    connect(helpShortcut, &QShortcut::activated, this, showHelp);
    connect(BitBtn1, &QPushButton::clicked, this, showHelp);
    connect(BtnOk, &QPushButton::clicked, this, &TFormZentickIdSet::BtnOkClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(EditPrefix, &QLineEdit::textChanged, this, &TFormZentickIdSet::EditPrefixChange);
    connect(EditSuffix, &QLineEdit::textChanged, this, &TFormZentickIdSet::EditSuffixChange);

    // The designed size, unless the system's font needs more to show the texts whole.
    setFixedSize(QSize(428, 291).expandedTo(minimumSizeHint()));
    UpdateSample();
}

QPair<QString, QString> TFormZentickIdSet::GetAffixes() const
{
    return {EditPrefix->text(), EditSuffix->text()};
}

// Each edit is tested on its own, with "A" standing in for the key: the status shows the edit changed last.
void TFormZentickIdSet::EditPrefixChange()
{
    ShowValidity(TPelmoraBase::IsValidId(EditPrefix->text() + u'A'));
    UpdateSample();
}

void TFormZentickIdSet::EditSuffixChange()
{
    ShowValidity(TPelmoraBase::IsValidId(u'A' + EditSuffix->text()));
    UpdateSample();
}

void TFormZentickIdSet::ShowValidity(bool valid)
{
    if (valid)
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(InvalidIdText());
}

void TFormZentickIdSet::UpdateSample()
{
    const QMap<QString, QString> ids = TZentickScript::MakeIdMap(EditPrefix->text(), EditSuffix->text());
    ValueListEditorSample->setUpdatesEnabled(false);
    for (int row = 0; row < int(kSampleRows.size()); ++row)
        ValueListEditorSample->item(row, 1)->setText(ids.value(QString::fromUtf16(kSampleRows[row].mapKey)));
    ValueListEditorSample->setUpdatesEnabled(true);
}

void TFormZentickIdSet::BtnOkClick()
{
    const auto [prefix, suffix] = GetAffixes();
    if (TPelmoraBase::IsValidId(prefix + u'A' + suffix))
        accept();
    else
        TDialogs::Warning(this, InvalidIdText());
}
