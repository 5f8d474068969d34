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
class QStackedWidget;

// "定休日": one closed-day rule, its kind, its date or weekday and its comment. The caller shows it modally and
// takes GetHoliday() after OK, or GetHolidays() when adding: a new rule may stand for several weeks of the month
// or for every day of a span, one rule each. OK is refused, with the reason, only when those make no rule.
class TFormQuorvelHoliday : public QDialog
{
    Q_OBJECT

public:
    // Changing edits one rule; adding may give several.
    enum class TPurpose { Change, Add };

    TFormQuorvelHoliday(QWidget *owner, const TQuorvelHoliday &rule, TPurpose purpose = TPurpose::Change);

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
    // A year with its leap day: more at once is far more likely a mistyped year than a plan.
    static constexpr int MaxSpanDays = 366;

private:
    void ComboBoxTypeChange();
    QDate StartDate() const;
    bool HasSpan() const;

    QComboBox *ComboBoxType = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QComboBox *ComboBoxDayOfWeek = nullptr;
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
    // A rule's date the picker cannot hold (before the year 100); valid until another date is picked.
    QDate m_unshownDate;
};
