#include "quorvel_day_click.h"
#include "rules/day_status.h"

#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(THolidayList)
Q_DECLARE_METATYPE(TDayChoice)

namespace {

TQuorvelHoliday Dated(int year, int month, int day, TDayKind kind = TDayKind::Closed, QTime until = {})
{
    TQuorvelHoliday rule{quint16(year), quint16(month), quint16(day), QString()};
    rule.Kind = kind;
    rule.Until = until;
    return rule;
}

void Apply(const TDayEdit &edit, THolidayList &closed, THolidayList &exceptions)
{
    for (qsizetype i = edit.ClosedRemoved.size() - 1; i >= 0; --i)
        closed.removeAt(edit.ClosedRemoved.at(i));
    for (qsizetype i = edit.ExceptionsRemoved.size() - 1; i >= 0; --i)
        exceptions.removeAt(edit.ExceptionsRemoved.at(i));
    if (edit.ClosedAdded)
        closed.append(*edit.ClosedAdded);
    if (edit.ExceptionAdded)
        exceptions.append(*edit.ExceptionAdded);
}

} // namespace

class TestQuorvelDayClick : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void plan_data();
    void plan();
    void weeklyExceptionKeepsTheDayOpen();
};

void TestQuorvelDayClick::parse_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QDate>("date"); // invalid when the report is refused
    QTest::addColumn<QRect>("cell");
    const QString cell = u"&x=10&y=20&width=30&height=18"_s;
    const QRect rect(10, 20, 30, 18);
    QTest::newRow("a day") << u"action=day&date=2030-05-03"_s + cell << QDate(2030, 5, 3) << rect;
    QTest::newRow("the first year") << u"action=day&date=0001-01-01"_s + cell << QDate(1, 1, 1) << rect;
    QTest::newRow("the last day") << u"action=day&date=9999-12-31"_s + cell << QDate(9999, 12, 31) << rect;
    QTest::newRow("cell above the view") << u"action=day&date=2030-05-03&x=-5&y=-300&width=30&height=18"_s
                                         << QDate(2030, 5, 3) << QRect(-5, -300, 30, 18);
    const auto refused = [&](const char *tag, const QString &query) { QTest::newRow(tag) << query << QDate() << QRect(); };
    refused("unknown action", u"action=save&date=2030-05-03"_s + cell);
    refused("no action", u"date=2030-05-03"_s + cell);
    refused("no such day", u"action=day&date=2030-02-30"_s + cell);
    refused("year 0", u"action=day&date=0000-12-31"_s + cell);
    refused("five-digit year", u"action=day&date=10000-01-01"_s + cell);
    refused("short form", u"action=day&date=2030-5-3"_s + cell);
    refused("trailing text", u"action=day&date=2030-05-03T00"_s + cell);
    refused("no cell", u"action=day&date=2030-05-03"_s);
    refused("negative width", u"action=day&date=2030-05-03&x=1&y=1&width=-3&height=5"_s);
    refused("not a number", u"action=day&date=2030-05-03&x=1e3&y=1&width=3&height=5"_s);
    refused("far outside", u"action=day&date=2030-05-03&x=99999999&y=1&width=3&height=5"_s);
}

void TestQuorvelDayClick::parse()
{
    QFETCH(QString, query);
    QFETCH(QDate, date);
    QFETCH(QRect, cell);
    const std::optional<TDayClick> click = TQuorvelDayClick::Parse(QUrlQuery(query));
    QCOMPARE(click.has_value(), date.isValid());
    if (click) {
        QCOMPARE(click->Date, date);
        QCOMPARE(click->Cell, cell);
    }
}

void TestQuorvelDayClick::plan_data()
{
    QTest::addColumn<THolidayList>("closed");
    QTest::addColumn<THolidayList>("exceptions");
    QTest::addColumn<TDayChoice>("choice");
    QTest::addColumn<THolidayList>("closedAfter");
    QTest::addColumn<THolidayList>("exceptionsAfter");
    // 2030-05-05 is a Sunday and a national holiday; 05-07 a Tuesday.
    const TQuorvelHoliday sunday(0, QString());
    const TQuorvelHoliday tuesday(2, QString());
    const TQuorvelHoliday other = Dated(2030, 6, 1);
    const TQuorvelHoliday day = Dated(2030, 5, 7);

    QTest::newRow("open day closed") << THolidayList{sunday} << THolidayList{} << TDayChoice::Close
                                     << THolidayList{sunday, day} << THolidayList{};
    QTest::newRow("open day, no shipping") << THolidayList{} << THolidayList{} << TDayChoice::NoShip
                                           << THolidayList{Dated(2030, 5, 7, TDayKind::NoShip)} << THolidayList{};
    QTest::newRow("open day, short") << THolidayList{} << THolidayList{} << TDayChoice::Short
                                     << THolidayList{Dated(2030, 5, 7, TDayKind::Short, QTime(15, 30))}
                                     << THolidayList{};
    QTest::newRow("own dated rules removed") << THolidayList{other, day, sunday, day} << THolidayList{}
                                             << TDayChoice::Open << THolidayList{other, sunday} << THolidayList{};
    QTest::newRow("weekly rule: an exception") << THolidayList{tuesday} << THolidayList{other} << TDayChoice::Open
                                               << THolidayList{tuesday} << THolidayList{other, day};
    QTest::newRow("own rule and weekly: an exception, the rule kept")
        << THolidayList{day, tuesday} << THolidayList{} << TDayChoice::Open << THolidayList{day, tuesday}
        << THolidayList{day};
    QTest::newRow("short day opened") << THolidayList{Dated(2030, 5, 7, TDayKind::Short, QTime(12, 0))}
                                      << THolidayList{} << TDayChoice::Open << THolidayList{} << THolidayList{};
    QTest::newRow("reopened day: its exception removed")
        << THolidayList{tuesday} << THolidayList{day, other} << TDayChoice::Close << THolidayList{tuesday}
        << THolidayList{other};
    QTest::newRow("reopened day, other kind: exception removed, rule added")
        << THolidayList{Dated(2030, 5, 7, TDayKind::NoShip)} << THolidayList{day} << TDayChoice::Close
        << THolidayList{Dated(2030, 5, 7, TDayKind::NoShip), day} << THolidayList{};
    const TQuorvelHoliday national = TQuorvelHoliday::NationalHolidays();
    QTest::newRow("national holiday opened") << THolidayList{national} << THolidayList{} << TDayChoice::Open
                                             << THolidayList{national} << THolidayList{Dated(2030, 5, 6)};
}

void TestQuorvelDayClick::plan()
{
    QFETCH(THolidayList, closed);
    QFETCH(THolidayList, exceptions);
    QFETCH(TDayChoice, choice);
    QFETCH(THolidayList, closedAfter);
    QFETCH(THolidayList, exceptionsAfter);
    // The national row is about 6 May, a substitute holiday that year; the others about 7 May.
    const QDate date = closed.contains(TQuorvelHoliday::NationalHolidays()) ? QDate(2030, 5, 6) : QDate(2030, 5, 7);
    QVERIFY(TQuorvelDayClick::Choices(closed, exceptions, date).contains(choice));
    const TDayEdit edit = TQuorvelDayClick::Plan(closed, exceptions, date, choice, QTime(15, 30, 12));
    QVERIFY(edit.Reaches);
    Apply(edit, closed, exceptions);
    QCOMPARE(closed, closedAfter);
    QCOMPARE(exceptions, exceptionsAfter);
    // The menu now offers the way back.
    const TDayStatus status = DayStatusOf(date, closed, exceptions);
    QCOMPARE(status.Closed, choice != TDayChoice::Open);
    QCOMPARE(TQuorvelDayClick::Choices(closed, exceptions, date).contains(TDayChoice::Open),
             choice != TDayChoice::Open);
}

// An exception that is not dated keeps the day open whatever the day's own rules say: nothing is changed.
void TestQuorvelDayClick::weeklyExceptionKeepsTheDayOpen()
{
    const THolidayList exceptions{TQuorvelHoliday(2, QString())};
    for (const TDayChoice choice : {TDayChoice::Close, TDayChoice::Short}) {
        const TDayEdit edit = TQuorvelDayClick::Plan({Dated(2030, 5, 7)}, exceptions, QDate(2030, 5, 7), choice,
                                                     QTime(12, 0));
        QVERIFY(!edit.Reaches);
        QVERIFY(edit.IsEmpty());
    }
}

QTEST_GUILESS_MAIN(TestQuorvelDayClick)
#include "test_quorvel_day_click.moc"
