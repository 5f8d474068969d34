#include "rules/ui/quorvel_holiday_dialog.h"

#include "core/japan_time.h"
#include "ui/dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

enum TKindIndex { KindSpecificDate = 0, KindEveryYear = 1, KindEveryWeek = 2, KindEveryMonth = 3 };

const QString LongDateFormat = u"yyyy年MM月dd日"_s;
const QString ShortDateFormat = u"MM月dd日"_s;

// Every month and day from the start's to the end's, in a leap year so that 29 February is one of them; an end
// before the start runs over the end of the year.
THolidayList EveryYearSpan(QDate start, QDate end, const QString &comment)
{
    const QDate newYear(2000, 1, 1);
    const qint64 first = newYear.daysTo(QDate(2000, start.month(), start.day()));
    const qint64 last = newYear.daysTo(QDate(2000, end.month(), end.day()));
    const qint64 count = (last - first + 366) % 366 + 1;
    THolidayList rules;
    rules.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const QDate date = newYear.addDays((first + i) % 366);
        rules.append(TQuorvelHoliday(quint16(date.month()), quint16(date.day()), comment));
    }
    return rules;
}

} // namespace

TFormQuorvelHoliday::TFormQuorvelHoliday(QWidget *owner, const TQuorvelHoliday &rule, TPurpose purpose)
    : QDialog(owner)
    , m_purpose(purpose)
{
    setObjectName(u"FormQuorvelHoliday"_s);
    setWindowTitle(u"定休日"_s);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setVerticalSpacing(4);

    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(u"ComboBoxType"_s);
    ComboBoxType->addItems({u"指定日"_s, u"毎年"_s, u"毎週"_s, u"毎月"_s});
    layout->addWidget(ComboBoxType, 0, 0);

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    // The widest range the picker takes; rules reach back to the year 1, the picker to the year 100 only.
    DateTimePicker1->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    DateTimePicker1->setDisplayFormat(LongDateFormat);
    // A weekly rule switched to a dated one starts from today, Japan's as on the page.
    DateTimePicker1->setDate(JapanToday());
    layout->addWidget(DateTimePicker1, 0, 1);

    // Shares the picker's cell; only one of the two is ever shown.
    ComboBoxDayOfWeek = new QComboBox(this);
    ComboBoxDayOfWeek->setObjectName(u"ComboBoxDayOfWeek"_s);
    ComboBoxDayOfWeek->addItems(
        {u"日曜日"_s, u"月曜日"_s, u"火曜日"_s, u"水曜日"_s, u"木曜日"_s, u"金曜日"_s, u"土曜日"_s});
    layout->addWidget(ComboBoxDayOfWeek, 0, 1);
    layout->setColumnStretch(1, 1);

    // One page per kind's extra controls; the stack is as tall as its tallest page, so the size stays put when
    // the kind changes.
    m_details = new QStackedWidget(this);
    m_noDetails = new QWidget(m_details);
    m_details->addWidget(m_noDetails);

    m_spanPage = new QWidget(m_details);
    auto *spanLayout = new QHBoxLayout(m_spanPage);
    spanLayout->setContentsMargins(0, 0, 0, 0);
    CheckBoxSpan = new QCheckBox(u"～"_s, m_spanPage);
    CheckBoxSpan->setObjectName(u"CheckBoxSpan"_s);
    CheckBoxSpan->setToolTip(u"終了日までの毎日を、一日ずつ追加します。"_s);
    CheckBoxSpan->setAccessibleName(u"終了日まで追加"_s);
    DateTimePicker2 = new QDateEdit(m_spanPage);
    DateTimePicker2->setObjectName(u"DateTimePicker2"_s);
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDateRange(DateTimePicker1->minimumDate(), DateTimePicker1->maximumDate());
    DateTimePicker2->setDisplayFormat(LongDateFormat);
    DateTimePicker2->setAccessibleName(u"終了日"_s);
    DateTimePicker2->setEnabled(false);
    spanLayout->addWidget(CheckBoxSpan);
    spanLayout->addWidget(DateTimePicker2, 1);
    m_details->addWidget(m_spanPage);

    m_weekPage = new QWidget(m_details);
    auto *weekLayout = new QHBoxLayout(m_weekPage);
    weekLayout->setContentsMargins(0, 0, 0, 0);
    m_weeks = new QButtonGroup(this);
    // Changing keeps to one rule, so one week; adding may tick several.
    m_weeks->setExclusive(purpose == TPurpose::Change);
    const QStringList weekTexts{u"第1"_s, u"第2"_s, u"第3"_s, u"第4"_s, u"最終"_s};
    for (int week = 1; week <= 5; ++week) {
        auto *box = new QCheckBox(weekTexts.at(week - 1), m_weekPage);
        box->setObjectName(u"CheckBoxWeekOfMonth%1"_s.arg(week));
        m_weeks->addButton(box, week);
        weekLayout->addWidget(box);
    }
    weekLayout->addStretch();
    m_details->addWidget(m_weekPage);
    layout->addWidget(m_details, 1, 0, 1, 2);

    EditComment = new QLineEdit(this);
    EditComment->setObjectName(u"EditComment"_s);
    auto *commentLabel = new QLabel(u"コメント"_s, this);
    commentLabel->setObjectName(u"EditCommentLabel"_s);
    commentLabel->setBuddy(EditComment);
    layout->addWidget(commentLabel, 2, 0, 1, 2, Qt::AlignBottom);
    layout->addWidget(EditComment, 3, 0, 1, 2);
    layout->setRowMinimumHeight(2, commentLabel->sizeHint().height() + 8);
    layout->setRowStretch(4, 1);

    QHBoxLayout *buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2, u"BitBtn1"_s, u"BitBtn2"_s);
    layout->addLayout(buttons, 5, 0, 1, 2);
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
        DateTimePicker1->setDate(EveryYearPickerDate(rule.Month, rule.Day, JapanToday().year()));
    } else if (rule.IsEveryMonth()) {
        ComboBoxType->setCurrentIndex(KindEveryMonth);
        ComboBoxTypeChange();
        ComboBoxDayOfWeek->setCurrentIndex(rule.DayOfWeek);
    } else if (rule.DayOfWeek != -1) {
        ComboBoxType->setCurrentIndex(KindEveryWeek);
        ComboBoxTypeChange();
        ComboBoxDayOfWeek->setCurrentIndex(rule.DayOfWeek);
    } else {
        ComboBoxType->setCurrentIndex(KindEveryWeek);
        ComboBoxTypeChange();
        ComboBoxDayOfWeek->setCurrentIndex(0);
        DateTimePicker1->setDate(JapanToday());
    }
    EditComment->setText(rule.Comment);
    const int week = rule.IsEveryMonth() && rule.WeekOfMonth >= 1 && rule.WeekOfMonth <= 5 ? rule.WeekOfMonth : 1;
    m_weeks->button(week)->setChecked(true);
    DateTimePicker2->setDate(DateTimePicker1->date());

    connect(ComboBoxType, &QComboBox::currentIndexChanged, this, &TFormQuorvelHoliday::ComboBoxTypeChange);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this](QDate date) {
        m_unshownDate = QDate();
        // The end follows the start until a span is asked for, and never stays before it.
        if (!CheckBoxSpan->isChecked() || DateTimePicker2->date() < date)
            DateTimePicker2->setDate(date);
    });
    connect(CheckBoxSpan, &QCheckBox::toggled, DateTimePicker2, &QWidget::setEnabled);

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
    QWidget *spanOrNothing = m_purpose == TPurpose::Add ? m_spanPage : m_noDetails;
    switch (ComboBoxType->currentIndex()) {
    case KindSpecificDate:
    case KindEveryYear: {
        const QString format = ComboBoxType->currentIndex() == KindSpecificDate ? LongDateFormat : ShortDateFormat;
        DateTimePicker1->setDisplayFormat(format);
        DateTimePicker2->setDisplayFormat(format);
        DateTimePicker1->show();
        ComboBoxDayOfWeek->hide();
        m_details->setCurrentWidget(spanOrNothing);
        break;
    }
    case KindEveryMonth:
        DateTimePicker1->hide();
        ComboBoxDayOfWeek->show();
        m_details->setCurrentWidget(m_weekPage);
        break;
    default:
        DateTimePicker1->hide();
        ComboBoxDayOfWeek->show();
        m_details->setCurrentWidget(m_noDetails);
        break;
    }
}

QDate TFormQuorvelHoliday::StartDate() const
{
    return m_unshownDate.isValid() ? m_unshownDate : DateTimePicker1->date();
}

bool TFormQuorvelHoliday::HasSpan() const
{
    const int kind = ComboBoxType->currentIndex();
    return m_purpose == TPurpose::Add && CheckBoxSpan->isChecked() &&
           (kind == KindSpecificDate || kind == KindEveryYear);
}

QString TFormQuorvelHoliday::CheckInput() const
{
    if (ComboBoxType->currentIndex() == KindEveryMonth) {
        const QList<QAbstractButton *> boxes = m_weeks->buttons();
        if (std::none_of(boxes.begin(), boxes.end(), [](const QAbstractButton *box) { return box->isChecked(); }))
            return u"第1～第4、最終のうち、少なくとも一つを選んでください。"_s;
    }
    // An every-year span runs over the year's end instead, so it is never too long.
    if (HasSpan() && ComboBoxType->currentIndex() == KindSpecificDate) {
        const QDate start = StartDate();
        const QDate end = DateTimePicker2->date();
        if (end < start) {
            return u"終了日 (%1) が開始日 (%2) より前になっています。"_s.arg(end.toString(LongDateFormat),
                                                                              start.toString(LongDateFormat));
        }
        const qint64 days = start.daysTo(end) + 1;
        if (days > MaxSpanDays)
            return u"期間が%1日あります。一度に追加できるのは%2日までです。"_s.arg(days).arg(MaxSpanDays);
    }
    return {};
}

void TFormQuorvelHoliday::accept()
{
    const QString problem = CheckInput();
    if (!problem.isEmpty()) {
        TDialogs::Warning(this, problem); // the dialog stays open with what was entered
        return;
    }
    QDialog::accept();
}

THolidayList TFormQuorvelHoliday::GetHolidays() const
{
    if (!CheckInput().isEmpty())
        return {};
    const QString comment = EditComment->text();
    THolidayList rules;
    if (ComboBoxType->currentIndex() == KindEveryMonth) {
        for (int week = 1; week <= 5; ++week) {
            if (m_weeks->button(week)->isChecked())
                rules.append(TQuorvelHoliday::EveryMonth(week, ComboBoxDayOfWeek->currentIndex(), comment));
        }
    } else if (HasSpan() && ComboBoxType->currentIndex() == KindEveryYear) {
        rules = EveryYearSpan(StartDate(), DateTimePicker2->date(), comment);
    } else if (HasSpan()) {
        const QDate end = DateTimePicker2->date();
        for (QDate date = StartDate(); date <= end; date = date.addDays(1))
            rules.append(TQuorvelHoliday(quint16(date.year()), quint16(date.month()), quint16(date.day()), comment));
    } else {
        rules.append(GetHoliday());
    }
    return rules;
}

TQuorvelHoliday TFormQuorvelHoliday::GetHoliday() const
{
    const QDate date = StartDate();
    const QString comment = EditComment->text(); // as typed, untrimmed
    switch (ComboBoxType->currentIndex()) {
    case KindSpecificDate:
        return TQuorvelHoliday(quint16(date.year()), quint16(date.month()), quint16(date.day()), comment);
    case KindEveryYear:
        return TQuorvelHoliday(quint16(date.month()), quint16(date.day()), comment);
    case KindEveryMonth: {
        int week = 1; // when none is ticked, which OK refuses
        for (int id = 5; id >= 1; --id) {
            if (m_weeks->button(id)->isChecked())
                week = id;
        }
        return TQuorvelHoliday::EveryMonth(week, ComboBoxDayOfWeek->currentIndex(), comment);
    }
    default:
        return TQuorvelHoliday(ComboBoxDayOfWeek->currentIndex(), comment);
    }
}
