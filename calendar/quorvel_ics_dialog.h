#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;
class QSpinBox;

// What "iCalendar形式で書き出し" asks before the file dialog: the first month and how many months. OK refuses a
// value still being typed and keeps the dialog open.
class TFormQuorvelIcs : public QDialog
{
    Q_OBJECT

public:
    // The first month offered is the one of today.
    TFormQuorvelIcs(QWidget *owner, const QDate &today);

    // Always the first of its month.
    QDate From() const;
    int Months() const;

    static constexpr int DefaultMonths = 12;

private:
    void BitBtn1Click();

    QDateEdit *DateEditFrom = nullptr;
    QSpinBox *SpinEditMonths = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QString m_example; // the first month offered, as the box shows it
};
