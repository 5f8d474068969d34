#include "rules/day_status.h"
#include "rules/national_holidays.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

TQuorvelHoliday Date(int year, int month, int day, const QString &comment = {})
{
    return TQuorvelHoliday(quint16(year), quint16(month), quint16(day), comment);
}

TQuorvelHoliday NoShip(TQuorvelHoliday rule)
{
    rule.Kind = TDayKind::NoShip;
    return rule;
}

TQuorvelHoliday Short(TQuorvelHoliday rule, int hour, int minute)
{
    rule.Kind = TDayKind::Short;
    rule.Until = QTime(hour, minute);
    return rule;
}

} // namespace

Q_DECLARE_METATYPE(THolidayList)

class TestDayStatus : public QObject
{
    Q_OBJECT

private slots:
    void statusOf_data();
    void statusOf();
    void matcherAgreesWithAWalkOverTheRules();
};

void TestDayStatus::statusOf_data()
{
    QTest::addColumn<THolidayList>("closedDays");
    QTest::addColumn<THolidayList>("openDays");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QTime>("until");
    QTest::addColumn<QString>("name");

    const int closed = int(TDayKind::Closed);
    const int noShip = int(TDayKind::NoShip);
    const int shortDay = int(TDayKind::Short);
    const QDate saturday(2027, 8, 14);
    const TQuorvelHoliday saturdays = Short(TQuorvelHoliday(6, u"土曜"_s), 12, 0);

    QTest::newRow("no rules") << THolidayList() << THolidayList() << saturday << false << closed << QTime()
                              << QString();
    QTest::newRow("a rule of another day") << THolidayList{TQuorvelHoliday(0, u"日曜"_s)} << THolidayList()
                                           << saturday << false << closed << QTime() << QString();
    QTest::newRow("closed every Saturday") << THolidayList{TQuorvelHoliday(6, u"土曜"_s)} << THolidayList()
                                           << saturday << true << closed << QTime() << u"土曜"_s;
    QTest::newRow("short every Saturday")
        << THolidayList{saturdays} << THolidayList() << saturday << true << shortDay << QTime(12, 0) << u"土曜"_s;
    QTest::newRow("a dated short day ends earlier")
        << THolidayList{saturdays, Short(Date(2027, 8, 14), 10, 30)} << THolidayList() << saturday << true
        << shortDay << QTime(10, 30) << u"土曜"_s;
    QTest::newRow("the earliest time counts, whichever rule is more specific")
        << THolidayList{Short(Date(2027, 8, 14, u"夏"_s), 16, 0), saturdays} << THolidayList() << saturday << true
        << shortDay << QTime(12, 0) << u"夏"_s;
    QTest::newRow("two short rules of one form")
        << THolidayList{saturdays, Short(TQuorvelHoliday(6, QString()), 11, 15)} << THolidayList() << saturday
        << true << shortDay << QTime(11, 15) << u"土曜"_s;
    QTest::newRow("no shipping over short")
        << THolidayList{saturdays, NoShip(Date(2027, 8, 14, u"棚卸"_s))} << THolidayList() << saturday << true
        << noShip << QTime() << u"棚卸"_s;
    QTest::newRow("closed over no shipping, in any order")
        << THolidayList{NoShip(Date(2027, 8, 14)), TQuorvelHoliday::EveryMonth(2, 6, u"第2土曜"_s), saturdays}
        << THolidayList() << saturday << true << closed << QTime() << u"第2土曜"_s;
    QTest::newRow("an exception opens a short day")
        << THolidayList{saturdays} << THolidayList{Date(2027, 8, 14, u"臨時営業"_s)} << saturday << false << closed
        << QTime() << u"臨時営業"_s;
    QTest::newRow("an exception opens a day without shipping")
        << THolidayList{NoShip(TQuorvelHoliday(6, QString()))} << THolidayList{TQuorvelHoliday(6, QString())}
        << saturday << false << closed << QTime() << QString();
    // The exceptions are looked at only on a day the closed days take.
    QTest::newRow("an exception alone names nothing")
        << THolidayList() << THolidayList{Date(2027, 8, 14, u"臨時営業"_s)} << saturday << false << closed << QTime()
        << QString();

    // Names: date over every year over the n-th weekday over every week; an empty comment names nothing.
    const THolidayList named{TQuorvelHoliday(5, u"金曜"_s), TQuorvelHoliday::EveryMonth(2, 5, u"第2金曜"_s),
                             TQuorvelHoliday(quint16(8), quint16(13), u"お盆"_s), Date(2027, 8, 13, u"棚卸"_s),
                             Date(2027, 8, 13, u"二つ目"_s)};
    QTest::newRow("the dated rule names the day")
        << named << THolidayList() << QDate(2027, 8, 13) << true << closed << QTime() << u"棚卸"_s;
    QTest::newRow("the every-year rule names the day")
        << named.mid(0, 3) << THolidayList() << QDate(2027, 8, 13) << true << closed << QTime() << u"お盆"_s;
    QTest::newRow("the n-th weekday names the day")
        << named.mid(0, 2) << THolidayList() << QDate(2027, 8, 13) << true << closed << QTime() << u"第2金曜"_s;
    QTest::newRow("an unnamed dated rule leaves the weekday's name")
        << THolidayList{TQuorvelHoliday(5, u"金曜"_s), Date(2027, 8, 13)} << THolidayList() << QDate(2027, 8, 13)
        << true << closed << QTime() << u"金曜"_s;

    // The last weekday of a month that has four of them is also the fourth.
    const THolidayList lastFriday{TQuorvelHoliday::EveryMonth(5, 5, u"最終金曜"_s)};
    QTest::newRow("last Friday, also the fourth")
        << lastFriday << THolidayList() << QDate(2027, 2, 26) << true << closed << QTime() << u"最終金曜"_s;
    QTest::newRow("last Friday, the fifth")
        << lastFriday << THolidayList() << QDate(2027, 1, 29) << true << closed << QTime() << u"最終金曜"_s;
    QTest::newRow("not the last Friday")
        << lastFriday << THolidayList() << QDate(2027, 1, 22) << false << closed << QTime() << QString();
    QTest::newRow("the fourth Friday that is also the last")
        << THolidayList{TQuorvelHoliday::EveryMonth(4, 5, u"第4金曜"_s)} << THolidayList() << QDate(2027, 2, 26)
        << true << closed << QTime() << u"第4金曜"_s;
    QTest::newRow("29 February every year, in a year without it")
        << THolidayList{TQuorvelHoliday(quint16(2), quint16(29), u"閏日"_s)} << THolidayList() << QDate(2027, 3, 1)
        << false << closed << QTime() << QString();
    QTest::newRow("29 February every year, in a leap year")
        << THolidayList{TQuorvelHoliday(quint16(2), quint16(29), u"閏日"_s)} << THolidayList() << QDate(2028, 2, 29)
        << true << closed << QTime() << u"閏日"_s;

    // The national rule names its days by the holiday, not by its comment.
    const THolidayList national{TQuorvelHoliday::NationalHolidays(u"祝日"_s)};
    QTest::newRow("national: 元日") << national << THolidayList() << QDate(2027, 1, 1) << true << closed << QTime()
                                   << u"元日"_s;
    QTest::newRow("national: a substitute holiday")
        << national << THolidayList() << QDate(2027, 3, 22) << true << closed << QTime() << u"振替休日"_s;
    QTest::newRow("national: a citizens' holiday")
        << national << THolidayList() << QDate(2026, 9, 22) << true << closed << QTime() << u"国民の休日"_s;
    QTest::newRow("national: before the dated rule's name")
        << national + THolidayList{Date(2027, 1, 1, u"休み"_s)} << THolidayList() << QDate(2027, 1, 1) << true
        << closed << QTime() << u"元日"_s;
    QTest::newRow("national: an ordinary day") << national << THolidayList() << QDate(2027, 1, 4) << false << closed
                                               << QTime() << QString();
    QTest::newRow("national: 1948 before the law") << national << THolidayList() << QDate(1948, 1, 1) << false
                                                   << closed << QTime() << QString();
    QTest::newRow("national: not after 2099") << national << THolidayList() << QDate(2100, 1, 1) << false << closed
                                              << QTime() << QString();
    QTest::newRow("national without shipping, beside a closed weekday")
        << THolidayList{NoShip(TQuorvelHoliday::NationalHolidays()), TQuorvelHoliday(1, u"月曜"_s)} << THolidayList()
        << QDate(2027, 3, 22) << true << closed << QTime() << u"振替休日"_s;
    QTest::newRow("national short day") << THolidayList{Short(TQuorvelHoliday::NationalHolidays(), 13, 0)}
                                        << THolidayList() << QDate(2027, 5, 4) << true << shortDay << QTime(13, 0)
                                        << u"みどりの日"_s;
    QTest::newRow("an exception of every national holiday")
        << THolidayList{TQuorvelHoliday(3, u"水曜"_s)} << national << QDate(2027, 5, 5) << false << closed << QTime()
        << u"こどもの日"_s;
}

void TestDayStatus::statusOf()
{
    QFETCH(THolidayList, closedDays);
    QFETCH(THolidayList, openDays);
    QFETCH(QDate, date);
    QFETCH(bool, closed);
    QFETCH(int, kind);
    QFETCH(QTime, until);
    QFETCH(QString, name);
    const TDayStatus status = DayStatusOf(date, closedDays, openDays);
    QCOMPARE(status.Closed, closed);
    QCOMPARE(int(status.Kind), kind);
    QCOMPARE(status.Until, until);
    QCOMPARE(status.Name, name);
}

namespace {

// The walk over every rule that the index replaces, as the page script once matched.
bool Matches(const TQuorvelHoliday &rule, const QDate &date, const QSet<QDate> &national)
{
    if (rule.IsNational())
        return national.contains(date);
    if (rule.IsSpecificDate())
        return QDate(rule.Year, rule.Month, rule.Day) == date;
    if (rule.IsEveryYear())
        return rule.Month == date.month() && rule.Day == date.day();
    if (rule.DayOfWeek != date.dayOfWeek() % 7)
        return false;
    if (rule.IsEveryWeek())
        return true;
    return rule.WeekOfMonth == 5 ? date.day() + 7 > date.daysInMonth() : (date.day() - 1) / 7 + 1 == rule.WeekOfMonth;
}

int Rank(const TQuorvelHoliday &rule)
{
    return rule.IsNational() ? 5 : rule.IsSpecificDate() ? 4 : rule.IsEveryYear() ? 3 : rule.IsEveryMonth() ? 2 : 1;
}

TDayStatus WalkedStatus(const QDate &date, const THolidayList &closedDays, const THolidayList &openDays,
                        const QHash<QDate, QString> &holidays)
{
    const QSet<QDate> national(holidays.keyBegin(), holidays.keyEnd());
    const auto nameOf = [&](const THolidayList &rules, bool &any) {
        QString name;
        int rank = 0;
        for (const TQuorvelHoliday &rule : rules) {
            if (!Matches(rule, date, national))
                continue;
            any = true;
            const QString own = rule.IsNational() ? holidays.value(date) : rule.Comment;
            if (!own.isEmpty() && Rank(rule) > rank) {
                rank = Rank(rule);
                name = own;
            }
        }
        return name;
    };
    TDayStatus status;
    bool closing = false;
    const QString closingName = nameOf(closedDays, closing);
    if (!closing)
        return status;
    bool opening = false;
    const QString openingName = nameOf(openDays, opening);
    if (opening) {
        status.Name = openingName;
        return status;
    }
    status.Closed = true;
    status.Kind = TDayKind::Short;
    status.Name = closingName;
    for (const TQuorvelHoliday &rule : closedDays) {
        if (!Matches(rule, date, national))
            continue;
        status.Kind = std::min(status.Kind, rule.EffectiveKind());
        if (rule.EffectiveKind() == TDayKind::Short && (!status.Until.isValid() || rule.Until < status.Until))
            status.Until = rule.Until;
    }
    if (status.Kind != TDayKind::Short)
        status.Until = QTime();
    return status;
}

} // namespace

// The index must answer as the walk over every rule does: years of days against rules of every form and kind,
// several on a day.
void TestDayStatus::matcherAgreesWithAWalkOverTheRules()
{
    const THolidayList closedDays{
        TQuorvelHoliday(0, QString()),
        TQuorvelHoliday(0, u"日曜"_s),
        Short(TQuorvelHoliday(6, QString()), 12, 0),
        TQuorvelHoliday::EveryMonth(2, 6, u"第2土曜"_s),
        NoShip(TQuorvelHoliday::EveryMonth(5, 3, u"最終水曜"_s)),
        Short(TQuorvelHoliday::EveryMonth(4, 3, u"第4水曜"_s), 11, 0),
        NoShip(TQuorvelHoliday::NationalHolidays(u"祝日"_s)),
        Short(TQuorvelHoliday(quint16(12), quint16(28), u"仕事納め"_s), 15, 0),
        TQuorvelHoliday(quint16(12), quint16(31), QString()),
        NoShip(Date(2027, 8, 13, u"棚卸"_s)),
        Short(Date(2027, 8, 14), 10, 0),
        Short(Date(2028, 2, 29, u"閏"_s), 9, 30),
    };
    const THolidayList openDays{Date(2027, 8, 8, u"臨時営業"_s), TQuorvelHoliday(quint16(5), quint16(5), QString()),
                                TQuorvelHoliday::EveryMonth(1, 0, u"第1日曜"_s)};
    QHash<QDate, QString> holidays;
    for (const TNationalHoliday &holiday : TNationalHolidays::NationalHolidays(2026, 2028))
        holidays.insert(holiday.date, holiday.name);
    const TDayMatcher matcher(closedDays, openDays);
    QMap<int, int> kinds;
    for (QDate date(2026, 1, 1); date.year() <= 2028; date = date.addDays(1)) {
        const TDayStatus status = matcher.StatusOf(date);
        const TDayStatus walked = WalkedStatus(date, closedDays, openDays, holidays);
        QVERIFY2(status == walked, qPrintable(date.toString(Qt::ISODate)));
        ++kinds[status.Closed ? int(status.Kind) : -1];
    }
    // Every outcome occurs, so the comparison covers each.
    QCOMPARE(kinds.size(), 4);
}

QTEST_GUILESS_MAIN(TestDayStatus)
#include "test_day_status.moc"
