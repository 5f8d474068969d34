#include "quorvel_holiday_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

enum TKindIndex { KindSpecificDate = 0, KindEveryYear = 1, KindEveryWeek = 2 };

} // namespace

TFormQuorvelHoliday::TFormQuorvelHoliday(QWidget *owner, const TQuorvelHoliday &rule)
    : QDialog(owner)
{
    setObjectName(u"FormQuorvelHoliday"_s);
    setWindowTitle(u"定休日"_s);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setVerticalSpacing(4);

    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(u"ComboBoxType"_s);
    ComboBoxType->addItems({u"指定日"_s, u"毎年"_s, u"毎週"_s});
    layout->addWidget(ComboBoxType, 0, 0);

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    // The widest range the picker takes; rules reach back to the year 1, the picker to the year 100 only.
    DateTimePicker1->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    DateTimePicker1->setDisplayFormat(u"yyyy年MM月dd日"_s);
    // A weekly rule switched to a dated one starts from today.
    DateTimePicker1->setDate(QDate::currentDate());
    layout->addWidget(DateTimePicker1, 0, 1);

    // Shares the picker's cell; only one of the two is ever shown.
    ComboBoxDayOfWeek = new QComboBox(this);
    ComboBoxDayOfWeek->setObjectName(u"ComboBoxDayOfWeek"_s);
    ComboBoxDayOfWeek->addItems(
        {u"日曜日"_s, u"月曜日"_s, u"火曜日"_s, u"水曜日"_s, u"木曜日"_s, u"金曜日"_s, u"土曜日"_s});
    layout->addWidget(ComboBoxDayOfWeek, 0, 1);
    layout->setColumnStretch(1, 1);

    EditComment = new QLineEdit(this);
    EditComment->setObjectName(u"EditComment"_s);
    auto *commentLabel = new QLabel(u"コメント"_s, this);
    commentLabel->setObjectName(u"EditCommentLabel"_s);
    commentLabel->setBuddy(EditComment);
    layout->addWidget(commentLabel, 1, 0, 1, 2, Qt::AlignBottom);
    layout->addWidget(EditComment, 2, 0, 1, 2);
    layout->setRowMinimumHeight(1, commentLabel->sizeHint().height() + 8);
    layout->setRowStretch(3, 1);

    BitBtn1 = new QPushButton(u"OK"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u"キャンセル"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 4, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    if (rule.Year != -1) {
        ComboBoxType->setCurrentIndex(KindSpecificDate);
        ComboBoxTypeChange();
        const QDate date(rule.Year, rule.Month, rule.Day);
        DateTimePicker1->setDate(date);
        // A year before the picker's range is shown as its first day and kept unless another date is picked.
        if (date.isValid() && DateTimePicker1->date() != date)
            m_unshownDate = date;
    } else if (rule.Month != -1 && rule.Day != -1) {
        ComboBoxType->setCurrentIndex(KindEveryYear);
        ComboBoxTypeChange();
        DateTimePicker1->setDate(EveryYearPickerDate(rule.Month, rule.Day, QDate::currentDate().year()));
    } else if (rule.DayOfWeek != -1) {
        ComboBoxType->setCurrentIndex(KindEveryWeek);
        ComboBoxTypeChange();
        ComboBoxDayOfWeek->setCurrentIndex(rule.DayOfWeek);
    } else {
        ComboBoxType->setCurrentIndex(KindEveryWeek);
        ComboBoxTypeChange();
        ComboBoxDayOfWeek->setCurrentIndex(0);
        DateTimePicker1->setDate(QDate::currentDate());
    }
    EditComment->setText(rule.Comment);

    connect(ComboBoxType, &QComboBox::currentIndexChanged, this, &TFormQuorvelHoliday::ComboBoxTypeChange);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { m_unshownDate = QDate(); });

    // The designed size, unless the system's font needs more to show the texts whole.
    setFixedSize(QSize(DesignWidth, DesignHeight).expandedTo(minimumSizeHint()));
}

QDate TFormQuorvelHoliday::EveryYearPickerDate(int month, int day, int currentYear)
{
    QDate date(currentYear, month, day);
    if (!date.isValid() && month == 2 && day == 29) {
        int year = currentYear + 1;
        while (!QDate::isLeapYear(year))
            ++year;
        date = QDate(year, month, day);
    }
    return date;
}

void TFormQuorvelHoliday::ComboBoxTypeChange()
{
    switch (ComboBoxType->currentIndex()) {
    case KindSpecificDate:
        DateTimePicker1->setDisplayFormat(u"yyyy年MM月dd日"_s);
        DateTimePicker1->show();
        ComboBoxDayOfWeek->hide();
        break;
    case KindEveryYear:
        DateTimePicker1->setDisplayFormat(u"MM月dd日"_s);
        DateTimePicker1->show();
        ComboBoxDayOfWeek->hide();
        break;
    default:
        DateTimePicker1->hide();
        ComboBoxDayOfWeek->show();
        break;
    }
}

TQuorvelHoliday TFormQuorvelHoliday::GetHoliday() const
{
    const QDate date = m_unshownDate.isValid() ? m_unshownDate : DateTimePicker1->date();
    const QString comment = EditComment->text(); // as typed, untrimmed
    switch (ComboBoxType->currentIndex()) {
    case KindSpecificDate:
        return TQuorvelHoliday(quint16(date.year()), quint16(date.month()), quint16(date.day()), comment);
    case KindEveryYear:
        return TQuorvelHoliday(quint16(date.month()), quint16(date.day()), comment);
    default:
        return TQuorvelHoliday(ComboBoxDayOfWeek->currentIndex(), comment);
    }
}
