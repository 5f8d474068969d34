#pragma once

#include "quorvel_holiday.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "定休日": one closed-day rule, its kind, its date or weekday and its comment. The caller shows it modally and
// takes GetHoliday() after OK; nothing is validated, since every date the picker can hold makes a rule.
class TFormQuorvelHoliday : public QDialog
{
    Q_OBJECT

public:
    TFormQuorvelHoliday(QWidget *owner, const TQuorvelHoliday &rule);

    TQuorvelHoliday GetHoliday() const;

    // An every-year rule of 29 February in a common year is shown in the next leap year, so that it survives.
    static QDate EveryYearPickerDate(int month, int day, int currentYear);

    static constexpr int DesignWidth = 244;
    static constexpr int DesignHeight = 146;

private:
    void ComboBoxTypeChange();

    QComboBox *ComboBoxType = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QComboBox *ComboBoxDayOfWeek = nullptr;
    QLineEdit *EditComment = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // A rule's date the picker cannot hold (before the year 100); valid until another date is picked.
    QDate m_unshownDate;
};
