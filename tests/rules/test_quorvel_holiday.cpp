#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "rules/holiday_list.h"
#include "rules/quorvel_holiday.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestQuorvelHoliday : public QObject
{
    Q_OBJECT

private slots:
    void fromFields_data();
    void fromFields();
    void constructorsKeepInvariants();
    void isValidFields_data();
    void isValidFields();
    void writeIniKeyOrder();
    void iniRoundTrip_data();
    void iniRoundTrip();
    void fromIni_data();
    void fromIni();
    void noKindGivesEmptyTexts();
    void everyMonth_data();
    void everyMonth();
    void everyMonthInIni_data();
    void everyMonthInIni();
    void readHolidayLists_data();
    void readHolidayLists();
    void kindTexts_data();
    void kindTexts();
    void kindIniLayout();
    void kindIniRoundTrip();
    void kindFromIni_data();
    void kindFromIni();
};

namespace {

const QString Error = u"<date error>"_s;

// The week of the month is added only where it is set, as the project file writes it.
QString Fields(const TQuorvelHoliday &holiday)
{
    QString fields = u"%1,%2,%3,%4"_s.arg(holiday.Year).arg(holiday.Month).arg(holiday.Day).arg(holiday.DayOfWeek);
    if (holiday.WeekOfMonth != -1)
        fields += u',' + QString::number(holiday.WeekOfMonth);
    return fields;
}

// One rule of each form, by name, so that a table row can name it.
TQuorvelHoliday RuleOfForm(const QString &form, const QString &comment)
{
    if (form == u"date")
        return TQuorvelHoliday(quint16(2027), quint16(8), quint16(13), comment);
    if (form == u"every year")
        return TQuorvelHoliday(quint16(12), quint16(28), comment);
    if (form == u"every week")
        return TQuorvelHoliday(6, comment);
    if (form == u"n-th weekday")
        return TQuorvelHoliday::EveryMonth(2, 6, comment);
    if (form == u"last weekday")
        return TQuorvelHoliday::EveryMonth(5, 5, comment);
    return TQuorvelHoliday::NationalHolidays(comment);
}

TQuorvelHoliday WithKind(TQuorvelHoliday rule, TDayKind kind, const QTime &until = {})
{
    rule.Kind = kind;
    rule.Until = until;
    return rule;
}

} // namespace

void TestQuorvelHoliday::fromFields_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("dayOfWeek");
    QTest::addColumn<QString>("fields"); // stored Year,Month,Day,DayOfWeek, or Error
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("script");

    QTest::newRow("specific date") << 2011 << 1 << 1 << -1 << u"2011,1,1,-1"_s << u"2011年01月01日"_s
                                   << u"{year:2011,month:1,day:1}"_s;
    QTest::newRow("specific date drops the weekday")
        << 2011 << 12 << 24 << 5 << u"2011,12,24,-1"_s << u"2011年12月24日"_s << u"{year:2011,month:12,day:24}"_s;
    QTest::newRow("year 5 pads to four digits")
        << 5 << 1 << 1 << -1 << u"5,1,1,-1"_s << u"0005年01月01日"_s << u"{year:5,month:1,day:1}"_s;
    QTest::newRow("last day of year 9999")
        << 9999 << 12 << 31 << -1 << u"9999,12,31,-1"_s << u"9999年12月31日"_s << u"{year:9999,month:12,day:31}"_s;
    QTest::newRow("29 Feb of 2000") << 2000 << 2 << 29 << -1 << u"2000,2,29,-1"_s << u"2000年02月29日"_s
                                    << u"{year:2000,month:2,day:29}"_s;
    QTest::newRow("29 Feb of 2400") << 2400 << 2 << 29 << -1 << u"2400,2,29,-1"_s << u"2400年02月29日"_s
                                    << u"{year:2400,month:2,day:29}"_s;
    QTest::newRow("29 Feb of 2011") << 2011 << 2 << 29 << -1 << Error << QString() << QString();
    QTest::newRow("29 Feb of 1900") << 1900 << 2 << 29 << -1 << Error << QString() << QString();
    QTest::newRow("31 April") << 2011 << 4 << 31 << -1 << Error << QString() << QString();
    QTest::newRow("year 0") << 0 << 1 << 1 << -1 << Error << QString() << QString();
    QTest::newRow("year 10000") << 10000 << 1 << 1 << -1 << Error << QString() << QString();
    QTest::newRow("day 0") << 2011 << 1 << 0 << -1 << Error << QString() << QString();
    QTest::newRow("month 13 of a year") << 2011 << 13 << 1 << -1 << Error << QString() << QString();
    // -2 is "set", and narrows to 65534, which is no year.
    QTest::newRow("negative year other than -1") << -2 << 1 << 1 << -1 << Error << QString() << QString();
    QTest::newRow("year 65537 narrows to 1")
        << 65537 << 1 << 1 << -1 << u"1,1,1,-1"_s << u"0001年01月01日"_s << u"{year:1,month:1,day:1}"_s;
    QTest::newRow("month 65537 narrows to 1")
        << 2011 << 65537 << 65538 << -1 << u"2011,1,2,-1"_s << u"2011年01月02日"_s << u"{year:2011,month:1,day:2}"_s;

    QTest::newRow("every year, 29 Feb") << -1 << 2 << 29 << -1 << u"-1,2,29,-1"_s << u"毎年02月29日"_s
                                        << u"{month:2,day:29}"_s;
    QTest::newRow("every year drops the weekday")
        << -1 << 1 << 1 << 3 << u"-1,1,1,-1"_s << u"毎年01月01日"_s << u"{month:1,day:1}"_s;
    QTest::newRow("every year narrows to 16 bits")
        << -1 << 65538 << 29 << -1 << u"-1,2,29,-1"_s << u"毎年02月29日"_s << u"{month:2,day:29}"_s;
    QTest::newRow("every year, 30 Feb") << -1 << 2 << 30 << -1 << Error << QString() << QString();
    QTest::newRow("every year, month 13 beside a weekday") << -1 << 13 << 5 << 3 << Error << QString() << QString();
    QTest::newRow("every year, month 0") << -1 << 0 << 1 << -1 << Error << QString() << QString();

    QTest::newRow("year without month or day is weekly")
        << 2011 << 1 << -1 << 3 << u"-1,-1,-1,3"_s << u"毎週水曜日"_s << u"{dayOfWeek:3}"_s;
    QTest::newRow("day without month is weekly")
        << -1 << -1 << 5 << 2 << u"-1,-1,-1,2"_s << u"毎週火曜日"_s << u"{dayOfWeek:2}"_s;
    QTest::newRow("Saturday") << -1 << -1 << -1 << 6 << u"-1,-1,-1,6"_s << u"毎週土曜日"_s << u"{dayOfWeek:6}"_s;
    QTest::newRow("nothing set is Sunday")
        << -1 << -1 << -1 << -1 << u"-1,-1,-1,0"_s << u"毎週日曜日"_s << u"{dayOfWeek:0}"_s;
    QTest::newRow("weekday 9 is Sunday") << -1 << -1 << -1 << 9 << u"-1,-1,-1,0"_s << u"毎週日曜日"_s
                                         << u"{dayOfWeek:0}"_s;
    QTest::newRow("weekday 7 is Sunday") << -1 << -1 << -1 << 7 << u"-1,-1,-1,0"_s << u"毎週日曜日"_s
                                         << u"{dayOfWeek:0}"_s;
}

void TestQuorvelHoliday::fromFields()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, dayOfWeek);
    QFETCH(QString, fields);
    QFETCH(QString, display);
    QFETCH(QString, script);

    if (fields == Error) {
        try {
            TQuorvelHoliday::FromFields(year, month, day, dayOfWeek, u"c"_s);
            QFAIL("no date-conversion error");
        } catch (const EDateConversionError &error) {
            QCOMPARE(error.message(), u"日付に変換できない値が渡されました"_s);
        }
        return;
    }
    const TQuorvelHoliday holiday = TQuorvelHoliday::FromFields(year, month, day, dayOfWeek, u"c"_s);
    QCOMPARE(Fields(holiday), fields);
    QCOMPARE(holiday.GetDisplayText(), display);
    QCOMPARE(holiday.GetJavaScript(), script);
    QCOMPARE(holiday.Comment, u"c"_s);
}

void TestQuorvelHoliday::constructorsKeepInvariants()
{
    const TQuorvelHoliday date(2011, 1, 9, u" 成人の日 "_s);
    QCOMPARE(Fields(date), u"2011,1,9,-1"_s);
    QCOMPARE(date.Comment, u" 成人の日 "_s); // kept exactly

    const TQuorvelHoliday yearly(5, 3, u"憲法記念日"_s);
    QCOMPARE(Fields(yearly), u"-1,5,3,-1"_s);

    const TQuorvelHoliday weekly(-3, QString());
    QCOMPARE(Fields(weekly), u"-1,-1,-1,0"_s);
    QVERIFY(weekly.Comment.isEmpty());

    QVERIFY_THROWS_EXCEPTION(EDateConversionError, TQuorvelHoliday(2, 30, QString()));
    QVERIFY_THROWS_EXCEPTION(EDateConversionError, TQuorvelHoliday(2011, 6, 31, QString()));

    TQuorvelHoliday copy = date;
    copy = yearly;
    QCOMPARE(copy, yearly);
}

void TestQuorvelHoliday::isValidFields_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("dayOfWeek");
    QTest::addColumn<bool>("valid");

    QTest::newRow("month 13 beside a weekday") << -1 << 13 << 5 << 3 << true;
    QTest::newRow("31 April is not looked at") << 2011 << 4 << 31 << -1 << true;
    QTest::newRow("year is not looked at") << 99999 << 1 << 1 << -1 << true;
    QTest::newRow("31 December") << -1 << 12 << 31 << -1 << true;
    QTest::newRow("Sunday") << -1 << -1 << -1 << 0 << true;
    QTest::newRow("Saturday") << -1 << -1 << -1 << 6 << true;
    QTest::newRow("weekday 7") << -1 << -1 << -1 << 7 << false;
    QTest::newRow("nothing") << -1 << -1 << -1 << -1 << false;
    QTest::newRow("month 0") << -1 << 0 << 1 << -1 << false;
    QTest::newRow("month 13") << -1 << 13 << 1 << -1 << false;
    QTest::newRow("day 0") << -1 << 1 << 0 << -1 << false;
    QTest::newRow("day 32") << -1 << 1 << 32 << -1 << false;
    QTest::newRow("year only") << 2011 << -1 << -1 << -1 << false;
}

void TestQuorvelHoliday::isValidFields()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, dayOfWeek);
    QFETCH(bool, valid);
    QCOMPARE(TQuorvelHoliday::IsValidFields(year, month, day, dayOfWeek), valid);
}

void TestQuorvelHoliday::writeIniKeyOrder()
{
    TIniDocument ini;
    TQuorvelHoliday(6, u"定休日"_s).WriteIni(ini, u"HOLIDAY_0"_s);
    QCOMPARE(ini.ToText(),
             u"[HOLIDAY_0]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=6\r\nCOMMENT=定休日\r\n\r\n"_s);

    // Every key is written whatever the kind, and writing again replaces the values in place.
    TQuorvelHoliday(2011, 1, 9, QString()).WriteIni(ini, u"HOLIDAY_0"_s);
    QCOMPARE(ini.ToText(), u"[HOLIDAY_0]\r\nYEAR=2011\r\nMONTH=1\r\nDAY=9\r\nDAY_OF_WEEK=-1\r\nCOMMENT=\r\n\r\n"_s);
}

void TestQuorvelHoliday::iniRoundTrip_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("dayOfWeek");
    QTest::addColumn<QString>("comment");
    QTest::newRow("specific date") << 2011 << 1 << 9 << -1 << u"成人の日"_s;
    QTest::newRow("every year") << -1 << 2 << 29 << -1 << u"閏日"_s;
    QTest::newRow("every week") << -1 << -1 << -1 << 3 << QString();
    QTest::newRow("comment with = and ;") << -1 << -1 << -1 << 1 << u"a=b;c"_s;
}

void TestQuorvelHoliday::iniRoundTrip()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, dayOfWeek);
    QFETCH(QString, comment);
    const TQuorvelHoliday original = TQuorvelHoliday::FromFields(year, month, day, dayOfWeek, comment);
    TIniDocument written;
    original.WriteIni(written, u"R"_s);
    const TIniDocument read = TIniDocument::FromText(written.ToText());
    QCOMPARE(TQuorvelHoliday::FromIni(read, u"r"_s), original);
}

void TestQuorvelHoliday::fromIni_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fields"); // or Error
    QTest::addColumn<QString>("comment");
    QTest::newRow("missing section") << u"[OTHER]\nYEAR=2011\n"_s << u"-1,-1,-1,0"_s << QString();
    QTest::newRow("lower-case keys, spaces around =")
        << u"[R]\n year = 2011 \n month=1\nday =2\ncomment = x y \n"_s << u"2011,1,2,-1"_s << u"x y"_s;
    QTest::newRow("non-integer is missing")
        << u"[R]\nYEAR=abc\nMONTH=1\nDAY=2\nDAY_OF_WEEK=5\n"_s << u"-1,1,2,-1"_s << QString();
    QTest::newRow("overflowing year is missing")
        << u"[R]\nYEAR=2147483648\nMONTH=1\nDAY=2\n"_s << u"-1,1,2,-1"_s << QString();
    QTest::newRow("first of two keys counts")
        << u"[R]\nDAY_OF_WEEK=4\nDAY_OF_WEEK=5\n"_s << u"-1,-1,-1,4"_s << QString();
    QTest::newRow("plus sign") << u"[R]\nDAY_OF_WEEK=+2\n"_s << u"-1,-1,-1,2"_s << QString();
    QTest::newRow("invalid date") << u"[R]\nYEAR=2011\nMONTH=2\nDAY=30\n"_s << Error << QString();
}

void TestQuorvelHoliday::fromIni()
{
    QFETCH(QString, text);
    QFETCH(QString, fields);
    QFETCH(QString, comment);
    const TIniDocument ini = TIniDocument::FromText(text);
    if (fields == Error) {
        QVERIFY_THROWS_EXCEPTION(EDateConversionError, TQuorvelHoliday::FromIni(ini, u"R"_s));
        return;
    }
    const TQuorvelHoliday holiday = TQuorvelHoliday::FromIni(ini, u"R"_s);
    QCOMPARE(Fields(holiday), fields);
    QCOMPARE(holiday.Comment, comment);
}

void TestQuorvelHoliday::noKindGivesEmptyTexts()
{
    // Only reachable through the public fields.
    TQuorvelHoliday holiday(0, u"x"_s);
    holiday.DayOfWeek = -1;
    QCOMPARE(holiday.GetDisplayText(), QString());
    QCOMPARE(holiday.GetJavaScript(), QString());
}

void TestQuorvelHoliday::everyMonth_data()
{
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("dayOfWeek");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("script");

    QTest::newRow("first Sunday") << 1 << 0 << u"-1,-1,-1,0,1"_s << u"毎月第1日曜日"_s << u"{dayOfWeek:0,week:1}"_s;
    QTest::newRow("second Saturday") << 2 << 6 << u"-1,-1,-1,6,2"_s << u"毎月第2土曜日"_s
                                     << u"{dayOfWeek:6,week:2}"_s;
    QTest::newRow("third Wednesday") << 3 << 3 << u"-1,-1,-1,3,3"_s << u"毎月第3水曜日"_s
                                     << u"{dayOfWeek:3,week:3}"_s;
    QTest::newRow("fourth Monday") << 4 << 1 << u"-1,-1,-1,1,4"_s << u"毎月第4月曜日"_s << u"{dayOfWeek:1,week:4}"_s;
    QTest::newRow("last Friday") << 5 << 5 << u"-1,-1,-1,5,5"_s << u"毎月最終金曜日"_s << u"{dayOfWeek:5,week:5}"_s;
    QTest::newRow("weekday 9 is Sunday") << 2 << 9 << u"-1,-1,-1,0,2"_s << u"毎月第2日曜日"_s
                                         << u"{dayOfWeek:0,week:2}"_s;
    QTest::newRow("week 0 is every week") << 0 << 4 << u"-1,-1,-1,4"_s << u"毎週木曜日"_s << u"{dayOfWeek:4}"_s;
    QTest::newRow("week 6 is every week") << 6 << 4 << u"-1,-1,-1,4"_s << u"毎週木曜日"_s << u"{dayOfWeek:4}"_s;
}

void TestQuorvelHoliday::everyMonth()
{
    QFETCH(int, week);
    QFETCH(int, dayOfWeek);
    QFETCH(QString, fields);
    QFETCH(QString, display);
    QFETCH(QString, script);

    const TQuorvelHoliday rule = TQuorvelHoliday::EveryMonth(week, dayOfWeek, u"第二土曜"_s);
    QCOMPARE(Fields(rule), fields);
    QCOMPARE(rule.Comment, u"第二土曜"_s);
    QCOMPARE(rule.GetDisplayText(), display);
    QCOMPARE(rule.GetJavaScript(), script);
    QCOMPARE(rule.IsEveryMonth(), fields.count(u',') == 4);
    QCOMPARE(rule.IsEveryWeek(), !rule.IsEveryMonth());
    // The week takes part in equality: the same weekday every week is another rule.
    QCOMPARE(rule == TQuorvelHoliday(rule.DayOfWeek, rule.Comment), !rule.IsEveryMonth());

    // The buffer writers the list views and the tool use give the same texts.
    char16_t buffer[TQuorvelHoliday::MaxJavaScriptLength];
    QCOMPARE(QStringView(buffer, rule.WriteDisplayText(buffer)).toString(), display);
    QCOMPARE(QStringView(buffer, rule.WriteJavaScript(buffer)).toString(), script);

    TIniDocument written;
    rule.WriteIni(written, u"R"_s);
    QCOMPARE(TQuorvelHoliday::FromIni(TIniDocument::FromText(written.ToText()), u"R"_s), rule);
}

void TestQuorvelHoliday::everyMonthInIni_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fields"); // or Error

    QTest::newRow("last Friday")
        << u"[R]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=5\r\nCOMMENT=\r\nWEEK_OF_MONTH=5\r\n"_s
        << u"-1,-1,-1,5,5"_s;
    QTest::newRow("first, keys in any order and case") << u"[r]\nweek_of_month = 1\nday_of_week=2\n"_s
                                                        << u"-1,-1,-1,2,1"_s;
    QTest::newRow("a year without month or day is still no date")
        << u"[R]\nYEAR=2011\nDAY_OF_WEEK=3\nWEEK_OF_MONTH=4\n"_s << u"-1,-1,-1,3,4"_s;
    QTest::newRow("week 0 is ignored") << u"[R]\nDAY_OF_WEEK=6\nWEEK_OF_MONTH=0\n"_s << u"-1,-1,-1,6"_s;
    QTest::newRow("week 6 is ignored") << u"[R]\nDAY_OF_WEEK=6\nWEEK_OF_MONTH=6\n"_s << u"-1,-1,-1,6"_s;
    QTest::newRow("week -1 is ignored") << u"[R]\nDAY_OF_WEEK=6\nWEEK_OF_MONTH=-1\n"_s << u"-1,-1,-1,6"_s;
    QTest::newRow("non-integer week is ignored") << u"[R]\nDAY_OF_WEEK=6\nWEEK_OF_MONTH=2nd\n"_s << u"-1,-1,-1,6"_s;
    QTest::newRow("weekday out of range: Sunday every week")
        << u"[R]\nDAY_OF_WEEK=7\nWEEK_OF_MONTH=2\n"_s << u"-1,-1,-1,0"_s;
    QTest::newRow("no weekday: Sunday every week") << u"[R]\nWEEK_OF_MONTH=2\n"_s << u"-1,-1,-1,0"_s;
    QTest::newRow("beside a date: the date")
        << u"[R]\nYEAR=2011\nMONTH=5\nDAY=3\nDAY_OF_WEEK=2\nWEEK_OF_MONTH=1\n"_s << u"2011,5,3,-1"_s;
    QTest::newRow("beside an every-year day: that day")
        << u"[R]\nMONTH=5\nDAY=3\nDAY_OF_WEEK=2\nWEEK_OF_MONTH=1\n"_s << u"-1,5,3,-1"_s;
    QTest::newRow("beside an invalid date: still the date error")
        << u"[R]\nYEAR=2011\nMONTH=2\nDAY=30\nDAY_OF_WEEK=2\nWEEK_OF_MONTH=1\n"_s << Error;
}

void TestQuorvelHoliday::everyMonthInIni()
{
    QFETCH(QString, text);
    QFETCH(QString, fields);
    const TIniDocument ini = TIniDocument::FromText(text);
    if (fields == Error) {
        QVERIFY_THROWS_EXCEPTION(EDateConversionError, TQuorvelHoliday::FromIni(ini, u"R"_s));
        return;
    }
    const TQuorvelHoliday rule = TQuorvelHoliday::FromIni(ini, u"R"_s);
    QCOMPARE(Fields(rule), fields);

    // Written back, the key stands after the comment for this kind only.
    TIniDocument written;
    rule.WriteIni(written, u"R"_s);
    const QString keys = u"YEAR=%1\r\nMONTH=%2\r\nDAY=%3\r\nDAY_OF_WEEK=%4\r\nCOMMENT=\r\n"_s.arg(rule.Year)
                             .arg(rule.Month)
                             .arg(rule.Day)
                             .arg(rule.DayOfWeek);
    const QString week = rule.IsEveryMonth() ? u"WEEK_OF_MONTH=%1\r\n"_s.arg(rule.WeekOfMonth) : QString();
    QCOMPARE(written.ToText(), u"[R]\r\n"_s + keys + week + u"\r\n"_s);
}

void TestQuorvelHoliday::readHolidayLists_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("holidays"); // what the lists hold afterwards
    QTest::addColumn<QStringList>("exceptions");
    QTest::addColumn<QString>("error"); // part of the message raised, empty when none

    const QStringList before = {u"before"_s};
    QTest::newRow("both lists") << u"[HOLIDAY]\nCOUNT=2\n[HOLIDAY_0]\nDAY_OF_WEEK=6\n[HOLIDAY_1]\nMONTH=5\nDAY=3\n"
                                   "[EXCEPTIONAL_HOLIDAY]\nCOUNT=1\n[EXCEPTIONAL_HOLIDAY_0]\nYEAR=2031\nMONTH=3\nDAY=1\n"_s
                                << QStringList({u"毎週土曜日"_s, u"毎年05月03日"_s}) << QStringList({u"2031年03月01日"_s})
                                << QString();
    QTest::newRow("no lists") << u"[TAG_ID]\nTagIdDays=days\n"_s << QStringList() << QStringList() << QString();
    QTest::newRow("a missing rule section is a Sunday")
        << u"[HOLIDAY]\nCOUNT=1\n"_s << QStringList({u"毎週日曜日"_s}) << QStringList() << QString();
    // The second count is checked before the first list is read: nothing changes.
    QTest::newRow("exceptions' count above the limit")
        << u"[HOLIDAY]\nCOUNT=1\n[HOLIDAY_0]\nDAY_OF_WEEK=6\n[EXCEPTIONAL_HOLIDAY]\nCOUNT=2000001\n"_s << before
        << before << u"定休日の例外の件数が多すぎます"_s;
    QTest::newRow("kinds in an exception section are ignored")
        << u"[HOLIDAY]\nCOUNT=1\n[HOLIDAY_0]\nDAY_OF_WEEK=6\nKIND=2\nTIME=12:00\n[EXCEPTIONAL_HOLIDAY]\nCOUNT=2\n"
           "[EXCEPTIONAL_HOLIDAY_0]\nDAY_OF_WEEK=1\nKIND=1\n[EXCEPTIONAL_HOLIDAY_1]\nNATIONAL=1\nKIND=2\nTIME=9:00\n"_s
        << QStringList({u"毎週土曜日（12:00まで）"_s}) << QStringList({u"毎週月曜日"_s, u"国民の祝日"_s})
        << QString();
    QTest::newRow("an invalid date keeps the rules before it")
        << u"[HOLIDAY]\nCOUNT=1\n[HOLIDAY_0]\nDAY_OF_WEEK=6\n[EXCEPTIONAL_HOLIDAY]\nCOUNT=3\n"
           "[EXCEPTIONAL_HOLIDAY_0]\nDAY_OF_WEEK=1\n[EXCEPTIONAL_HOLIDAY_1]\nYEAR=2031\nMONTH=2\nDAY=30\n"_s
        << QStringList({u"毎週土曜日"_s}) << QStringList({u"毎週月曜日"_s}) << u"日付に変換できない値"_s;
}

void TestQuorvelHoliday::readHolidayLists()
{
    QFETCH(QString, file);
    QFETCH(QStringList, holidays);
    QFETCH(QStringList, exceptions);
    QFETCH(QString, error);
    const TQuorvelHoliday marker(2000, 1, 1, u"before"_s);
    THolidayList readHolidays{marker};
    THolidayList readExceptions{marker};
    QString raised;
    try {
        ReadHolidayLists(TIniDocument::FromText(file), CalendarHolidayListSections, readHolidays, readExceptions);
    } catch (const EPelmoraError &e) {
        raised = e.message();
    }
    const auto texts = [](const THolidayList &list) {
        QStringList result;
        for (const TQuorvelHoliday &rule : list)
            result << (rule.Comment == u"before"_s ? rule.Comment : rule.GetDisplayText());
        return result;
    };
    QCOMPARE(texts(readHolidays), holidays);
    QCOMPARE(texts(readExceptions), exceptions);
    if (error.isEmpty())
        QCOMPARE(raised, QString());
    else
        QVERIFY2(raised.contains(error), qPrintable(raised));
}

void TestQuorvelHoliday::kindTexts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QTime>("until");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    const struct
    {
        const char *form;
        QString text;
        QString literal;
    } forms[] = {
        {"date", u"2027年08月13日"_s, u"{year:2027,month:8,day:13"_s},
        {"every year", u"毎年12月28日"_s, u"{month:12,day:28"_s},
        {"every week", u"毎週土曜日"_s, u"{dayOfWeek:6"_s},
        {"n-th weekday", u"毎月第2土曜日"_s, u"{dayOfWeek:6,week:2"_s},
        {"last weekday", u"毎月最終金曜日"_s, u"{dayOfWeek:5,week:5"_s},
        {"national", u"国民の祝日"_s, u"{national:true"_s},
    };
    const struct
    {
        const char *name;
        TDayKind kind;
        QTime until;
        QString text;
        QString literal;
    } kinds[] = {
        {"closed", TDayKind::Closed, QTime(), QString(), QString()},
        // A time beside another kind means nothing.
        {"closed with a stray time", TDayKind::Closed, QTime(9, 0), QString(), QString()},
        {"no shipping", TDayKind::NoShip, QTime(), u"（発送休み）"_s, u",kind:'noship'"_s},
        {"short until 12:00", TDayKind::Short, QTime(12, 0), u"（12:00まで）"_s, u",kind:'short',time:[12,0]"_s},
        {"short until 9:05:30", TDayKind::Short, QTime(9, 5, 30), u"（09:05まで）"_s,
         u",kind:'short',time:[9,5]"_s},
        {"short until 23:59", TDayKind::Short, QTime(23, 59), u"（23:59まで）"_s, u",kind:'short',time:[23,59]"_s},
        // Nothing to end the day at: closed, as a file without a readable time reads.
        {"short without a time", TDayKind::Short, QTime(), QString(), QString()},
    };
    for (const auto &form : forms) {
        for (const auto &kind : kinds) {
            QTest::addRow("%s, %s", form.form, kind.name)
                << QString::fromLatin1(form.form) << int(kind.kind) << kind.until << form.text + kind.text
                << form.literal + kind.literal + u'}';
        }
    }
}

void TestQuorvelHoliday::kindTexts()
{
    QFETCH(QString, form);
    QFETCH(int, kind);
    QFETCH(QTime, until);
    QFETCH(QString, text);
    QFETCH(QString, literal);
    const TQuorvelHoliday rule = WithKind(RuleOfForm(form, u"棚卸'"_s), TDayKind(kind), until);
    QCOMPARE(rule.GetDisplayText(), text);
    QCOMPARE(rule.GetJavaScript(), literal);
    QVERIFY(rule.GetDisplayText().size() <= TQuorvelHoliday::MaxDisplayTextLength);
    // The name comes after the kind; the byte writers agree with the text ones.
    QCOMPARE(MakeHolidayListLiteral({rule}, true), literal.chopped(1) + u",name:'棚卸\\''}"_s);
    QCOMPARE(MakeHolidayListLiteral({rule, rule}), literal + u',' + literal);
    char bytes[TQuorvelHoliday::MaxDisplayTextUtf8Length];
    QCOMPARE(QString::fromUtf8(bytes, rule.WriteDisplayText(bytes) - bytes), text);
    char literalBytes[TQuorvelHoliday::MaxJavaScriptLength];
    QCOMPARE(QString::fromLatin1(literalBytes, rule.WriteJavaScript(literalBytes) - literalBytes), literal);
}

void TestQuorvelHoliday::kindIniLayout()
{
    // The kind keys follow COMMENT and WEEK_OF_MONTH; the national rule has no date or weekday keys.
    TIniDocument ini;
    WithKind(TQuorvelHoliday::EveryMonth(2, 6, u"第2土曜"_s), TDayKind::Short, QTime(9, 5)).WriteIni(ini, u"A"_s);
    WithKind(TQuorvelHoliday(quint16(2027), quint16(8), quint16(13), QString()), TDayKind::NoShip)
        .WriteIni(ini, u"B"_s);
    WithKind(TQuorvelHoliday::NationalHolidays(u"祝日"_s), TDayKind::Short, QTime(15, 30)).WriteIni(ini, u"C"_s);
    TQuorvelHoliday::NationalHolidays().WriteIni(ini, u"D"_s);
    WithKind(TQuorvelHoliday(0, QString()), TDayKind::Short).WriteIni(ini, u"E"_s);
    QCOMPARE(ini.ToText(), u"[A]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=6\r\nCOMMENT=第2土曜\r\n"
                           u"WEEK_OF_MONTH=2\r\nKIND=2\r\nTIME=09:05\r\n\r\n"
                           u"[B]\r\nYEAR=2027\r\nMONTH=8\r\nDAY=13\r\nDAY_OF_WEEK=-1\r\nCOMMENT=\r\nKIND=1\r\n\r\n"
                           u"[C]\r\nNATIONAL=1\r\nCOMMENT=祝日\r\nKIND=2\r\nTIME=15:30\r\n\r\n"
                           u"[D]\r\nNATIONAL=1\r\nCOMMENT=\r\n\r\n"
                           u"[E]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=0\r\nCOMMENT=\r\n\r\n"_s);
}

void TestQuorvelHoliday::kindIniRoundTrip()
{
    THolidayList rules;
    for (const QString &form : {u"date"_s, u"every year"_s, u"every week"_s, u"n-th weekday"_s, u"national"_s}) {
        rules << RuleOfForm(form, form) << WithKind(RuleOfForm(form, QString()), TDayKind::NoShip)
              << WithKind(RuleOfForm(form, form), TDayKind::Short, QTime(0, 0))
              << WithKind(RuleOfForm(form, form), TDayKind::Short, QTime(23, 59));
    }
    TIniDocument written;
    WriteHolidayList(written, u"HOLIDAY"_s, rules);
    WriteHolidayList(written, u"EXCEPTIONAL_HOLIDAY"_s, rules);
    THolidayList holidays;
    THolidayList exceptions;
    ReadHolidayLists(TIniDocument::FromText(written.ToText()), CalendarHolidayListSections, holidays, exceptions);
    QCOMPARE(holidays, rules);
    // An exception only opens its days: the kinds are not read, the national rule is.
    QCOMPARE(exceptions.size(), rules.size());
    for (qsizetype i = 0; i < rules.size(); ++i)
        QCOMPARE(exceptions.at(i), WithKind(rules.at(i), TDayKind::Closed));
    QVERIFY(exceptions.last().IsNational());
}

void TestQuorvelHoliday::kindFromIni_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text"); // the display text of what is read
    QTest::newRow("no kind") << u"DAY_OF_WEEK=6"_s << u"毎週土曜日"_s;
    QTest::newRow("no shipping") << u"DAY_OF_WEEK=6\nKIND=1"_s << u"毎週土曜日（発送休み）"_s;
    QTest::newRow("no shipping keeps no time") << u"DAY_OF_WEEK=6\nKIND=1\nTIME=12:00"_s << u"毎週土曜日（発送休み）"_s;
    QTest::newRow("short, HH:MM") << u"DAY_OF_WEEK=6\nKIND=2\nTIME=12:00"_s << u"毎週土曜日（12:00まで）"_s;
    QTest::newRow("short, H:MM") << u"DAY_OF_WEEK=6\nKIND=2\nTIME=9:05"_s << u"毎週土曜日（09:05まで）"_s;
    QTest::newRow("short, 00:00") << u"DAY_OF_WEEK=6\nKIND=2\nTIME=00:00"_s << u"毎週土曜日（00:00まで）"_s;
    QTest::newRow("short, blanks around") << u"DAY_OF_WEEK=6\nkind = 2\ntime = 23:59 "_s << u"毎週土曜日（23:59まで）"_s;
    QTest::newRow("24:00 is closed") << u"DAY_OF_WEEK=6\nKIND=2\nTIME=24:00"_s << u"毎週土曜日"_s;
    QTest::newRow("12:60 is closed") << u"DAY_OF_WEEK=6\nKIND=2\nTIME=12:60"_s << u"毎週土曜日"_s;
    QTest::newRow("one-digit minute is closed") << u"DAY_OF_WEEK=6\nKIND=2\nTIME=9:5"_s << u"毎週土曜日"_s;
    QTest::newRow("three-digit hour is closed") << u"DAY_OF_WEEK=6\nKIND=2\nTIME=012:00"_s << u"毎週土曜日"_s;
    QTest::newRow("seconds are closed") << u"DAY_OF_WEEK=6\nKIND=2\nTIME=12:00:00"_s << u"毎週土曜日"_s;
    QTest::newRow("full-width digits are closed") << u"DAY_OF_WEEK=6\nKIND=2\nTIME=１２:00"_s << u"毎週土曜日"_s;
    QTest::newRow("missing time is closed") << u"DAY_OF_WEEK=6\nKIND=2"_s << u"毎週土曜日"_s;
    QTest::newRow("KIND=3 is closed") << u"DAY_OF_WEEK=6\nKIND=3\nTIME=12:00"_s << u"毎週土曜日"_s;
    QTest::newRow("KIND=0") << u"DAY_OF_WEEK=6\nKIND=0"_s << u"毎週土曜日"_s;
    QTest::newRow("KIND not a number") << u"DAY_OF_WEEK=6\nKIND=short\nTIME=12:00"_s << u"毎週土曜日"_s;
    QTest::newRow("national") << u"NATIONAL=1"_s << u"国民の祝日"_s;
    QTest::newRow("national, date keys mean nothing")
        << u"NATIONAL=1\nYEAR=2027\nMONTH=2\nDAY=30\nKIND=1"_s << u"国民の祝日（発送休み）"_s;
    QTest::newRow("NATIONAL=0 is an ordinary rule") << u"NATIONAL=0\nDAY_OF_WEEK=6"_s << u"毎週土曜日"_s;
    QTest::newRow("NATIONAL=2 is an ordinary rule") << u"NATIONAL=2\nMONTH=5\nDAY=3"_s << u"毎年05月03日"_s;
}

void TestQuorvelHoliday::kindFromIni()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    const TIniDocument ini = TIniDocument::FromText(u"[R]\nCOMMENT=x\n"_s + keys + u'\n');
    const TQuorvelHoliday rule = TQuorvelHoliday::FromIni(ini, u"R"_s);
    QCOMPARE(rule.GetDisplayText(), text);
    QCOMPARE(rule.Comment, u"x"_s);
    // Only a short day holds a time.
    QCOMPARE(rule.Until.isValid(), rule.Kind == TDayKind::Short);
    const TQuorvelHoliday plain = TQuorvelHoliday::FromIni(ini, u"R"_s, false);
    QCOMPARE(plain, WithKind(rule, TDayKind::Closed));
}

QTEST_GUILESS_MAIN(TestQuorvelHoliday)
#include "test_quorvel_holiday.moc"
