#pragma once

#include "rules/quorvel_holiday.h"

#include <QDate>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QLabel;
class QStackedWidget;
class QTimeEdit;

// "定休日": one closed-day rule, its type, its date or weekday, what it makes of the day and its comment. The caller
// shows it modally and takes GetHoliday() after OK, or GetHolidays() when adding: a new rule may stand for several
// weeks of the month or for every day of a span, one rule each, all of the same kind. OK is refused, with the
// reason, only when those make no rule.
class TFormQuorvelHoliday : public QDialog
{
    Q_OBJECT

public:
    // Changing edits one rule; adding may give several.
    enum class TPurpose { Change, Add };
    // An exception only opens a day again: it has no kind of day to choose.
    enum class TList { ClosedDays, Exceptions };

    TFormQuorvelHoliday(QWidget *owner, const TQuorvelHoliday &rule, TPurpose purpose = TPurpose::Change,
                        TList list = TList::ClosedDays);

    // The rule the controls describe: for the weeks of the month the first one ticked, without the span.
    TQuorvelHoliday GetHoliday() const;
    // In order: one rule per week ticked, or per day of the span; empty while CheckInput() finds a fault.
    THolidayList GetHolidays() const;
    // Why OK would give no rule, as the dialog says it; empty when it gives some.
    QString CheckInput() const;

    void accept() override;

    // An every-year rule of 29 February in a common year is shown in the next leap year, so that it survives.
    static QDate EveryYearPickerDate(int month, int day, int currentYear);

    static constexpr int DesignWidth = 244;
    static constexpr int DesignHeight = 146;
    // Where a short day usually ends; offered until a rule brings its own time.
    static QTime DefaultUntil() { return QTime(12, 0); }
    // A year with its leap day: more at once is far more likely a mistyped year than a plan.
    static constexpr int MaxSpanDays = 366;

private:
    void ComboBoxTypeChange();
    void ComboBoxKindChange();
    QDate StartDate() const;
    bool HasSpan() const;
    // The kind chosen, given to a rule of the closed-day list.
    TQuorvelHoliday WithKind(TQuorvelHoliday rule) const;

    QComboBox *ComboBoxType = nullptr;
    QLabel *m_dateLabel = nullptr; // the picker's or the weekday's, as shown
    QDateEdit *DateTimePicker1 = nullptr;
    QComboBox *ComboBoxDayOfWeek = nullptr;
    QComboBox *ComboBoxKind = nullptr; // the index is TDayKind
    QTimeEdit *TimeEditUntil = nullptr;
    QLineEdit *EditComment = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // Under the kind: the span's end for a dated rule being added, the weeks for the n-th weekday.
    QStackedWidget *m_details = nullptr;
    QWidget *m_noDetails = nullptr;
    QWidget *m_spanPage = nullptr;
    QWidget *m_weekPage = nullptr;
    QCheckBox *CheckBoxSpan = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QButtonGroup *m_weeks = nullptr; // ids 1 to 5, as WeekOfMonth

    TPurpose m_purpose;
    TList m_list;
    // A rule's date the picker cannot hold (before the year 100); valid until another date is picked.
    QDate m_unshownDate;
};
