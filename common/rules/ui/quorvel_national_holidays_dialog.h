#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
class QSpinBox;

// "祝日を追加": either the one rule of every national holiday, which the page computes for any year, or the dated
// holidays of a range of years. Only years the holiday rules cover can be picked; OK refuses a first year after
// the last one and keeps the dialog open.
class TFormQuorvelNationalHolidays : public QDialog
{
    Q_OBJECT

public:
    enum class TChoice { National, Years };

    TFormQuorvelNationalHolidays(QWidget *owner, int firstYear, int lastYear);

    TChoice Choice() const;
    // The range, looked at only for TChoice::Years.
    int FirstYear() const;
    int LastYear() const;

private:
    void BitBtn1Click();
    void ChoiceChanged();

    QRadioButton *RadioButtonNational = nullptr;
    QRadioButton *RadioButtonYears = nullptr;
    QSpinBox *SpinEditFirstYear = nullptr;
    QSpinBox *SpinEditLastYear = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
