#include "rules/ui/quorvel_national_holidays_dialog.h"

#include "rules/national_holidays.h"
#include "ui/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

QSpinBox *AddYearEdit(QDialog *dialog, QGridLayout *layout, int row, const QString &name, const QString &label,
                      int year, int indent)
{
    auto *edit = new QSpinBox(dialog);
    edit->setObjectName(name);
    edit->setRange(TNationalHolidays::FirstYear, TNationalHolidays::LastYear);
    edit->setSuffix(u"年"_s);
    edit->setValue(year);
    edit->setInputMethodHints(Qt::ImhPreferLatin);
    auto *caption = new QLabel(label, dialog);
    caption->setObjectName(name + u"Label"_s);
    caption->setBuddy(edit);
    caption->setContentsMargins(indent, 0, 0, 0); // under its choice
    layout->addWidget(caption, row, 0);
    layout->addWidget(edit, row, 1);
    return edit;
}

} // namespace

TFormQuorvelNationalHolidays::TFormQuorvelNationalHolidays(QWidget *owner, int firstYear, int lastYear)
    : QDialog(owner)
{
    setObjectName(u"FormQuorvelNationalHolidays"_s);
    setWindowTitle(u"祝日を追加"_s);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setVerticalSpacing(4);

    // The computed rule first: it never runs out, and a page made with it stays right in the years to come.
    RadioButtonNational = new QRadioButton(u"毎年自動で計算する(&A)"_s, this);
    RadioButtonNational->setObjectName(u"RadioButtonNational"_s);
    RadioButtonNational->setChecked(true);
    layout->addWidget(RadioButtonNational, 0, 0, 1, 2);
    const int indent = 20;
    auto *nationalNote = new QLabel(u"「国民の祝日」の規則を一つ追加します。祝日はホームページが年ごとに計算するので、"
                                    "年が変わっても追加し直す必要はありません。"_s,
                                    this);
    nationalNote->setObjectName(u"LabelNationalNote"_s);
    nationalNote->setWordWrap(true);
    nationalNote->setContentsMargins(indent, 0, 0, 4);
    layout->addWidget(nationalNote, 1, 0, 1, 2);

    RadioButtonYears = new QRadioButton(u"年の範囲を指定して日付で追加する(&Y)"_s, this);
    RadioButtonYears->setObjectName(u"RadioButtonYears"_s);
    layout->addWidget(RadioButtonYears, 2, 0, 1, 2);
    auto *note = new QLabel(u"この範囲の年の国民の祝日を、指定日の定休日として追加します。"
                            "すでに登録されている日は追加しません。"_s,
                            this);
    note->setObjectName(u"LabelNote"_s);
    note->setWordWrap(true);
    note->setContentsMargins(indent, 0, 0, 0);
    layout->addWidget(note, 3, 0, 1, 2);

    SpinEditFirstYear =
        AddYearEdit(this, layout, 4, u"SpinEditFirstYear"_s, u"最初の年(&S)"_s, firstYear, indent);
    SpinEditLastYear = AddYearEdit(this, layout, 5, u"SpinEditLastYear"_s, u"最後の年(&E)"_s, lastYear, indent);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(6, 1);

    QHBoxLayout *buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2, u"BitBtn1"_s, u"BitBtn2"_s);
    layout->addLayout(buttons, 7, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormQuorvelNationalHolidays::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    connect(RadioButtonYears, &QRadioButton::toggled, this, &TFormQuorvelNationalHolidays::ChoiceChanged);
    ChoiceChanged();

    setFixedSize(QSize(380, 150).expandedTo(minimumSizeHint()));
}

TFormQuorvelNationalHolidays::TChoice TFormQuorvelNationalHolidays::Choice() const
{
    return RadioButtonYears->isChecked() ? TChoice::Years : TChoice::National;
}

void TFormQuorvelNationalHolidays::ChoiceChanged()
{
    const bool years = Choice() == TChoice::Years;
    for (QSpinBox *edit : {SpinEditFirstYear, SpinEditLastYear}) {
        edit->setEnabled(years);
        if (QWidget *caption = findChild<QWidget *>(edit->objectName() + u"Label"_s))
            caption->setEnabled(years);
    }
}

int TFormQuorvelNationalHolidays::FirstYear() const
{
    return SpinEditFirstYear->value();
}

int TFormQuorvelNationalHolidays::LastYear() const
{
    return SpinEditLastYear->value();
}

void TFormQuorvelNationalHolidays::BitBtn1Click()
{
    if (Choice() == TChoice::National) {
        accept();
        return;
    }
    // A year still being typed ("19") leaves the spin box at its last whole value: refuse it rather than take that.
    for (QSpinBox *edit : {SpinEditFirstYear, SpinEditLastYear}) {
        if (!edit->hasAcceptableInput()) {
            TDialogs::Warning(this, u"年は%1年から%2年までの間で入力してください。"_s.arg(TNationalHolidays::FirstYear)
                                        .arg(TNationalHolidays::LastYear));
            edit->setFocus();
            return;
        }
    }
    if (FirstYear() > LastYear()) {
        TDialogs::Warning(this, u"最初の年 (%1年) が最後の年 (%2年) より後になっています。"_s.arg(FirstYear())
                                    .arg(LastYear()));
        SpinEditFirstYear->setFocus();
        return;
    }
    accept();
}
