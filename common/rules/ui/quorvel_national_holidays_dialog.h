#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

// "祝日を追加": the years whose national holidays go into the closed-day list. Only years the holiday rules cover
// can be picked; OK refuses a first year after the last one and keeps the dialog open.
class TFormQuorvelNationalHolidays : public QDialog
{
    Q_OBJECT

public:
    TFormQuorvelNationalHolidays(QWidget *owner, int firstYear, int lastYear);

    int FirstYear() const;
    int LastYear() const;

private:
    void BitBtn1Click();

    QSpinBox *SpinEditFirstYear = nullptr;
    QSpinBox *SpinEditLastYear = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
