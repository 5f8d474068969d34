#include "quorvel_ics_dialog.h"

#include "rules/closed_days_calendar.h"
#include "ui/dialogs.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QDate FirstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// A month picker whose arrows go on from December to the next January, and which starts with the month selected.
class TMonthEdit final : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

    void stepBy(int steps) override
    {
        if (currentSection() != MonthSection) {
            QDateEdit::stepBy(steps);
            return;
        }
        setDate(std::clamp(date().addMonths(steps), minimumDate(), maximumDate()));
        setSelectedSection(MonthSection);
    }

protected:
    StepEnabled stepEnabled() const override
    {
        if (currentSection() != MonthSection)
            return QDateEdit::stepEnabled();
        StepEnabled enabled = StepNone;
        if (date().addMonths(1) <= maximumDate())
            enabled |= StepUpEnabled;
        if (date().addMonths(-1) >= minimumDate())
            enabled |= StepDownEnabled;
        return enabled;
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QDateEdit::focusInEvent(event);
        // Tab still lands on the year, to be typed over.
        if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)
            setSelectedSection(MonthSection);
    }
};

} // namespace

TFormQuorvelIcs::TFormQuorvelIcs(QWidget *owner, const QDate &today)
    : QDialog(owner)
{
    setObjectName(u"FormQuorvelIcs"_s);
    setWindowTitle(u"iCalendar形式で書き出し"_s);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setVerticalSpacing(6);
    layout->setHorizontalSpacing(12);

    auto *note = new QLabel(u"定休日を、カレンダーのアプリに読み込めるiCalendar形式のファイル (.ics) に書き出します。"
                            "定休日の例外と、保存していない変更も含みます。"_s,
                            this);
    note->setObjectName(u"LabelNote"_s);
    note->setWordWrap(true);
    note->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(note, 0, 0, 1, 2);

    DateEditFrom = new TMonthEdit(this);
    DateEditFrom->setObjectName(u"DateEditFrom"_s);
    DateEditFrom->setDisplayFormat(u"yyyy年MM月"_s);
    // The last months of the range stay within four-digit years.
    DateEditFrom->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 1).addMonths(-ClosedDaysCalendarMaxMonths));
    DateEditFrom->setDate(FirstOfMonth(today));
    m_example = DateEditFrom->text();
    DateEditFrom->setInputMethodHints(Qt::ImhPreferLatin);
    auto *fromLabel = new QLabel(u"開始月(&S):"_s, this);
    fromLabel->setObjectName(u"DateEditFromLabel"_s);
    fromLabel->setBuddy(DateEditFrom);
    layout->addWidget(fromLabel, 1, 0);
    layout->addWidget(DateEditFrom, 1, 1, Qt::AlignLeft);

    SpinEditMonths = new QSpinBox(this);
    SpinEditMonths->setObjectName(u"SpinEditMonths"_s);
    SpinEditMonths->setRange(1, ClosedDaysCalendarMaxMonths);
    SpinEditMonths->setSuffix(u"か月"_s);
    SpinEditMonths->setValue(DefaultMonths);
    SpinEditMonths->setInputMethodHints(Qt::ImhPreferLatin);
    auto *monthsLabel = new QLabel(u"月数(&M):"_s, this);
    monthsLabel->setObjectName(u"SpinEditMonthsLabel"_s);
    monthsLabel->setBuddy(SpinEditMonths);
    layout->addWidget(monthsLabel, 2, 0);
    layout->addWidget(SpinEditMonths, 2, 1, Qt::AlignLeft);
    // Both boxes as wide as the wider, so that they line up.
    const int width = std::max(DateEditFrom->sizeHint().width(), SpinEditMonths->sizeHint().width());
    DateEditFrom->setMinimumWidth(width);
    SpinEditMonths->setMinimumWidth(width);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);

    QHBoxLayout *buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2, u"BitBtn1"_s, u"BitBtn2"_s);
    layout->addLayout(buttons, 4, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormQuorvelIcs::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // The note wraps: its height follows from the width.
    const int dialogWidth = std::max(380, minimumSizeHint().width());
    setFixedSize(dialogWidth, std::max(layout->totalHeightForWidth(dialogWidth), minimumSizeHint().height()));
}

QDate TFormQuorvelIcs::From() const
{
    return FirstOfMonth(DateEditFrom->date());
}

int TFormQuorvelIcs::Months() const
{
    return SpinEditMonths->value();
}

void TFormQuorvelIcs::BitBtn1Click()
{
    // A value still being typed leaves the box at its last whole value: refuse it rather than take that.
    if (!DateEditFrom->hasAcceptableInput()) {
        TDialogs::Warning(this, u"開始月は「%1」のように、年と月の数字で入力してください。"_s.arg(m_example));
        DateEditFrom->setFocus();
        return;
    }
    if (!SpinEditMonths->hasAcceptableInput()) {
        TDialogs::Warning(this, u"月数は1から%1までの間で入力してください。"_s.arg(ClosedDaysCalendarMaxMonths));
        SpinEditMonths->setFocus();
        return;
    }
    accept();
}
