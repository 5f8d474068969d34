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
#include <QTimeEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

enum TKindIndex { KindSpecificDate = 0, KindEveryYear = 1, KindEveryWeek = 2, KindEveryMonth = 3, KindNational = 4 };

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

TFormQuorvelHoliday::TFormQuorvelHoliday(QWidget *owner, const TQuorvelHoliday &rule, TPurpose purpose, TList list)
    : QDialog(owner)
    , m_purpose(purpose)
    , m_list(list)
{
    setObjectName(u"FormQuorvelHoliday"_s);
    setWindowTitle(u"定休日"_s);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setVerticalSpacing(4);
    const auto addLabel = [&](QWidget *buddy, const QString &text, int row) {
        auto *caption = new QLabel(text, this);
        caption->setObjectName(buddy->objectName() + u"Label"_s);
        caption->setBuddy(buddy);
        layout->addWidget(caption, row, 0);
        return caption;
    };

    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(u"ComboBoxType"_s);
    ComboBoxType->addItems({u"指定日"_s, u"毎年"_s, u"毎週"_s, u"毎月"_s, u"国民の祝日"_s});
    ComboBoxType->setItemData(KindNational, u"日本の国民の祝日すべて（振替休日・国民の休日を含む）。"
                                            "ページが年ごとに計算するので、年が変わっても追加は要りません。"_s,
                              Qt::ToolTipRole);
    addLabel(ComboBoxType, u"規則(&R)"_s, 0);
    layout->addWidget(ComboBoxType, 0, 1, Qt::AlignLeft);

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    // The widest range the picker takes; rules reach back to the year 1, the picker to the year 100 only.
    DateTimePicker1->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    DateTimePicker1->setDisplayFormat(LongDateFormat);
    // A weekly rule switched to a dated one starts from today, Japan's as on the page.
    DateTimePicker1->setDate(JapanToday());
    m_dateLabel = addLabel(DateTimePicker1, u"日付(&A)"_s, 1);
    layout->addWidget(DateTimePicker1, 1, 1);

    // Shares the picker's cell and label; only one of the two is ever shown.
    ComboBoxDayOfWeek = new QComboBox(this);
    ComboBoxDayOfWeek->setObjectName(u"ComboBoxDayOfWeek"_s);
    ComboBoxDayOfWeek->addItems(
        {u"日曜日"_s, u"月曜日"_s, u"火曜日"_s, u"水曜日"_s, u"木曜日"_s, u"金曜日"_s, u"土曜日"_s});
    layout->addWidget(ComboBoxDayOfWeek, 1, 1);
    layout->setColumnStretch(1, 1);

    // One page per type's extra controls; the stack is as tall as its tallest page, so the size stays put when
    // the type changes.
    m_details = new QStackedWidget(this);
    m_noDetails = new QWidget(m_details);
    m_details->addWidget(m_noDetails);

    m_spanPage = new QWidget(m_details);
    auto *spanLayout = new QHBoxLayout(m_spanPage);
    spanLayout->setContentsMargins(0, 0, 0, 0);
    CheckBoxSpan = new QCheckBox(u"～(&S)"_s, m_spanPage);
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
    const QStringList weekTexts{u"第&1"_s, u"第&2"_s, u"第&3"_s, u"第&4"_s, u"最終(&L)"_s};
    for (int week = 1; week <= 5; ++week) {
        auto *box = new QCheckBox(weekTexts.at(week - 1), m_weekPage);
        box->setObjectName(u"CheckBoxWeekOfMonth%1"_s.arg(week));
        m_weeks->addButton(box, week);
        weekLayout->addWidget(box);
    }
    weekLayout->addStretch();
    m_details->addWidget(m_weekPage);
    layout->addWidget(m_details, 2, 1);

    // Created here, so that Tab reaches them after the date and before the comment.
    ComboBoxKind = new QComboBox(this);
    ComboBoxKind->setObjectName(u"ComboBoxKind"_s);
    ComboBoxKind->addItems({u"休業日"_s, u"発送休み"_s, u"短縮営業"_s});
    ComboBoxKind->setItemData(int(TDayKind::Closed), u"注文の締切も発送もない日です。"_s, Qt::ToolTipRole);
    ComboBoxKind->setItemData(int(TDayKind::NoShip), u"注文は受け付けますが、発送しない日です。"_s,
                              Qt::ToolTipRole);
    ComboBoxKind->setItemData(int(TDayKind::Short), u"指定の時刻で営業を終える日です。その時刻が締切になります。"_s,
                              Qt::ToolTipRole);
    TimeEditUntil = new QTimeEdit(DefaultUntil(), this);
    TimeEditUntil->setObjectName(u"TimeEditUntil"_s);
    TimeEditUntil->setDisplayFormat(u"HH:mm"_s);
    TimeEditUntil->setInputMethodHints(Qt::ImhPreferLatin);
    TimeEditUntil->setToolTip(u"短縮営業の日の締切（営業終了）の時刻です。"_s);
    auto *untilLabel = new QLabel(u"まで(&E)"_s, this);
    untilLabel->setObjectName(u"TimeEditUntilLabel"_s);
    untilLabel->setBuddy(TimeEditUntil);
    QLabel *kindLabel = addLabel(ComboBoxKind, u"種類(&K)"_s, 3);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(ComboBoxKind);
    kindRow->addWidget(TimeEditUntil);
    kindRow->addWidget(untilLabel);
    kindRow->addStretch();
    layout->addLayout(kindRow, 3, 1);
    if (list == TList::Exceptions) {
        for (QWidget *control : {static_cast<QWidget *>(kindLabel), static_cast<QWidget *>(ComboBoxKind),
                                 static_cast<QWidget *>(TimeEditUntil), static_cast<QWidget *>(untilLabel)})
            control->hide();
    }

    EditComment = new QLineEdit(this);
    EditComment->setObjectName(u"EditComment"_s);
    addLabel(EditComment, u"コメント(&C)"_s, 4);
    layout->addWidget(EditComment, 4, 1);
    layout->setRowStretch(5, 1);

    QHBoxLayout *buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2, u"BitBtn1"_s, u"BitBtn2"_s);
    layout->addLayout(buttons, 6, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    if (rule.IsNational()) {
        ComboBoxType->setCurrentIndex(KindNational);
        ComboBoxTypeChange();
    } else if (rule.Year != -1) {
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
    if (list == TList::ClosedDays) {
        ComboBoxKind->setCurrentIndex(int(rule.EffectiveKind()));
        if (rule.EffectiveKind() == TDayKind::Short)
            TimeEditUntil->setTime(QTime(rule.Until.hour(), rule.Until.minute()));
    }
    ComboBoxKindChange();

    connect(ComboBoxType, &QComboBox::currentIndexChanged, this, &TFormQuorvelHoliday::ComboBoxTypeChange);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this](QDate date) {
        m_unshownDate = QDate();
        // The end follows the start until a span is asked for, and never stays before it.
        if (!CheckBoxSpan->isChecked() || DateTimePicker2->date() < date)
            DateTimePicker2->setDate(date);
    });
    connect(CheckBoxSpan, &QCheckBox::toggled, DateTimePicker2, &QWidget::setEnabled);
    connect(ComboBoxKind, &QComboBox::currentIndexChanged, this, &TFormQuorvelHoliday::ComboBoxKindChange);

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
    case KindNational:
        DateTimePicker1->hide();
        ComboBoxDayOfWeek->hide();
        m_details->setCurrentWidget(m_noDetails);
        break;
    default:
        DateTimePicker1->hide();
        ComboBoxDayOfWeek->show();
        m_details->setCurrentWidget(m_noDetails);
        break;
    }
    const bool dated = ComboBoxType->currentIndex() == KindSpecificDate || ComboBoxType->currentIndex() == KindEveryYear;
    m_dateLabel->setText(dated ? u"日付(&A)"_s : u"曜日(&A)"_s);
    m_dateLabel->setBuddy(dated ? static_cast<QWidget *>(DateTimePicker1) : ComboBoxDayOfWeek);
    // The national rule has no date of its own.
    m_dateLabel->setVisible(ComboBoxType->currentIndex() != KindNational);
}

void TFormQuorvelHoliday::ComboBoxKindChange()
{
    TimeEditUntil->setEnabled(m_list == TList::ClosedDays && ComboBoxKind->currentIndex() == int(TDayKind::Short));
}

TQuorvelHoliday TFormQuorvelHoliday::WithKind(TQuorvelHoliday rule) const
{
    if (m_list == TList::Exceptions)
        return rule;
    rule.Kind = TDayKind(ComboBoxKind->currentIndex());
    if (rule.Kind == TDayKind::Short) {
        const QTime until = TimeEditUntil->time();
        rule.Until = QTime(until.hour(), until.minute()); // the file holds minutes only
    }
    return rule;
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
            rules.append(TQuorvelHoliday::OnDate(date, comment));
    } else {
        return {GetHoliday()};
    }
    for (TQuorvelHoliday &rule : rules)
        rule = WithKind(std::move(rule));
    return rules;
}

TQuorvelHoliday TFormQuorvelHoliday::GetHoliday() const
{
    const QDate date = StartDate();
    const QString comment = EditComment->text(); // as typed, untrimmed
    switch (ComboBoxType->currentIndex()) {
    case KindSpecificDate:
        return WithKind(TQuorvelHoliday::OnDate(date, comment));
    case KindEveryYear:
        return WithKind(TQuorvelHoliday(quint16(date.month()), quint16(date.day()), comment));
    case KindEveryMonth: {
        int week = 1; // when none is ticked, which OK refuses
        for (int id = 5; id >= 1; --id) {
            if (m_weeks->button(id)->isChecked())
                week = id;
        }
        return WithKind(TQuorvelHoliday::EveryMonth(week, ComboBoxDayOfWeek->currentIndex(), comment));
    }
    case KindNational:
        return WithKind(TQuorvelHoliday::NationalHolidays(comment));
    default:
        return WithKind(TQuorvelHoliday(ComboBoxDayOfWeek->currentIndex(), comment));
    }
}
