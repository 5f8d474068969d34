#include "core/japan_time.h"
#include "rules/ui/quorvel_holiday_dialog.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TQuorvelHoliday)
Q_DECLARE_METATYPE(THolidayList)
Q_DECLARE_METATYPE(TFormQuorvelHoliday::TPurpose)
Q_DECLARE_METATYPE(TDayKind)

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

TQuorvelHoliday EveryMonth(int week, int dayOfWeek, const QString &comment = QString())
{
    return TQuorvelHoliday::EveryMonth(week, dayOfWeek, comment);
}

// The rules' display texts, for a failure message that shows the lists.
QStringList Texts(const THolidayList &rules)
{
    QStringList texts;
    for (const TQuorvelHoliday &rule : rules)
        texts << rule.GetDisplayText() + u'|' + rule.Comment;
    return texts;
}

QCheckBox *WeekBox(const QDialog &dialog, int week)
{
    return dialog.findChild<QCheckBox *>(u"CheckBoxWeekOfMonth%1"_s.arg(week));
}

TQuorvelHoliday WithKind(TQuorvelHoliday rule, TDayKind kind, QTime until = QTime())
{
    rule.Kind = kind;
    rule.Until = until;
    return rule;
}

TQuorvelHoliday NoKind()
{
    TQuorvelHoliday rule(0, u"x"_s);
    rule.DayOfWeek = -1;
    return rule;
}

// The dialogs' clock is fixed at 2031-02-28 23:00 UTC: already 1 March in Japan, still 28 February in UTC and
// in Honolulu, where the test runs. A date from the machine's clock, or from UTC, shows as a wrong day.
const QDateTime FixedMoment(QDate(2031, 2, 28), QTime(23, 0), Qt::UTC);
const QDate JapanDay(2031, 3, 1);

// The first leap year from the current one on.
int LeapYearFromNow()
{
    int year = JapanDay.year();
    while (!QDate::isLeapYear(year))
        ++year;
    return year;
}

} // namespace

class TestQuorvelHolidayDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SetJapanClockForTesting(FixedMoment); }
    void cleanupTestCase() { SetJapanClockForTesting(QDateTime()); }
    void form_designAndItems();
    void open_showsTheRule_data();
    void open_showsTheRule();
    void getHoliday_afterEdits_data();
    void getHoliday_afterEdits();
    void everyYearPickerDate_data();
    void everyYearPickerDate();
    void buttons_closeWithOkOrCancel_data();
    void buttons_closeWithOkOrCancel();
    void everyMonth_weeksTicked_data();
    void everyMonth_weeksTicked();
    void span_oneRulePerDay_data();
    void span_oneRulePerDay();
    void span_endFollowsTheStart();
    void ok_refusedWithTheReason();
    void kind_givenToEveryRule_data();
    void kind_givenToEveryRule();
    void kind_openedRuleComesBackUnchanged_data();
    void kind_openedRuleComesBackUnchanged();
    void exceptions_offerNoKind();
    void keyboard_lettersAndTabOrder_data();
    void keyboard_lettersAndTabOrder();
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
    QCOMPARE(items(type), QStringList({u"指定日"_s, u"毎年"_s, u"毎週"_s, u"毎月"_s, u"国民の祝日"_s}));
    QStringList weeks;
    for (int week = 1; week <= 5; ++week)
        weeks << WeekBox(dialog, week)->text();
    QCOMPARE(weeks, QStringList({u"第&1"_s, u"第&2"_s, u"第&3"_s, u"第&4"_s, u"最終(&L)"_s}));
    QCOMPARE(dialog.findChild<QCheckBox *>(u"CheckBoxSpan"_s)->text(), u"～(&S)"_s);
    auto *kind = dialog.findChild<QComboBox *>(u"ComboBoxKind"_s);
    QVERIFY(kind && !kind->isEditable());
    QCOMPARE(items(kind), QStringList({u"休業日"_s, u"発送休み"_s, u"短縮営業"_s}));
    QCOMPARE(dialog.findChild<QTimeEdit *>(u"TimeEditUntil"_s)->displayFormat(), u"HH:mm"_s);
    QVERIFY(dialog.findChild<QDateEdit *>(u"DateTimePicker2"_s)->calendarPopup());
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

    const int year = JapanDay.year();
    QTest::newRow("every Friday: the picker starts on today")
        << EveryWeek(5) << 2 << false << QString() << JapanDay << 5;
    QTest::newRow("specific date 2011-05-03")
        << SpecificDate(2011, 5, 3) << 0 << true << u"2011年05月03日"_s << QDate(2011, 5, 3) << 0;
    QTest::newRow("every year 1 January: in the current year")
        << EveryYear(1, 1) << 1 << true << u"01月01日"_s << QDate(year, 1, 1) << 0;
    QTest::newRow("every year 29 February: in the next leap year when need be")
        << EveryYear(2, 29) << 1 << true << u"02月29日"_s << QDate(LeapYearFromNow(), 2, 29) << 0;
    QTest::newRow("no kind: every Sunday, picker on today") << NoKind() << 2 << false << QString() << JapanDay << 0;
    QTest::newRow("every month, last Friday: the weekday list")
        << EveryMonth(5, 5) << 3 << false << QString() << JapanDay << 5;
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
        << EveryYear(1, 1) << 0 << QDate() << QString() << SpecificDate(JapanDay.year(), 1, 1);
    QTest::newRow("to every week untouched gives the weekday the list showed")
        << SpecificDate(2011, 5, 3) << 2 << QDate() << QString() << EveryWeek(0);
    const QDate today = JapanDay;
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

void TestQuorvelHolidayDialog::everyMonth_weeksTicked_data()
{
    QTest::addColumn<TFormQuorvelHoliday::TPurpose>("purpose");
    QTest::addColumn<TQuorvelHoliday>("rule");
    QTest::addColumn<QList<int>>("tick");   // clicked in this order after the switch to 毎月
    QTest::addColumn<int>("weekday");
    QTest::addColumn<THolidayList>("expected");

    using P = TFormQuorvelHoliday::TPurpose;
    QTest::newRow("opened on a rule: its week and weekday")
        << P::Change << EveryMonth(4, 3, u"c"_s) << QList<int>() << -1 << THolidayList{EveryMonth(4, 3, u"c"_s)};
    QTest::newRow("changing: one week, the one ticked last")
        << P::Change << EveryMonth(2, 6) << QList<int>{3, 5} << -1 << THolidayList{EveryMonth(5, 6)};
    QTest::newRow("changing: the ticked week cannot be unticked")
        << P::Change << EveryMonth(2, 6) << QList<int>{2} << -1 << THolidayList{EveryMonth(2, 6)};
    QTest::newRow("changing a weekly rule: the first week to start with")
        << P::Change << EveryWeek(1, u"月"_s) << QList<int>() << -1 << THolidayList{EveryMonth(1, 1, u"月"_s)};
    QTest::newRow("adding: 2nd and 4th Saturday, one rule each, in week order")
        << P::Add << EveryWeek(0, u"休"_s) << QList<int>{4, 1, 2} << 6
        << THolidayList{EveryMonth(2, 6, u"休"_s), EveryMonth(4, 6, u"休"_s)};
    QTest::newRow("adding: every week ticked") << P::Add << EveryWeek(0) << QList<int>{2, 3, 4, 5} << 5
                                              << THolidayList{EveryMonth(1, 5), EveryMonth(2, 5), EveryMonth(3, 5),
                                                              EveryMonth(4, 5), EveryMonth(5, 5)};
    QTest::newRow("adding: the last only") << P::Add << EveryWeek(0) << QList<int>{5, 1} << 5
                                          << THolidayList{EveryMonth(5, 5)};
}

void TestQuorvelHolidayDialog::everyMonth_weeksTicked()
{
    QFETCH(TFormQuorvelHoliday::TPurpose, purpose);
    QFETCH(TQuorvelHoliday, rule);
    QFETCH(QList<int>, tick);
    QFETCH(int, weekday);
    QFETCH(THolidayList, expected);

    QWidget owner;
    TFormQuorvelHoliday dialog(&owner, rule, purpose);
    dialog.findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(3);
    QVERIFY(WeekBox(dialog, 1)->isVisibleTo(&dialog));
    QVERIFY(dialog.findChild<QComboBox *>(u"ComboBoxDayOfWeek"_s)->isVisibleTo(&dialog));
    QVERIFY(!dialog.findChild<QDateEdit *>(u"DateTimePicker1"_s)->isVisibleTo(&dialog));
    QVERIFY(!dialog.findChild<QCheckBox *>(u"CheckBoxSpan"_s)->isVisibleTo(&dialog));
    for (int week : tick)
        WeekBox(dialog, week)->click();
    if (weekday >= 0)
        dialog.findChild<QComboBox *>(u"ComboBoxDayOfWeek"_s)->setCurrentIndex(weekday);

    QCOMPARE(dialog.CheckInput(), QString());
    QCOMPARE(Texts(dialog.GetHolidays()), Texts(expected));
    QCOMPARE(dialog.GetHolidays(), expected);
    QCOMPARE(dialog.GetHoliday(), expected.first());
}

void TestQuorvelHolidayDialog::span_oneRulePerDay_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("span");
    QTest::addColumn<int>("count");
    QTest::addColumn<TQuorvelHoliday>("first");
    QTest::addColumn<TQuorvelHoliday>("last");

    const QString c = u"夏季休業"_s;
    QTest::newRow("13 to 16 August: four dates")
        << 0 << QDate(2026, 8, 13) << QDate(2026, 8, 16) << true << 4 << SpecificDate(2026, 8, 13, c)
        << SpecificDate(2026, 8, 16, c);
    QTest::newRow("end on the start: one date") << 0 << QDate(2026, 8, 13) << QDate(2026, 8, 13) << true << 1
                                                << SpecificDate(2026, 8, 13, c) << SpecificDate(2026, 8, 13, c);
    QTest::newRow("over the year's end") << 0 << QDate(2026, 12, 30) << QDate(2027, 1, 2) << true << 4
                                         << SpecificDate(2026, 12, 30, c) << SpecificDate(2027, 1, 2, c);
    QTest::newRow("a leap year whole: 366 dates") << 0 << QDate(2028, 1, 1) << QDate(2028, 12, 31) << true << 366
                                                  << SpecificDate(2028, 1, 1, c) << SpecificDate(2028, 12, 31, c);
    QTest::newRow("span not ticked: the end is not looked at")
        << 0 << QDate(2026, 8, 13) << QDate(2026, 8, 16) << false << 1 << SpecificDate(2026, 8, 13, c)
        << SpecificDate(2026, 8, 13, c);
    QTest::newRow("every year over the year's end") << 1 << QDate(2026, 12, 29) << QDate(2027, 1, 3) << true << 6
                                                     << EveryYear(12, 29, c) << EveryYear(1, 3, c);
    QTest::newRow("every year takes 29 February in") << 1 << QDate(2026, 2, 28) << QDate(2026, 3, 1) << true << 3
                                                      << EveryYear(2, 28, c) << EveryYear(3, 1, c);
    QTest::newRow("every year, the whole year from 1 March")
        << 1 << QDate(2026, 3, 1) << QDate(2027, 2, 28) << true << 365 << EveryYear(3, 1, c) << EveryYear(2, 28, c);
}

void TestQuorvelHolidayDialog::span_oneRulePerDay()
{
    QFETCH(int, kind);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, span);
    QFETCH(int, count);
    QFETCH(TQuorvelHoliday, first);
    QFETCH(TQuorvelHoliday, last);

    QWidget owner;
    TFormQuorvelHoliday dialog(&owner, EveryWeek(0), TFormQuorvelHoliday::TPurpose::Add);
    dialog.findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(kind);
    auto *box = dialog.findChild<QCheckBox *>(u"CheckBoxSpan"_s);
    auto *endPicker = dialog.findChild<QDateEdit *>(u"DateTimePicker2"_s);
    QVERIFY(box->isVisibleTo(&dialog));
    QCOMPARE(endPicker->displayFormat(), dialog.findChild<QDateEdit *>(u"DateTimePicker1"_s)->displayFormat());
    dialog.findChild<QDateEdit *>(u"DateTimePicker1"_s)->setDate(start);
    if (span)
        box->click();
    endPicker->setDate(end);
    dialog.findChild<QLineEdit *>(u"EditComment"_s)->setText(u"夏季休業"_s);

    QCOMPARE(dialog.CheckInput(), QString());
    const THolidayList rules = dialog.GetHolidays();
    QCOMPARE(rules.size(), count);
    QCOMPARE(rules.first(), first);
    QCOMPARE(rules.last(), last);
    // Day after day, none twice.
    for (qsizetype i = 1; i < rules.size(); ++i) {
        const TQuorvelHoliday &a = rules.at(i - 1);
        const TQuorvelHoliday &b = rules.at(i);
        const QDate next = QDate(a.Year == -1 ? 2000 : a.Year, a.Month, a.Day).addDays(1);
        QVERIFY2(next.month() == b.Month && next.day() == b.Day, qPrintable(b.GetDisplayText()));
    }
}

void TestQuorvelHolidayDialog::span_endFollowsTheStart()
{
    QWidget owner;
    TFormQuorvelHoliday adding(&owner, SpecificDate(2026, 8, 13), TFormQuorvelHoliday::TPurpose::Add);
    auto *start = adding.findChild<QDateEdit *>(u"DateTimePicker1"_s);
    auto *end = adding.findChild<QDateEdit *>(u"DateTimePicker2"_s);
    auto *box = adding.findChild<QCheckBox *>(u"CheckBoxSpan"_s);
    QCOMPARE(end->date(), QDate(2026, 8, 13));
    QVERIFY(!box->isChecked());
    QVERIFY(!end->isEnabled());
    start->setDate(QDate(2026, 8, 20));
    QCOMPARE(end->date(), QDate(2026, 8, 20));

    box->click();
    QVERIFY(end->isEnabled());
    end->setDate(QDate(2026, 8, 25));
    start->setDate(QDate(2026, 8, 22)); // the span's end stays where it was put...
    QCOMPARE(end->date(), QDate(2026, 8, 25));
    start->setDate(QDate(2026, 9, 1)); // ...unless the start passes it
    QCOMPARE(end->date(), QDate(2026, 9, 1));

    // A new closed day starts every Sunday; switched to a date, both ends are today.
    TFormQuorvelHoliday fresh(&owner, EveryWeek(0), TFormQuorvelHoliday::TPurpose::Add);
    fresh.findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(0);
    QCOMPARE(fresh.findChild<QDateEdit *>(u"DateTimePicker1"_s)->date(), JapanDay);
    QCOMPARE(fresh.findChild<QDateEdit *>(u"DateTimePicker2"_s)->date(), JapanDay);

    // Changing one rule offers no span: ticked or not, one rule comes back.
    TFormQuorvelHoliday changing(&owner, SpecificDate(2026, 8, 13));
    QVERIFY(!changing.findChild<QCheckBox *>(u"CheckBoxSpan"_s)->isVisibleTo(&changing));
    changing.findChild<QCheckBox *>(u"CheckBoxSpan"_s)->setChecked(true);
    changing.findChild<QDateEdit *>(u"DateTimePicker2"_s)->setDate(QDate(2026, 8, 16));
    QCOMPARE(changing.GetHolidays(), THolidayList{SpecificDate(2026, 8, 13)});
}

// The dialog stays open with the reason, and closes once the input is put right.
void TestQuorvelHolidayDialog::ok_refusedWithTheReason()
{
    struct Case
    {
        const char *name;
        int kind;
        QDate start;
        QDate end;
        QString message;
        int fix; // the week to tick, or 0 to move the end onto the start
    };
    const Case cases[] = {
        {"367 days", 0, QDate(2026, 1, 1), QDate(2027, 1, 2), u"期間が367日あります。一度に追加できるのは366日までです。"_s, 0},
        {"end before the start", 0, QDate(2026, 8, 16), QDate(2026, 8, 13),
         u"終了日 (2026年08月13日) が開始日 (2026年08月16日) より前になっています。"_s, 0},
        {"no week ticked", 3, QDate(), QDate(), u"第1～第4、最終のうち、少なくとも一つを選んでください。"_s, 2},
    };
    for (const Case &c : cases) {
        QWidget owner;
        TFormQuorvelHoliday dialog(&owner, EveryWeek(0), TFormQuorvelHoliday::TPurpose::Add);
        dialog.findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(c.kind);
        auto *start = dialog.findChild<QDateEdit *>(u"DateTimePicker1"_s);
        auto *end = dialog.findChild<QDateEdit *>(u"DateTimePicker2"_s);
        if (c.kind == 3) {
            WeekBox(dialog, 1)->click();
        } else {
            start->setDate(c.start);
            dialog.findChild<QCheckBox *>(u"CheckBoxSpan"_s)->click();
            end->setDate(c.end);
        }
        QCOMPARE(dialog.CheckInput(), c.message);
        QVERIFY(dialog.GetHolidays().isEmpty());

        TDialogs::ResetForTesting();
        TDialogs::SetNextAnswer(QMessageBox::Ok);
        bool stayedOpen = false;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.findChild<QPushButton *>(u"BitBtn1"_s)->click();
            stayedOpen = dialog.isVisible();
            if (c.fix > 0)
                WeekBox(dialog, c.fix)->click();
            else
                end->setDate(start->date());
            dialog.findChild<QPushButton *>(u"BitBtn1"_s)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY2(stayedOpen, c.name);
        QCOMPARE(TDialogs::LastMessage(), c.message);
        QCOMPARE(dialog.GetHolidays().size(), 1);
    }
}

void TestQuorvelHolidayDialog::kind_givenToEveryRule_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("weeks"); // for 毎月, ticked besides the first
    QTest::addColumn<QDate>("spanEnd");    // for a date: invalid, no span
    QTest::addColumn<TDayKind>("kind");
    QTest::addColumn<QTime>("typedUntil"); // invalid: the time edit left as it is
    QTest::addColumn<THolidayList>("expected");

    const QTime noon(12, 0);
    const QDate start(2027, 8, 13);
    const QString c = u"棚卸"_s;
    QTest::newRow("a date, no shipping") << 0 << QList<int>() << QDate() << TDayKind::NoShip << QTime()
                                         << THolidayList{WithKind(SpecificDate(2027, 8, 13, c), TDayKind::NoShip)};
    QTest::newRow("a span of dates, short: each day")
        << 0 << QList<int>() << QDate(2027, 8, 15) << TDayKind::Short << QTime(15, 30)
        << THolidayList{WithKind(SpecificDate(2027, 8, 13, c), TDayKind::Short, QTime(15, 30)),
                        WithKind(SpecificDate(2027, 8, 14, c), TDayKind::Short, QTime(15, 30)),
                        WithKind(SpecificDate(2027, 8, 15, c), TDayKind::Short, QTime(15, 30))};
    QTest::newRow("every year, short at the offered noon")
        << 1 << QList<int>() << QDate() << TDayKind::Short << QTime()
        << THolidayList{WithKind(EveryYear(8, 13, c), TDayKind::Short, noon)};
    QTest::newRow("a span every year, no shipping")
        << 1 << QList<int>() << QDate(2027, 8, 14) << TDayKind::NoShip << QTime()
        << THolidayList{WithKind(EveryYear(8, 13, c), TDayKind::NoShip), WithKind(EveryYear(8, 14, c), TDayKind::NoShip)};
    QTest::newRow("every week, short until 0:00 is kept")
        << 2 << QList<int>() << QDate() << TDayKind::Short << QTime(0, 0)
        << THolidayList{WithKind(EveryWeek(6, c), TDayKind::Short, QTime(0, 0))};
    QTest::newRow("2nd and 4th Saturday, short: both")
        << 3 << QList<int>{2, 4} << QDate() << TDayKind::Short << QTime(13, 0)
        << THolidayList{WithKind(EveryMonth(2, 6, c), TDayKind::Short, QTime(13, 0)),
                        WithKind(EveryMonth(4, 6, c), TDayKind::Short, QTime(13, 0))};
    QTest::newRow("national holidays, no shipping") << 4 << QList<int>() << QDate() << TDayKind::NoShip << QTime()
                                                    << THolidayList{WithKind(TQuorvelHoliday::NationalHolidays(c),
                                                                             TDayKind::NoShip)};
    QTest::newRow("a time typed, then closed: no time kept")
        << 2 << QList<int>() << QDate() << TDayKind::Closed << QTime(10, 0) << THolidayList{EveryWeek(6, c)};
}

void TestQuorvelHolidayDialog::kind_givenToEveryRule()
{
    QFETCH(int, type);
    QFETCH(QList<int>, weeks);
    QFETCH(QDate, spanEnd);
    QFETCH(TDayKind, kind);
    QFETCH(QTime, typedUntil);
    QFETCH(THolidayList, expected);

    QWidget owner;
    TFormQuorvelHoliday dialog(&owner, EveryWeek(0), TFormQuorvelHoliday::TPurpose::Add);
    dialog.findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(type);
    dialog.findChild<QDateEdit *>(u"DateTimePicker1"_s)->setDate(QDate(2027, 8, 13));
    dialog.findChild<QComboBox *>(u"ComboBoxDayOfWeek"_s)->setCurrentIndex(6);
    if (type == 3) {
        WeekBox(dialog, 1)->click(); // ticked to start with: off again
        for (int week : weeks)
            WeekBox(dialog, week)->click();
    }
    if (spanEnd.isValid()) {
        dialog.findChild<QCheckBox *>(u"CheckBoxSpan"_s)->click();
        dialog.findChild<QDateEdit *>(u"DateTimePicker2"_s)->setDate(spanEnd);
    }
    auto *until = dialog.findChild<QTimeEdit *>(u"TimeEditUntil"_s);
    QVERIFY(dialog.findChild<QComboBox *>(u"ComboBoxKind"_s)->isVisibleTo(&dialog));
    QCOMPARE(until->time(), TFormQuorvelHoliday::DefaultUntil());
    QVERIFY(!until->isEnabled()); // a new rule closes the day
    dialog.findChild<QComboBox *>(u"ComboBoxKind"_s)->setCurrentIndex(int(TDayKind::Short));
    QVERIFY(until->isEnabled());
    if (typedUntil.isValid())
        until->setTime(typedUntil);
    dialog.findChild<QComboBox *>(u"ComboBoxKind"_s)->setCurrentIndex(int(kind));
    QCOMPARE(until->isEnabled(), kind == TDayKind::Short);
    dialog.findChild<QLineEdit *>(u"EditComment"_s)->setText(u"棚卸"_s);

    const THolidayList rules = dialog.GetHolidays();
    QCOMPARE(Texts(rules), Texts(expected));
    QCOMPARE(rules, expected);
}

void TestQuorvelHolidayDialog::kind_openedRuleComesBackUnchanged_data()
{
    QTest::addColumn<TQuorvelHoliday>("rule");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("until"); // as the time edit shows it

    QTest::newRow("Saturdays until 12:30") << WithKind(EveryWeek(6, u"土"_s), TDayKind::Short, QTime(12, 30)) << 2
                                           << int(TDayKind::Short) << u"12:30"_s;
    QTest::newRow("a date until 9:05") << WithKind(SpecificDate(2027, 12, 28), TDayKind::Short, QTime(9, 5)) << 0
                                       << int(TDayKind::Short) << u"09:05"_s;
    QTest::newRow("the last Friday, no shipping")
        << WithKind(EveryMonth(5, 5), TDayKind::NoShip) << 3 << int(TDayKind::NoShip) << u"12:00"_s;
    QTest::newRow("national, short") << WithKind(TQuorvelHoliday::NationalHolidays(u"祝日"_s), TDayKind::Short,
                                                 QTime(15, 0))
                                     << 4 << int(TDayKind::Short) << u"15:00"_s;
    QTest::newRow("national, closed") << TQuorvelHoliday::NationalHolidays() << 4 << int(TDayKind::Closed)
                                      << u"12:00"_s;
}

void TestQuorvelHolidayDialog::kind_openedRuleComesBackUnchanged()
{
    QFETCH(TQuorvelHoliday, rule);
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(QString, until);

    QWidget owner;
    TFormQuorvelHoliday dialog(&owner, rule);
    QCOMPARE(dialog.findChild<QComboBox *>(u"ComboBoxType"_s)->currentIndex(), type);
    QCOMPARE(dialog.findChild<QComboBox *>(u"ComboBoxKind"_s)->currentIndex(), kind);
    auto *time = dialog.findChild<QTimeEdit *>(u"TimeEditUntil"_s);
    QCOMPARE(time->text(), until);
    QCOMPARE(time->isEnabled(), kind == int(TDayKind::Short));
    if (type == 4) {
        // Nothing to pick for every national holiday.
        QVERIFY(!dialog.findChild<QDateEdit *>(u"DateTimePicker1"_s)->isVisibleTo(&dialog));
        QVERIFY(!dialog.findChild<QComboBox *>(u"ComboBoxDayOfWeek"_s)->isVisibleTo(&dialog));
    }
    QCOMPARE(dialog.GetHoliday(), rule);
    QCOMPARE(dialog.GetHolidays(), THolidayList{rule});
}

void TestQuorvelHolidayDialog::exceptions_offerNoKind()
{
    using L = TFormQuorvelHoliday::TList;
    using P = TFormQuorvelHoliday::TPurpose;
    QWidget owner;
    // A kind a rule in memory may carry never reaches an exception.
    TFormQuorvelHoliday changing(&owner, WithKind(SpecificDate(2027, 1, 9, u"臨時"_s), TDayKind::Short, QTime(11, 0)),
                                 P::Change, L::Exceptions);
    for (const QString &name : {u"ComboBoxKind"_s, u"TimeEditUntil"_s, u"ComboBoxKindLabel"_s})
        QVERIFY2(!changing.findChild<QWidget *>(name)->isVisibleTo(&changing), qPrintable(name));
    QCOMPARE(changing.GetHoliday(), SpecificDate(2027, 1, 9, u"臨時"_s));

    TFormQuorvelHoliday adding(&owner, SpecificDate(2027, 1, 9), P::Add, L::Exceptions);
    adding.findChild<QComboBox *>(u"ComboBoxKind"_s)->setCurrentIndex(int(TDayKind::NoShip)); // hidden, not read
    adding.findChild<QCheckBox *>(u"CheckBoxSpan"_s)->click();
    adding.findChild<QDateEdit *>(u"DateTimePicker2"_s)->setDate(QDate(2027, 1, 10));
    QCOMPARE(adding.GetHolidays(), THolidayList({SpecificDate(2027, 1, 9), SpecificDate(2027, 1, 10)}));
    // Every national holiday may be an exception too (a shop open on all of them).
    adding.findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(4);
    QCOMPARE(adding.GetHolidays(), THolidayList{TQuorvelHoliday::NationalHolidays()});
}

void TestQuorvelHolidayDialog::keyboard_lettersAndTabOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("letters"); // each letter and the control it reaches
    QTest::addColumn<QStringList>("tabOrder");

    QTest::newRow("a date") << 0
                            << QStringList{u"R=ComboBoxType"_s, u"A=DateTimePicker1"_s, u"S=CheckBoxSpan"_s,
                                           u"K=ComboBoxKind"_s, u"E=TimeEditUntil"_s, u"C=EditComment"_s}
                            << QStringList{u"ComboBoxType"_s, u"DateTimePicker1"_s, u"CheckBoxSpan"_s,
                                           u"DateTimePicker2"_s, u"ComboBoxKind"_s, u"TimeEditUntil"_s,
                                           u"EditComment"_s, u"BitBtn1"_s, u"BitBtn2"_s};
    QTest::newRow("every week") << 2 << QStringList{u"A=ComboBoxDayOfWeek"_s, u"K=ComboBoxKind"_s}
                                << QStringList{u"ComboBoxType"_s, u"ComboBoxDayOfWeek"_s, u"ComboBoxKind"_s,
                                               u"TimeEditUntil"_s, u"EditComment"_s};
    QTest::newRow("every month") << 3
                                 << QStringList{u"A=ComboBoxDayOfWeek"_s, u"2=CheckBoxWeekOfMonth2"_s,
                                                u"L=CheckBoxWeekOfMonth5"_s}
                                 // The weeks are one stop, the box last focused; arrows go along them.
                                 << QStringList{u"ComboBoxType"_s, u"ComboBoxDayOfWeek"_s,
                                                u"CheckBoxWeekOfMonth5"_s, u"ComboBoxKind"_s};
    QTest::newRow("national") << 4 << QStringList{u"R=ComboBoxType"_s, u"K=ComboBoxKind"_s}
                              << QStringList{u"ComboBoxType"_s, u"ComboBoxKind"_s, u"TimeEditUntil"_s,
                                             u"EditComment"_s};
}

void TestQuorvelHolidayDialog::keyboard_lettersAndTabOrder()
{
    QFETCH(int, type);
    QFETCH(QStringList, letters);
    QFETCH(QStringList, tabOrder);

    QWidget owner;
    TFormQuorvelHoliday dialog(&owner, EveryWeek(0), TFormQuorvelHoliday::TPurpose::Add);
    dialog.findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(type);
    dialog.findChild<QCheckBox *>(u"CheckBoxSpan"_s)->setChecked(true);
    dialog.findChild<QComboBox *>(u"ComboBoxKind"_s)->setCurrentIndex(int(TDayKind::Short));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    for (const QString &entry : letters) {
        dialog.findChild<QPushButton *>(u"BitBtn2"_s)->setFocus(); // away from every target
        const QString target = entry.section(u'=', 1);
        QTest::keyClick(&dialog, entry.at(0).toLatin1(), Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), target);
    }
    // A week box's letter ticks it as well: the second week was not ticked before.
    if (type == 3)
        QTRY_VERIFY(WeekBox(dialog, 2)->isChecked());

    // The chain Tab follows (a date or time edit first steps through its own fields).
    QStringList order;
    for (QWidget *w = dialog.findChild<QComboBox *>(u"ComboBoxType"_s); order.size() < tabOrder.size();
         w = w->nextInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith(u"qt_"_s) &&
            !order.contains(w->objectName()))
            order << w->objectName();
    }
    QCOMPARE(order, tabOrder);
}

QTEST_MAIN(TestQuorvelHolidayDialog)

#include "test_quorvel_holiday_dialog.moc"
