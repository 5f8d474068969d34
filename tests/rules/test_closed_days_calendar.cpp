#include "core/pelmora_error.h"
#include "rules/closed_days_calendar.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TQuorvelHoliday Date(int year, int month, int day, const QString &comment = {})
{
    return TQuorvelHoliday(quint16(year), quint16(month), quint16(day), comment);
}

TQuorvelHoliday Kind(TQuorvelHoliday rule, TDayKind kind, QTime until = {})
{
    rule.Kind = kind;
    rule.Until = until;
    return rule;
}

THolidayList Span(int year, int month, int firstDay, int lastDay, const QString &comment)
{
    THolidayList rules;
    for (int day = firstDay; day <= lastDay; ++day)
        rules.append(Date(year, month, day, comment));
    return rules;
}

// The file's physical lines after the checks every file must pass: CRLF only, no line over 75 octets, none cut
// inside a UTF-8 sequence.
QList<QByteArray> CheckedLines(const QByteArray &file)
{
    [&] {
        QVERIFY(file.endsWith("\r\n"));
        QVERIFY(!file.startsWith("\xEF\xBB\xBF"));
    }();
    QList<QByteArray> lines = file.chopped(1).split('\n');
    for (QByteArray &line : lines) {
        [&] {
            QVERIFY2(line.endsWith('\r'), line.constData());
            line.chop(1);
            QVERIFY2(!line.contains('\r'), line.constData());
            QVERIFY2(line.size() <= 75, line.constData());
            QVERIFY2(QString::fromUtf8(line).toUtf8() == line, line.constData());
        }();
    }
    return lines;
}

QList<QByteArray> Unfolded(const QList<QByteArray> &lines)
{
    QList<QByteArray> logical;
    for (const QByteArray &line : lines) {
        if (line.startsWith(' ') && !logical.isEmpty())
            logical.last() += line.mid(1);
        else
            logical.append(line);
    }
    return logical;
}

// "DTSTART DTEND SUMMARY" of each event, SUMMARY as written (escaped).
QStringList Events(const QList<QByteArray> &logical)
{
    QStringList events;
    QString event;
    for (const QByteArray &line : logical) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(u"DTSTART;VALUE=DATE:"_s))
            event = text.mid(19);
        else if (text.startsWith(u"DTEND;VALUE=DATE:"_s))
            event += u' ' + text.mid(17);
        else if (text.startsWith(u"SUMMARY:"_s))
            events.append(event + u' ' + text.mid(8));
    }
    return events;
}

} // namespace

Q_DECLARE_METATYPE(THolidayList)

class TestClosedDaysCalendar : public QObject
{
    Q_OBJECT

private slots:
    void events_data();
    void events();
    void exactBytes();
    void outOfRange_data();
    void outOfRange();
};

void TestClosedDaysCalendar::events_data()
{
    QTest::addColumn<THolidayList>("closedDays");
    QTest::addColumn<THolidayList>("openDays");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("events");

    const QDate august(2027, 8, 1);
    // "SUMMARY:休業日 " is 18 octets, so 19 three-octet characters end the line at exactly 75.
    const QString nineteen = QString(19, u'営');
    QTest::newRow("a name ending at the 75th octet")
        << THolidayList{Date(2027, 8, 2, nineteen)} << THolidayList() << august << 1 << u"店"_s
        << QStringList{u"20270802 20270803 休業日 "_s + nineteen};
    QTest::newRow("a name one octet past it")
        << THolidayList{Date(2027, 8, 2, nineteen + u'a')} << THolidayList() << august << 1 << u"店"_s
        << QStringList{u"20270802 20270803 休業日 "_s + nineteen + u'a'};
    // Shifted by one octet, the 75th octet falls inside a character.
    QTest::newRow("a fold that would split a character")
        << THolidayList{Date(2027, 8, 2, u'a' + nineteen)} << THolidayList() << august << 1 << u"店"_s
        << QStringList{u"20270802 20270803 休業日 a"_s + nineteen};
    const QString long_ = QString(70, u'夏') + u"𠮷𠮷😀"_s + QString(30, u'冬');
    QTest::newRow("a long name over several lines, in the calendar's name too")
        << THolidayList{Date(2027, 8, 2, long_)} << THolidayList() << august << 1 << long_
        << QStringList{u"20270802 20270803 休業日 "_s + long_};
    QTest::newRow("escapes") << THolidayList{Date(2027, 8, 2, u"a,b;c\\d\ne\r\nf\x01g\th"_s)} << THolidayList()
                             << august << 1 << u"x,y;z"_s
                             << QStringList{u"20270802 20270803 休業日 a\\,b\\;c\\\\d\\ne\\nfg\th"_s};
    QTest::newRow("runs split by kind, name and time")
        << (Span(2027, 8, 2, 3, u"夏季休業"_s) + Span(2027, 8, 4, 4, u"お盆"_s) +
            THolidayList{Kind(Date(2027, 8, 5, u"お盆"_s), TDayKind::NoShip),
                         Kind(Date(2027, 8, 6, u"お盆"_s), TDayKind::Short, QTime(12, 0)),
                         Kind(Date(2027, 8, 7, u"お盆"_s), TDayKind::Short, QTime(12, 0)),
                         Kind(Date(2027, 8, 8, u"お盆"_s), TDayKind::Short, QTime(9, 30)), Date(2027, 8, 9)})
        << THolidayList() << august << 1 << u"店"_s
        << QStringList{u"20270802 20270804 休業日 夏季休業"_s,         u"20270804 20270805 休業日 お盆"_s,
                       u"20270805 20270806 発送休み お盆"_s,           u"20270806 20270808 短縮営業 12:00まで お盆"_s,
                       u"20270808 20270809 短縮営業 09:30まで お盆"_s, u"20270809 20270810 休業日"_s};
    QTest::newRow("an exception splits a run, dated or every year")
        << Span(2027, 8, 10, 20, u"夏季休業"_s)
        << THolidayList{Date(2027, 8, 12), TQuorvelHoliday(quint16(8), quint16(18), u"出勤"_s)} << august << 1
        << u"店"_s
        << QStringList{u"20270810 20270812 休業日 夏季休業"_s, u"20270813 20270818 休業日 夏季休業"_s,
                       u"20270819 20270821 休業日 夏季休業"_s};
    QTest::newRow("national holidays, each its own name")
        << THolidayList{TQuorvelHoliday::NationalHolidays()} << THolidayList() << QDate(2027, 5, 1) << 1 << u"店"_s
        << QStringList{u"20270503 20270504 休業日 憲法記念日"_s, u"20270504 20270505 休業日 みどりの日"_s,
                       u"20270505 20270506 休業日 こどもの日"_s};
    QTest::newRow("a run cut at the end of the range, one before the start left out")
        << Span(2027, 7, 29, 31, u"棚卸"_s) + Span(2027, 8, 30, 31, u"棚卸"_s) + Span(2027, 9, 1, 2, u"棚卸"_s)
        << THolidayList() << QDate(2027, 8, 20) << 1 << u"店"_s << QStringList{u"20270830 20270901 休業日 棚卸"_s};
    QTest::newRow("February of a leap year")
        << THolidayList{TQuorvelHoliday(quint16(2), quint16(28), u"決算"_s),
                        TQuorvelHoliday(quint16(2), quint16(29), u"決算"_s), Date(2028, 3, 1, u"決算"_s)}
        << THolidayList() << QDate(2028, 2, 1) << 1 << u"店"_s << QStringList{u"20280228 20280301 休業日 決算"_s};
    QTest::newRow("February of a common year")
        << THolidayList{TQuorvelHoliday(quint16(2), quint16(28), u"決算"_s),
                        TQuorvelHoliday(quint16(2), quint16(29), u"決算"_s), Date(2027, 3, 1, u"決算"_s)}
        << THolidayList() << QDate(2027, 2, 1) << 2 << u"店"_s << QStringList{u"20270228 20270302 休業日 決算"_s};

    QStringList lastSundays;
    for (QDate month(2027, 1, 1); month < QDate(2030, 1, 1); month = month.addMonths(1)) {
        QDate day(month.year(), month.month(), month.daysInMonth());
        while (day.dayOfWeek() != 7)
            day = day.addDays(-1);
        lastSundays.append(day.toString(u"yyyyMMdd"_s) + u' ' + day.addDays(1).toString(u"yyyyMMdd"_s) +
                           u" 発送休み 月末"_s);
    }
    const THolidayList lastSunday{Kind(TQuorvelHoliday::EveryMonth(5, 0, u"月末"_s), TDayKind::NoShip)};
    QTest::newRow("36 months") << lastSunday << THolidayList() << QDate(2027, 1, 31) << 36 << u"店"_s << lastSundays;
    QTest::newRow("one month") << lastSunday << THolidayList() << QDate(2027, 1, 1) << 1 << u"店"_s
                               << lastSundays.first(1);
    QTest::newRow("nothing closed") << THolidayList{Date(2027, 8, 2)} << THolidayList{Date(2027, 8, 2)} << august << 1
                                    << u"店"_s << QStringList();
}

void TestClosedDaysCalendar::events()
{
    QFETCH(THolidayList, closedDays);
    QFETCH(THolidayList, openDays);
    QFETCH(QDate, from);
    QFETCH(int, months);
    QFETCH(QString, name);
    QFETCH(QStringList, events);

    const QByteArray file = MakeClosedDaysCalendar(closedDays, openDays, {name, from, months, QDateTime()});
    const QList<QByteArray> lines = CheckedLines(file);
    if (QTest::currentTestFailed())
        return;
    const QList<QByteArray> logical = Unfolded(lines);
    QCOMPARE(Events(logical), events);
    QString calendarName = name;
    calendarName.replace(u"\\"_s, u"\\\\"_s).replace(u","_s, u"\\,"_s).replace(u";"_s, u"\\;"_s);
    QVERIFY(logical.contains("X-WR-CALNAME:" + calendarName.toUtf8()));
    QCOMPARE(logical.count("BEGIN:VEVENT"), events.size());
    QCOMPARE(logical.count("TRANSP:TRANSPARENT"), events.size());
}

void TestClosedDaysCalendar::exactBytes()
{
    const THolidayList closedDays = Span(2027, 8, 13, 14, u"夏季休業"_s) +
                                    THolidayList{Kind(TQuorvelHoliday(6, QString()), TDayKind::Short, QTime(12, 0)),
                                                 Kind(Date(2027, 8, 31, u"棚卸"_s), TDayKind::NoShip)};
    const THolidayList openDays{Date(2027, 8, 21), Date(2027, 8, 28)};
    // Japan's clock is given; the file is in UTC.
    TClosedDaysCalendar calendar{u"店"_s, QDate(2027, 8, 1), 1,
                                 QDateTime(QDate(2027, 1, 2), QTime(12, 4, 5), Qt::OffsetFromUTC, 9 * 3600)};
    const QByteArray expected = "BEGIN:VCALENDAR\r\n"
                                "VERSION:2.0\r\n"
                                "PRODID:-//Kestrane//Pelmora//JA\r\n"
                                "CALSCALE:GREGORIAN\r\n"
                                "X-WR-CALNAME:店\r\n"
                                "X-WR-TIMEZONE:Asia/Tokyo\r\n"
                                "BEGIN:VEVENT\r\n"
                                "UID:20270807-short-22df192e24c152ea@pelmora.kestrane.jp\r\n"
                                "DTSTAMP:20270102T030405Z\r\n"
                                "DTSTART;VALUE=DATE:20270807\r\n"
                                "DTEND;VALUE=DATE:20270808\r\n"
                                "SUMMARY:短縮営業 12:00まで\r\n"
                                "TRANSP:TRANSPARENT\r\n"
                                "END:VEVENT\r\n"
                                "BEGIN:VEVENT\r\n"
                                "UID:20270813-closed-22df192e24c152ea@pelmora.kestrane.jp\r\n"
                                "DTSTAMP:20270102T030405Z\r\n"
                                "DTSTART;VALUE=DATE:20270813\r\n"
                                "DTEND;VALUE=DATE:20270815\r\n"
                                "SUMMARY:休業日 夏季休業\r\n"
                                "TRANSP:TRANSPARENT\r\n"
                                "END:VEVENT\r\n"
                                "BEGIN:VEVENT\r\n"
                                "UID:20270831-noship-22df192e24c152ea@pelmora.kestrane.jp\r\n"
                                "DTSTAMP:20270102T030405Z\r\n"
                                "DTSTART;VALUE=DATE:20270831\r\n"
                                "DTEND;VALUE=DATE:20270901\r\n"
                                "SUMMARY:発送休み 棚卸\r\n"
                                "TRANSP:TRANSPARENT\r\n"
                                "END:VEVENT\r\n"
                                "END:VCALENDAR\r\n";
    QCOMPARE(MakeClosedDaysCalendar(closedDays, openDays, calendar), expected);

    // Only the stamp follows the clock; the UIDs stay for a calendar that imports the file again.
    calendar.Stamp = QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59), Qt::UTC);
    QByteArray restamped = expected;
    restamped.replace("DTSTAMP:20270102T030405Z", "DTSTAMP:20301231T235959Z");
    QCOMPARE(MakeClosedDaysCalendar(closedDays, openDays, calendar), restamped);
}

void TestClosedDaysCalendar::outOfRange_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("months");
    QTest::newRow("no month") << QDate(2027, 1, 1) << 0;
    QTest::newRow("37 months") << QDate(2027, 1, 1) << 37;
    QTest::newRow("no date") << QDate() << 12;
    QTest::newRow("an end past the year 9999") << QDate(9999, 12, 1) << 1;
}

void TestClosedDaysCalendar::outOfRange()
{
    QFETCH(QDate, from);
    QFETCH(int, months);
    QVERIFY_THROWS_EXCEPTION(EGeneralError,
                             MakeClosedDaysCalendar({TQuorvelHoliday(0, QString())}, {}, {u"店"_s, from, months, {}}));
}

QTEST_GUILESS_MAIN(TestClosedDaysCalendar)
#include "test_closed_days_calendar.moc"
