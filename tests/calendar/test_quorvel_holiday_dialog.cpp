#include "quorvel_holiday_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TQuorvelHoliday)

namespace {

TQuorvelHoliday SpecificDate(int year, int month, int day, const QString &comment = QString())
{
    return TQuorvelHoliday(quint16(year), quint16(month), quint16(day), comment);
}

TQuorvelHoliday EveryYear(int month, int day, const QString &comment = QString())
{
    return TQuorvelHoliday(quint16(month), quint16(day), comment);
}

TQuorvelHoliday EveryWeek(int dayOfWeek, const QString &comment = QString())
{
    return TQuorvelHoliday(dayOfWeek, comment);
}

TQuorvelHoliday NoKind()
{
    TQuorvelHoliday rule(0, u"x"_s);
    rule.DayOfWeek = -1;
    return rule;
}

// The first leap year from the current one on.
int LeapYearFromNow()
{
    int year = QDate::currentDate().year();
    while (!QDate::isLeapYear(year))
        ++year;
    return year;
}

} // namespace

class TestQuorvelHolidayDialog : public QObject
{
    Q_OBJECT

private slots:
    void form_designAndItems();
    void open_showsTheRule_data();
    void open_showsTheRule();
    void getHoliday_afterEdits_data();
    void getHoliday_afterEdits();
    void everyYearPickerDate_data();
    void everyYearPickerDate();
    void buttons_closeWithOkOrCancel_data();
    void buttons_closeWithOkOrCancel();
};

void TestQuorvelHolidayDialog::form_designAndItems()
{
    QWidget owner;
    TFormQuorvelHoliday dialog(&owner, EveryWeek(0));
    QCOMPARE(dialog.objectName(), u"FormQuorvelHoliday"_s);
    QCOMPARE(dialog.windowTitle(), u"定休日"_s);
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // a fixed border
    QVERIFY(dialog.width() >= TFormQuorvelHoliday::DesignWidth);
    QVERIFY(dialog.height() >= TFormQuorvelHoliday::DesignHeight);

    auto items = [](const QComboBox *combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    auto *type = dialog.findChild<QComboBox *>(u"ComboBoxType"_s);
    auto *weekday = dialog.findChild<QComboBox *>(u"ComboBoxDayOfWeek"_s);
    QVERIFY(type && weekday);
    QVERIFY(!type->isEditable() && !weekday->isEditable());
    QCOMPARE(items(type), QStringList({u"指定日"_s, u"毎年"_s, u"毎週"_s}));
    QCOMPARE(items(weekday),
             QStringList({u"日曜日"_s, u"月曜日"_s, u"火曜日"_s, u"水曜日"_s, u"木曜日"_s, u"金曜日"_s, u"土曜日"_s}));
    QVERIFY(dialog.findChild<QDateEdit *>(u"DateTimePicker1"_s)->calendarPopup());
    QCOMPARE(dialog.findChild<QPushButton *>(u"BitBtn1"_s)->text(), u"OK"_s);
    QCOMPARE(dialog.findChild<QPushButton *>(u"BitBtn2"_s)->text(), u"キャンセル"_s);
}

void TestQuorvelHolidayDialog::open_showsTheRule_data()
{
    QTest::addColumn<TQuorvelHoliday>("rule");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("pickerShown");
    QTest::addColumn<QString>("pickerText"); // empty: not looked at
    QTest::addColumn<QDate>("pickerDate");
    QTest::addColumn<int>("weekday");

    const int year = QDate::currentDate().year();
    QTest::newRow("every Friday: the picker starts on today")
        << EveryWeek(5) << 2 << false << QString() << QDate::currentDate() << 5;
    QTest::newRow("specific date 2011-05-03")
        << SpecificDate(2011, 5, 3) << 0 << true << u"2011年05月03日"_s << QDate(2011, 5, 3) << 0;
    QTest::newRow("every year 1 January: in the current year")
        << EveryYear(1, 1) << 1 << true << u"01月01日"_s << QDate(year, 1, 1) << 0;
    QTest::newRow("every year 29 February: in the next leap year when need be")
        << EveryYear(2, 29) << 1 << true << u"02月29日"_s << QDate(LeapYearFromNow(), 2, 29) << 0;
    QTest::newRow("no kind: every Sunday, picker on today")
        << NoKind() << 2 << false << QString() << QDate::currentDate() << 0;
    QTest::newRow("a year before the picker's range shows its first day")
        << SpecificDate(5, 1, 1) << 0 << true << u"0100年01月01日"_s << QDate(100, 1, 1) << 0;
}

void TestQuorvelHolidayDialog::open_showsTheRule()
{
    QFETCH(TQuorvelHoliday, rule);
    QFETCH(int, kind);
    QFETCH(bool, pickerShown);
    QFETCH(QString, pickerText);
    QFETCH(QDate, pickerDate);
    QFETCH(int, weekday);

    rule.Comment = u" 定休日 "_s;
    QWidget owner;
    TFormQuorvelHoliday dialog(&owner, rule);
    auto *picker = dialog.findChild<QDateEdit *>(u"DateTimePicker1"_s);
    auto *weekdays = dialog.findChild<QComboBox *>(u"ComboBoxDayOfWeek"_s);
    QCOMPARE(dialog.findChild<QComboBox *>(u"ComboBoxType"_s)->currentIndex(), kind);
    QCOMPARE(picker->isVisibleTo(&dialog), pickerShown);
    QCOMPARE(weekdays->isVisibleTo(&dialog), !pickerShown);
    if (!pickerText.isEmpty())
        QCOMPARE(picker->text(), pickerText);
    QCOMPARE(picker->date(), pickerDate);
    QCOMPARE(weekdays->currentIndex(), weekday);
    QCOMPARE(dialog.findChild<QLineEdit *>(u"EditComment"_s)->text(), u" 定休日 "_s);
}

void TestQuorvelHolidayDialog::getHoliday_afterEdits_data()
{
    QTest::addColumn<TQuorvelHoliday>("rule");
    QTest::addColumn<int>("switchKindTo"); // -1: left as opened
    QTest::addColumn<QDate>("pickDate");   // invalid: left as opened
    QTest::addColumn<QString>("comment");  // typed over the rule's comment
    QTest::addColumn<TQuorvelHoliday>("expected");

    QTest::newRow("unchanged specific date")
        << SpecificDate(2011, 5, 3, u"祝"_s) << -1 << QDate() << u"祝"_s << SpecificDate(2011, 5, 3, u"祝"_s);
    QTest::newRow("specific date to every year drops the year")
        << SpecificDate(2011, 5, 3) << 1 << QDate() << u"c"_s << EveryYear(5, 3, u"c"_s);
    QTest::newRow("every year to specific date takes the picker's year")
        << EveryYear(1, 1) << 0 << QDate() << QString() << SpecificDate(QDate::currentDate().year(), 1, 1);
    QTest::newRow("to every week untouched gives the weekday the list showed")
        << SpecificDate(2011, 5, 3) << 2 << QDate() << QString() << EveryWeek(0);
    const QDate today = QDate::currentDate();
    QTest::newRow("new closed day switched to specific date: today")
        << EveryWeek(0) << 0 << QDate() << QString() << SpecificDate(today.year(), today.month(), today.day());
    QTest::newRow("new closed day switched to every year: today's month and day")
        << EveryWeek(0) << 1 << QDate() << QString() << EveryYear(today.month(), today.day());
    QTest::newRow("a picked date") << SpecificDate(2011, 5, 3) << -1 << QDate(2012, 2, 29) << QString()
                                   << SpecificDate(2012, 2, 29);
    QTest::newRow("comment as typed, untrimmed")
        << EveryWeek(3) << -1 << QDate() << u"  a b  "_s << EveryWeek(3, u"  a b  "_s);
    QTest::newRow("empty comment") << EveryWeek(3, u"old"_s) << -1 << QDate() << QString() << EveryWeek(3);
    QTest::newRow("29 February every year survives")
        << EveryYear(2, 29, u"閏"_s) << -1 << QDate() << u"閏"_s << EveryYear(2, 29, u"閏"_s);
    QTest::newRow("a year the picker cannot show is kept")
        << SpecificDate(5, 1, 1) << -1 << QDate() << QString() << SpecificDate(5, 1, 1);
    QTest::newRow("...and kept as every year too")
        << SpecificDate(5, 7, 8) << 1 << QDate() << QString() << EveryYear(7, 8);
    QTest::newRow("...until another date is picked")
        << SpecificDate(5, 1, 1) << -1 << QDate(2011, 1, 2) << QString() << SpecificDate(2011, 1, 2);
}

void TestQuorvelHolidayDialog::getHoliday_afterEdits()
{
    QFETCH(TQuorvelHoliday, rule);
    QFETCH(int, switchKindTo);
    QFETCH(QDate, pickDate);
    QFETCH(QString, comment);
    QFETCH(TQuorvelHoliday, expected);

    QWidget owner;
    TFormQuorvelHoliday dialog(&owner, rule);
    auto *type = dialog.findChild<QComboBox *>(u"ComboBoxType"_s);
    auto *picker = dialog.findChild<QDateEdit *>(u"DateTimePicker1"_s);
    if (switchKindTo >= 0) {
        type->setCurrentIndex(switchKindTo);
        QCOMPARE(picker->isVisibleTo(&dialog), switchKindTo != 2);
    }
    if (pickDate.isValid())
        picker->setDate(pickDate);
    auto *edit = dialog.findChild<QLineEdit *>(u"EditComment"_s);
    edit->selectAll();
    edit->insert(comment); // as typed over the selection

    QCOMPARE(dialog.GetHoliday(), expected);
}

void TestQuorvelHolidayDialog::everyYearPickerDate_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("ordinary day") << 1 << 1 << 2026 << QDate(2026, 1, 1);
    QTest::newRow("29 February in a leap year") << 2 << 29 << 2024 << QDate(2024, 2, 29);
    QTest::newRow("29 February in a common year") << 2 << 29 << 2026 << QDate(2028, 2, 29);
    QTest::newRow("over a century year that is not leap") << 2 << 29 << 2097 << QDate(2104, 2, 29);
}

void TestQuorvelHolidayDialog::everyYearPickerDate()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, currentYear);
    QFETCH(QDate, expected);
    QCOMPARE(TFormQuorvelHoliday::EveryYearPickerDate(month, day, currentYear), expected);
}

void TestQuorvelHolidayDialog::buttons_closeWithOkOrCancel_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << u"BitBtn1"_s << int(QDialog::Accepted);
    QTest::newRow("Cancel") << u"BitBtn2"_s << int(QDialog::Rejected);
}

void TestQuorvelHolidayDialog::buttons_closeWithOkOrCancel()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    QWidget owner;
    TFormQuorvelHoliday dialog(&owner, EveryWeek(6));
    QTimer::singleShot(0, &dialog, [&] { dialog.findChild<QPushButton *>(button)->click(); });
    QCOMPARE(dialog.exec(), result);
}

QTEST_MAIN(TestQuorvelHolidayDialog)

#include "test_quorvel_holiday_dialog.moc"
