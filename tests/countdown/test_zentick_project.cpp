#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "core/program_folder.h"
#include "core/text_codec.h"
#include "zentick_project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

const QString DefaultBeforeValue =
    u"キャンペーン中！☆20%OFF☆<br>,残り,\"<span id=\"\"day\"\"></span>日\",\"<span id=\"\"hour\"\"></span>時\","
    u"\"<span id=\"\"min\"\"></span>分\",\"<span id=\"\"sec\"\"></span>秒です\""_s;
const QString DefaultBeforeLoaded = u"キャンペーン中！☆20%OFF☆<br>\r\n残り\r\n<span id=\"day\"></span>日\r\n"
                                    u"<span id=\"hour\"></span>時\r\n<span id=\"min\"></span>分\r\n"
                                    u"<span id=\"sec\"></span>秒です"_s;
const QString DefaultAfter = u"キャンペーンは終了しました。<br>ありがとうございました。"_s;
const QString DefaultNoScript = u"キャンペーン実施中です。"_s;
const QString Tomorrow = u"<tomorrow>"_s;

// A literal with inner NULs, all of it and nothing past it.
template <qsizetype N>
QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// One field as text, so that one table can check any of them.
QString Field(const TZentickProject &project, const QString &name)
{
    if (name == u"Period")
        return TZentickProject::FormatPeriod(project.Period);
    if (name == u"IdDay")
        return project.IdDay;
    if (name == u"IdHour")
        return project.IdHour;
    if (name == u"IdMin")
        return project.IdMin;
    if (name == u"IdSec")
        return project.IdSec;
    if (name == u"IdRoot")
        return project.IdRoot;
    if (name == u"HtmlBefore")
        return project.HtmlBefore;
    if (name == u"HtmlAfter")
        return project.HtmlAfter;
    if (name == u"HtmlNoScript")
        return project.HtmlNoScript;
    if (name.startsWith(u"TimeText"))
        return project.GetTimeText(name.mid(8).toInt());
    qFatal("unknown field");
}

// The fallback deadline is read from the clock; the test samples the day on both sides of the call.
bool IsTomorrowMidnight(const QDateTime &period, const QDate &before, const QDate &after)
{
    return period.timeSpec() == Qt::UTC && period.time() == QTime(0, 0) &&
           (period.date() == before.addDays(1) || period.date() == after.addDays(1));
}

void ExpectEqualFields(const TZentickProject &actual, const TZentickProject &expected)
{
    QCOMPARE(actual.Period, expected.Period);
    QCOMPARE(actual.IdDay, expected.IdDay);
    QCOMPARE(actual.IdHour, expected.IdHour);
    QCOMPARE(actual.IdMin, expected.IdMin);
    QCOMPARE(actual.IdSec, expected.IdSec);
    QCOMPARE(actual.IdRoot, expected.IdRoot);
    QCOMPARE(actual.HtmlBefore, expected.HtmlBefore);
    QCOMPARE(actual.HtmlAfter, expected.HtmlAfter);
    QCOMPARE(actual.HtmlNoScript, expected.HtmlNoScript);
    for (int digit = 0; digit < 10; ++digit)
        QCOMPARE(actual.TimeText[digit], expected.TimeText[digit]);
}

// Without the page options a new project has, so that the files show the keys of their own test only.
TZentickProject ProjectAt(const QDate &date, const QTime &time)
{
    TZentickProject project;
    project.PageStyle = false;
    project.SetDate(date);
    project.SetTime(time);
    return project;
}

// Points the program folder at a folder of the test's own with the given data/holidays.csv (none for an empty
// text), for as long as it lives.
class TProgramFolderWithHolidays
{
public:
    explicit TProgramFolderWithHolidays(const QByteArray &csv)
    {
        if (!csv.isEmpty()) {
            QDir(m_dir.path()).mkpath(u"data"_s);
            WriteFile(m_dir.filePath(u"data/holidays.csv"_s), csv);
        }
        TProgramFolder::SetPathForTesting(m_dir.path());
    }
    ~TProgramFolderWithHolidays() { TProgramFolder::SetPathForTesting(QString()); }

private:
    QTemporaryDir m_dir;
};

const QByteArray TwoClosedDays = "2027,1,1,,\x8c\xb3\x93\xfa\r\n,,,0,\x93\xfa\x97\x6a\r\n"; // 元日, 日曜 in Shift_JIS

THolidayList EveryKind()
{
    return {TQuorvelHoliday(0, u"日曜"_s), TQuorvelHoliday::EveryMonth(2, 6, u"第2土曜"_s),
            TQuorvelHoliday::EveryMonth(5, 5, QString()), TQuorvelHoliday(quint16(2), quint16(11), u"建国記念の日"_s),
            TQuorvelHoliday(quint16(2027), quint16(1), quint16(13), u"棚卸し"_s)};
}

} // namespace

Q_DECLARE_METATYPE(THolidayList)
Q_DECLARE_METATYPE(TZentickRepeat)

class TestZentickProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults();
    void defaultPeriod_isTomorrowInJapan_data();
    void defaultPeriod_isTomorrowInJapan();
    void htmlToIniValue_data();
    void htmlToIniValue();
    void iniValueToHtml_data();
    void iniValueToHtml();
    void periodFormat_data();
    void periodFormat();
    void periodParse_data();
    void periodParse();
    void dateAndTimeParts();
    void load_data();
    void load();
    void loadMissingFileGivesFallbacks();
    void loadUnreadableRaisesAndKeepsFields();
    void saveNewFileLayout();
    void saveLoadRoundTrip();
    void saveOverExistingFile_data();
    void saveOverExistingFile();
    void saveUnencodableCharacter_data();
    void saveUnencodableCharacter();
    void saveFailureKeepsFileName();
    void scriptFromProject();
    void defaultClosedDays();
    void defaultTexts_data();
    void defaultTexts();
    void saveDailyLayout();
    void repeatKey_data();
    void repeatKey();
    void roundTripWithAndWithoutRepeat_data();
    void roundTripWithAndWithoutRepeat();
    void switchingRepeatOffRestoresTheFile();
    void loadDailyFailureChangesNothing_data();
    void loadDailyFailureChangesNothing();
    void hostileInput();
    void closedTextAndShipDaysInTheFile();
    void closedTextAndShipDaysRead_data();
    void closedTextAndShipDaysRead();
    void nextCutOff_data();
    void nextCutOff();
    void pageOptionsInTheFile_data();
    void pageOptionsInTheFile();
    void pageOptionsFollowNewKeys();

private:
    QTemporaryDir m_dir;
};

void TestZentickProject::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A zone with daylight saving: 2011-03-13 2:30 does not exist there, yet a deadline may be set to it.
    qputenv("TZ", "America/New_York");
    tzset();
}

void TestZentickProject::defaultPeriod_isTomorrowInJapan_data()
{
    QTest::addColumn<QDateTime>("now"); // in UTC
    QTest::addColumn<QDate>("expected");
    QTest::newRow("a UTC morning: the same day in Japan") << QDateTime(QDate(2030, 1, 1), QTime(10, 0), Qt::UTC)
                                                       << QDate(2030, 1, 2);
    QTest::newRow("the last second before midnight in Japan")
        << QDateTime(QDate(2030, 1, 1), QTime(14, 59, 59), Qt::UTC) << QDate(2030, 1, 2);
    QTest::newRow("midnight in Japan while UTC is still on the day before")
        << QDateTime(QDate(2030, 1, 1), QTime(15, 0), Qt::UTC) << QDate(2030, 1, 3);
    QTest::newRow("across a year in Japan") << QDateTime(QDate(2030, 12, 31), QTime(20, 0), Qt::UTC)
                                            << QDate(2031, 1, 2);
    QTest::newRow("a New York evening is the next day in Japan")
        << QDateTime(QDate(2030, 7, 1), QTime(19, 0), QTimeZone("America/New_York")) << QDate(2030, 7, 3);
}

void TestZentickProject::defaultPeriod_isTomorrowInJapan()
{
    QFETCH(QDateTime, now);
    QFETCH(QDate, expected);
    const QDateTime period = TZentickProject::DefaultPeriod(now);
    QCOMPARE(period, QDateTime(expected, QTime(0, 0), Qt::UTC)); // wall-clock 0:00, held in UTC like every deadline
}

void TestZentickProject::defaults()
{
    const QDate before = JapanToday();
    const TZentickProject project;
    const QDate after = JapanToday();
    QVERIFY2(IsTomorrowMidnight(project.Period, before, after), qPrintable(project.Period.toString()));
    QCOMPARE(project.FileName, QString());
    QCOMPARE(project.IdDay, u"day"_s);
    QCOMPARE(project.IdHour, u"hour"_s);
    QCOMPARE(project.IdMin, u"min"_s);
    QCOMPARE(project.IdSec, u"sec"_s);
    QCOMPARE(project.IdRoot, u"root"_s);
    QCOMPARE(project.HtmlBefore, DefaultBeforeLoaded + u"\r\n"_s);
    QCOMPARE(project.HtmlAfter, DefaultAfter);
    QCOMPARE(project.HtmlNoScript, DefaultNoScript);
    for (int digit = 0; digit < 10; ++digit)
        QCOMPARE(project.GetTimeText(digit), QString::number(digit));
    QCOMPARE(project.GetTimeText(10), QString());
    QCOMPARE(project.GetTimeText(-1), QString());
}

void TestZentickProject::htmlToIniValue_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reloaded");
    QTest::newRow("default before-text") << DefaultBeforeLoaded + u"\r\n"_s << DefaultBeforeValue
                                         << DefaultBeforeLoaded;
    QTest::newRow("empty text: no lines") << QString() << QString() << QString();
    QTest::newRow("one empty line") << u"\r\n"_s << u"\"\""_s << QString();
    QTest::newRow("lone LF is one empty line") << u"\n"_s << u"\"\""_s << QString();
    QTest::newRow("two empty lines") << u"\r\n\r\n"_s << u","_s << QString();
    QTest::newRow("plain line") << u"abc"_s << u"abc"_s << u"abc"_s;
    QTest::newRow("final break starts no line") << u"abc\r\n"_s << u"abc"_s << u"abc"_s;
    QTest::newRow("CR, LF and CR LF all end a line") << u"a\rb\nc\r\nd"_s << u"a,b,c,d"_s << u"a\r\nb\r\nc\r\nd"_s;
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_s << u"a,,b"_s << u"a\r\n\r\nb"_s;
    QTest::newRow("comma quoted") << u"a,b\r\nc"_s << u"\"a,b\",c"_s << u"a,b\r\nc"_s;
    QTest::newRow("space quoted") << u" a b "_s << u"\" a b \""_s << u" a b "_s;
    QTest::newRow("tab quoted") << u"a\tb"_s << u"\"a\tb\""_s << u"a\tb"_s;
    QTest::newRow("double quotes doubled") << u"say \"hi\""_s << u"\"say \"\"hi\"\"\""_s << u"say \"hi\""_s;
    QTest::newRow("lone quote") << u"\""_s << u"\"\"\"\""_s << u"\""_s;
    QTest::newRow("above 255 not quoted") << u"日本\u3000語"_s << u"日本\u3000語"_s << u"日本\u3000語"_s;
    QTest::newRow("inner empty line kept, final ones lost")
        << u"a\r\n\r\nb\r\n\r\n\r\n"_s << u"a,,b,,"_s << u"a\r\n\r\nb"_s;
    QTest::newRow("leading empty line kept") << u"\r\na"_s << u",a"_s << u"\r\na"_s;
    QTest::newRow("equals and semicolon pass") << u";x=y"_s << u";x=y"_s << u";x=y"_s;
}

void TestZentickProject::htmlToIniValue()
{
    QFETCH(QString, html);
    QFETCH(QString, value);
    QFETCH(QString, reloaded);
    QCOMPARE(TZentickProject::HtmlToIniValue(html), value);
    QCOMPARE(TZentickProject::IniValueToHtml(value), reloaded);
}

void TestZentickProject::iniValueToHtml_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("html");
    QTest::newRow("unquoted space splits") << u"a b"_s << u"a\r\nb"_s;
    QTest::newRow("spaces around commas skipped") << u"  a ,\tb  "_s << u"a\r\nb"_s;
    QTest::newRow("two double quotes") << u"\"\""_s << QString();
    QTest::newRow("empty value") << QString() << QString();
    QTest::newRow("quoted comma") << u"\"a,b\",c"_s << u"a,b\r\nc"_s;
    QTest::newRow("no closing quote runs to the end") << u"\"a, b"_s << u"a, b"_s;
    QTest::newRow("text after closing quote starts next item") << u"\"a\"b"_s << u"a\r\nb"_s;
    QTest::newRow("empty items between commas") << u"a,,b"_s << u"a\r\n\r\nb"_s;
    QTest::newRow("final comma adds an empty item, then trimmed") << u"a,"_s << u"a"_s;
    QTest::newRow("control character ends an unquoted item") << u"a\001b"_s << u"a\r\nb"_s;
}

void TestZentickProject::iniValueToHtml()
{
    QFETCH(QString, value);
    QFETCH(QString, html);
    QCOMPARE(TZentickProject::IniValueToHtml(value), html);
}

void TestZentickProject::periodFormat_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("morning") << QDate(2011, 3, 5) << QTime(9, 30) << u"2011/03/05 9:30:00"_s;
    QTest::newRow("midnight: date only") << QDate(2011, 3, 6) << QTime(0, 0) << u"2011/03/06"_s;
    QTest::newRow("one second past midnight") << QDate(2011, 3, 6) << QTime(0, 0, 1) << u"2011/03/06 0:00:01"_s;
    QTest::newRow("evening") << QDate(2011, 12, 31) << QTime(23, 59, 59) << u"2011/12/31 23:59:59"_s;
    QTest::newRow("small year padded") << QDate(987, 1, 2) << QTime(1, 2, 3) << u"0987/01/02 1:02:03"_s;
    QTest::newRow("hour skipped by daylight saving here")
        << QDate(2011, 3, 13) << QTime(2, 30) << u"2011/03/13 2:30:00"_s;
}

void TestZentickProject::periodFormat()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    const TZentickProject project = ProjectAt(date, time);
    QCOMPARE(project.GetDate(), date);
    QCOMPARE(project.GetTime(), time);
    QCOMPARE(TZentickProject::FormatPeriod(project.Period), text);
    const std::optional<QDateTime> parsed = TZentickProject::ParsePeriod(text);
    QVERIFY(parsed.has_value());
    QCOMPARE(*parsed, project.Period);
}

void TestZentickProject::periodParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // formatted again; empty when unreadable
    QTest::newRow("as written") << u"2011/03/05 9:30:00"_s << u"2011/03/05 9:30:00"_s;
    QTest::newRow("date only") << u"2011/03/06"_s << u"2011/03/06"_s;
    QTest::newRow("one-digit month and day") << u"2011/3/5"_s << u"2011/03/05"_s;
    QTest::newRow("hour and minute only") << u"2011/3/5 9:30"_s << u"2011/03/05 9:30:00"_s;
    QTest::newRow("leading zeros") << u"2011/03/05 09:05:07"_s << u"2011/03/05 9:05:07"_s;
    QTest::newRow("one-digit fields") << u"2011/3/5 9:5:7"_s << u"2011/03/05 9:05:07"_s;
    QTest::newRow("several blanks and a tab") << u"2011/03/05 \t 9:30"_s << u"2011/03/05 9:30:00"_s;
    QTest::newRow("explicit midnight") << u"2011/03/05 0:00:00"_s << u"2011/03/05"_s;
    QTest::newRow("leap day") << u"2012/02/29"_s << u"2012/02/29"_s;
    QTest::newRow("bad: empty") << QString() << QString();
    QTest::newRow("bad: words") << u"tomorrow"_s << QString();
    QTest::newRow("bad: two-digit year") << u"11/03/05"_s << QString();
    QTest::newRow("bad: five-digit year") << u"20110/03/05"_s << QString();
    QTest::newRow("bad: dashes") << u"2011-03-05"_s << QString();
    QTest::newRow("bad: three-digit month") << u"2011/003/05"_s << QString();
    QTest::newRow("bad: no such day") << u"2011/02/29"_s << QString();
    QTest::newRow("bad: day 31 in April") << u"2011/04/31"_s << QString();
    QTest::newRow("bad: month 13") << u"2011/13/01"_s << QString();
    QTest::newRow("bad: month 0") << u"2011/0/1"_s << QString();
    QTest::newRow("bad: year 0") << u"0000/01/01"_s << QString();
    QTest::newRow("bad: hour 24") << u"2011/03/05 24:00"_s << QString();
    QTest::newRow("bad: minute 60") << u"2011/03/05 9:60"_s << QString();
    QTest::newRow("bad: second 60") << u"2011/03/05 9:30:60"_s << QString();
    QTest::newRow("bad: hour alone") << u"2011/03/05 9"_s << QString();
    QTest::newRow("bad: three-digit hour") << u"2011/03/05 123:00"_s << QString();
    QTest::newRow("bad: no blank before time") << u"2011/03/059:30"_s << QString();
    QTest::newRow("bad: AM/PM suffix") << u"2011/03/05 9:30:00 PM"_s << QString();
    QTest::newRow("bad: milliseconds") << u"2011/03/05 9:30:00.5"_s << QString();
    QTest::newRow("bad: trailing colon") << u"2011/03/05 9:30:"_s << QString();
    QTest::newRow("bad: full-width digits") << u"２０１１/03/05"_s << QString();
    QTest::newRow("bad: sign") << u"+2011/03/05"_s << QString();
    QTest::newRow("bad: trailing garbage") << u"2011/03/05x"_s << QString();
}

void TestZentickProject::periodParse()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::optional<QDateTime> parsed = TZentickProject::ParsePeriod(text);
    QCOMPARE(parsed.has_value(), !expected.isEmpty());
    if (parsed) {
        QCOMPARE(parsed->timeSpec(), Qt::UTC);
        QCOMPARE(TZentickProject::FormatPeriod(*parsed), expected);
    }
}

void TestZentickProject::dateAndTimeParts()
{
    TZentickProject project = ProjectAt(QDate(2011, 3, 5), QTime(9, 30, 15));
    project.SetDate(QDate(2011, 3, 13));
    QCOMPARE(project.GetTime(), QTime(9, 30, 15));
    project.SetTime(QTime(2, 30)); // missing from the local clock in this zone
    QCOMPARE(project.GetDate(), QDate(2011, 3, 13));
    QCOMPARE(project.GetTime(), QTime(2, 30));
    QCOMPARE(project.Period.timeSpec(), Qt::UTC);
    QCOMPARE(project.GetTimeText(3), u"3"_s);
    project.TimeText[3] = u"三"_s;
    QCOMPARE(project.GetTimeText(3), u"三"_s);
}

void TestZentickProject::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // Tomorrow for the fallback deadline
    const QByteArray head = "[SYSTEM]\r\nVersion=0\r\n\r\n[PARAMETER]\r\n";
    QTest::newRow("lower-case names, spaces around equals")
        << QByteArray("[parameter]\r\nid_day = x y \r\n") << u"IdDay"_s << u"x y"_s;
    QTest::newRow("first of two keys counts") << head + "ID_DAY=one\r\nId_Day=two\r\n" << u"IdDay"_s << u"one"_s;
    QTest::newRow("comment skipped") << head + ";ID_DAY=c\r\n  ; x\r\nID_DAY=d\r\n" << u"IdDay"_s << u"d"_s;
    QTest::newRow("CR line ends") << QByteArray("[PARAMETER]\rID_MIN=m\rID_SEC=s") << u"IdSec"_s << u"s"_s;
    QTest::newRow("LF line ends") << QByteArray("[PARAMETER]\nID_MIN=m\nID_SEC=s\n") << u"IdMin"_s << u"m"_s;
    QTest::newRow("key before any section ignored")
        << QByteArray("ID_ROOT=x\r\n[PARAMETER]\r\n") << u"IdRoot"_s << u"root"_s;
    QTest::newRow("key in another section ignored")
        << QByteArray("[SYSTEM]\r\nID_ROOT=x\r\n[PARAMETER]\r\n") << u"IdRoot"_s << u"root"_s;
    QTest::newRow("Shift_JIS bytes") << head + "ID_HOUR=\x8e\x9e\r\nHTML_AFTER=\x8f\x49\x97\xb9\r\n"
                                     << u"HtmlAfter"_s << u"終了"_s;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf[PARAMETER]\r\nID_HOUR=\xe6\x99\x82\r\n") << u"IdHour"_s
                                     << u"時"_s;
    QTest::newRow("UTF-16LE with mark") << Bytes("\xff\xfe[\0P\0A\0R\0A\0M\0E\0T\0E\0R\0]\0\n\0"
                                                 "I\0D\0_\0S\0E\0C\0=\0\xd2\x79")
                                        << u"IdSec"_s << u"秒"_s;
    QTest::newRow("UTF-16BE with mark") << Bytes("\xfe\xff\0[\0P\0A\0R\0A\0M\0E\0T\0E\0R\0]\0\n"
                                                 "\0I\0D\0_\0S\0E\0C\0=\x79\xd2")
                                        << u"IdSec"_s << u"秒"_s;
    QTest::newRow("empty ID is kept empty") << head + "ID_DAY=\r\n" << u"IdDay"_s << QString();
    QTest::newRow("missing ID falls back") << head << u"IdDay"_s << u"day"_s;
    QTest::newRow("empty file") << QByteArray() << u"IdHour"_s << u"hour"_s;
    QTest::newRow("HTML_BEFORE missing: default without final break") << head << u"HtmlBefore"_s << DefaultBeforeLoaded;
    QTest::newRow("HTML_AFTER missing") << head << u"HtmlAfter"_s << DefaultAfter;
    QTest::newRow("HTML_NOSCRIPT missing") << head + "HTML_AFTER=x\r\n" << u"HtmlNoScript"_s << DefaultNoScript;
    QTest::newRow("HTML_AFTER unquoted a b") << head + "HTML_AFTER=a b\r\n" << u"HtmlAfter"_s << u"a\r\nb"_s;
    QTest::newRow("HTML_BEFORE quoted lines") << head + "HTML_BEFORE=\"a, b\",\"say \"\"x\"\"\",c\r\n"
                                              << u"HtmlBefore"_s << u"a, b\r\nsay \"x\"\r\nc"_s;
    QTest::newRow("HTML_NOSCRIPT empty") << head + "HTML_NOSCRIPT=\r\n" << u"HtmlNoScript"_s << QString();
    // A text that is most of the file takes the file's text with it: everything else is read before it.
    const QByteArray longText = "<p>" + QByteArray(5000, 'a') + "</p>";
    const QByteArray longFile = head + "HTML_BEFORE=" + longText + "\r\nHTML_BEFORE=second\r\nHTML_AFTER=x y\r\n"
                                "HTML_TIMETEXT3=<b>3</b>\r\n[OTHER]\r\nk=v\r\n";
    QTest::newRow("long text, most of the file") << longFile << u"HtmlBefore"_s << QString::fromLatin1(longText);
    QTest::newRow("beside a long text: lines") << longFile << u"HtmlAfter"_s << u"x\r\ny"_s;
    QTest::newRow("beside a long text: digit") << longFile << u"TimeText3"_s << u"<b>3</b>"_s;
    QTest::newRow("beside a long text: the default") << longFile << u"HtmlNoScript"_s << DefaultNoScript;
    QTest::newRow("HTML_NOSCRIPT two quotes") << head + "HTML_NOSCRIPT=\"\"\r\n" << u"HtmlNoScript"_s << QString();
    QTest::newRow("TIMETEXT3 missing") << head + "HTML_TIMETEXT2=two\r\n" << u"TimeText3"_s << u"3"_s;
    QTest::newRow("TIMETEXT3 empty") << head + "HTML_TIMETEXT3=\r\n" << u"TimeText3"_s << QString();
    QTest::newRow("TIMETEXT9 lower case") << head + "html_timetext9=<b>9</b>\r\n" << u"TimeText9"_s << u"<b>9</b>"_s;
    QTest::newRow("PERIOD as written") << head + "PERIOD=2011/03/05 9:30:00\r\n"
                                       << u"Period"_s << u"2011/03/05 9:30:00"_s;
    QTest::newRow("PERIOD date only") << head + "PERIOD=2011/3/6\r\n" << u"Period"_s << u"2011/03/06"_s;
    QTest::newRow("PERIOD with spaces around") << head + "PERIOD =  2011/03/05 9:30 \r\n"
                                               << u"Period"_s << u"2011/03/05 9:30:00"_s;
    QTest::newRow("PERIOD empty") << head + "PERIOD=\r\n" << u"Period"_s << Tomorrow;
    QTest::newRow("PERIOD unreadable") << head + "PERIOD=next Friday\r\n" << u"Period"_s << Tomorrow;
    QTest::newRow("PERIOD no such date") << head + "PERIOD=2011/02/30 9:30:00\r\n" << u"Period"_s << Tomorrow;
    QTest::newRow("PERIOD missing") << head << u"Period"_s << Tomorrow;
    QTest::newRow("no sections at all") << QByteArray("ID_DAY=x\r\n") << u"Period"_s << Tomorrow;
}

void TestZentickProject::load()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const QString path = m_dir.filePath(u"load.ztkprj"_s);
    WriteFile(path, file);
    TZentickProject project = ProjectAt(QDate(2000, 1, 1), QTime(1, 1));
    project.IdDay = project.IdHour = project.IdSec = project.IdRoot = project.HtmlNoScript = u"stale"_s;
    const QDate before = JapanToday();
    project.Load(path);
    const QDate after = JapanToday();
    QCOMPARE(project.FileName, path);
    if (expected == Tomorrow)
        QVERIFY2(IsTomorrowMidnight(project.Period, before, after), qPrintable(project.Period.toString()));
    else
        QCOMPARE(Field(project, field), expected);
}

void TestZentickProject::loadMissingFileGivesFallbacks()
{
    const QString path = m_dir.filePath(u"no such file.ztkprj"_s);
    TZentickProject project = ProjectAt(QDate(2000, 1, 1), QTime(1, 1));
    project.IdDay = u"x"_s;
    project.HtmlBefore = u"x"_s;
    project.TimeText.fill(u"x"_s);
    const QDate before = JapanToday();
    project.Load(path);
    const QDate after = JapanToday();
    QCOMPARE(project.FileName, path);
    QVERIFY(IsTomorrowMidnight(project.Period, before, after));
    TZentickProject expected;
    expected.Period = project.Period;
    expected.HtmlBefore = DefaultBeforeLoaded;
    ExpectEqualFields(project, expected);
    QVERIFY(!QFile::exists(path));
}

void TestZentickProject::loadUnreadableRaisesAndKeepsFields()
{
    // A folder exists but cannot be read as a file, even by root.
    const QString path = m_dir.filePath(u"folder.ztkprj"_s);
    QVERIFY(QDir(m_dir.path()).mkpath(u"folder.ztkprj"_s));
    TZentickProject project = ProjectAt(QDate(2000, 1, 1), QTime(1, 1));
    project.FileName = u"old.ztkprj"_s;
    project.IdDay = u"keep"_s;
    const TZentickProject copy = project;
    QVERIFY_THROWS_EXCEPTION(EFileOpenError, project.Load(path));
    QCOMPARE(project.FileName, u"old.ztkprj"_s);
    ExpectEqualFields(project, copy);
}

void TestZentickProject::saveNewFileLayout()
{
    const QString path = m_dir.filePath(u"new.ztkprj"_s);
    QFile::remove(path);
    TZentickProject project;
    project.SetDate(QDate(2011, 3, 5));
    project.SetTime(QTime(9, 30));
    project.Save(path);
    QCOMPARE(project.FileName, path);
    // A new project has the page for today's browsers.
    const QString expected = u"[SYSTEM]\r\nVersion=0\r\n\r\n[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\n"
                             u"ID_DAY=day\r\nID_HOUR=hour\r\nID_MIN=min\r\nID_SEC=sec\r\nID_ROOT=root\r\n"
                             u"HTML_BEFORE="_s +
                             DefaultBeforeValue + u"\r\nHTML_AFTER="_s + DefaultAfter + u"\r\nHTML_NOSCRIPT="_s +
                             DefaultNoScript +
                             u"\r\nHTML_TIMETEXT0=0\r\nHTML_TIMETEXT1=1\r\nHTML_TIMETEXT2=2\r\n"
                             u"HTML_TIMETEXT3=3\r\nHTML_TIMETEXT4=4\r\nHTML_TIMETEXT5=5\r\nHTML_TIMETEXT6=6\r\n"
                             u"HTML_TIMETEXT7=7\r\nHTML_TIMETEXT8=8\r\nHTML_TIMETEXT9=9\r\nPageStyle=1\r\n\r\n"_s;
    // Shift_JIS without a mark.
    QCOMPARE(ReadFile(path), TTextCodec::Encode(expected, TTextEncoding::Ansi));
    QVERIFY(!ReadFile(path).startsWith("\xef\xbb\xbf"));
}

void TestZentickProject::saveLoadRoundTrip()
{
    const QString path = m_dir.filePath(u"round.ztkprj"_s);
    TZentickProject saved = ProjectAt(QDate(2011, 3, 6), QTime(0, 0));
    saved.Save(path);
    TZentickProject loaded;
    loaded.Load(path);
    TZentickProject expected = saved;
    expected.HtmlBefore = DefaultBeforeLoaded; // only its final CR LF is lost
    ExpectEqualFields(loaded, expected);
    QCOMPARE(loaded.FileName, path);

    // Edited values: quoted lines come back whole; spaces around an ID or a display text do not survive.
    saved.Period = QDateTime(QDate(2030, 12, 31), QTime(23, 59, 58), Qt::UTC);
    saved.IdDay = u" cd-day "_s;
    saved.IdRoot = QString();
    saved.HtmlBefore = u"a, b\r\n \"q\" \r\n\r\nc"_s;
    saved.HtmlAfter = u"\r\n"_s;
    saved.HtmlNoScript = u"<p>100%</p>\r\n<p>☆</p>"_s;
    saved.TimeText[1] = u"  1"_s;
    saved.TimeText[2] = QString();
    saved.Save(path);
    loaded.Load(path);
    expected = saved;
    expected.IdDay = u"cd-day"_s;
    expected.HtmlAfter = QString();
    expected.TimeText[1] = u"1"_s;
    ExpectEqualFields(loaded, expected);
}

void TestZentickProject::saveOverExistingFile_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("Shift_JIS") << int(TTextEncoding::Ansi) << QByteArray();
    QTest::newRow("UTF-8 with mark") << int(TTextEncoding::Utf8Bom) << QByteArray("\xef\xbb\xbf");
    QTest::newRow("UTF-16LE with mark") << int(TTextEncoding::Utf16LE) << QByteArray("\xff\xfe");
    QTest::newRow("UTF-16BE with mark") << int(TTextEncoding::Utf16BE) << QByteArray("\xfe\xff");
}

void TestZentickProject::saveOverExistingFile()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, mark);
    const auto textEncoding = TTextEncoding(encoding);
    const QString path = m_dir.filePath(u"over.ztkprj"_s);
    const QString original = u"; made by hand\r\n[MEMO]\r\nnote=日本\r\nbare line\r\n\r\n[parameter]\r\n"
                             u"id_day=old\r\nEXTRA = keep\r\n"_s;
    WriteFile(path, TTextCodec::Encode(original, textEncoding));

    TZentickProject project = ProjectAt(QDate(2011, 3, 5), QTime(9, 30));
    project.IdDay = u"new"_s;
    project.HtmlBefore = u"b"_s;
    project.Save(path);

    const QByteArray written = ReadFile(path);
    QVERIFY2(written.startsWith(mark) && (!mark.isEmpty() || !written.startsWith("\xef\xbb\xbf")),
             written.left(8).toHex(' ').constData());
    const TDecodedText decoded = TTextCodec::DecodeDetectingBom(written);
    QCOMPARE(int(decoded.encoding), encoding);
    const QString expected = u"[MEMO]\r\nnote=日本\r\nbare line\r\n\r\n[parameter]\r\nID_DAY=new\r\nEXTRA=keep\r\n"
                             u"PERIOD=2011/03/05 9:30:00\r\nID_HOUR=hour\r\nID_MIN=min\r\nID_SEC=sec\r\n"
                             u"ID_ROOT=root\r\nHTML_BEFORE=b\r\nHTML_AFTER="_s +
                             DefaultAfter + u"\r\nHTML_NOSCRIPT="_s + DefaultNoScript +
                             u"\r\nHTML_TIMETEXT0=0\r\nHTML_TIMETEXT1=1\r\nHTML_TIMETEXT2=2\r\n"
                             u"HTML_TIMETEXT3=3\r\nHTML_TIMETEXT4=4\r\nHTML_TIMETEXT5=5\r\nHTML_TIMETEXT6=6\r\n"
                             u"HTML_TIMETEXT7=7\r\nHTML_TIMETEXT8=8\r\nHTML_TIMETEXT9=9\r\n\r\n"
                             u"[SYSTEM]\r\nVersion=0\r\n\r\n"_s;
    QCOMPARE(decoded.text, expected);
}

void TestZentickProject::saveUnencodableCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("existingFile");
    QTest::newRow("eighth note, new file") << u"♫ セール"_s << false;
    QTest::newRow("surrogate pair, new file") << u"𠮷野家"_s << false;
    QTest::newRow("surrogate pair over a Shift_JIS file") << u"𠮷野家"_s << true;
}

void TestZentickProject::saveUnencodableCharacter()
{
    QFETCH(QString, text);
    QFETCH(bool, existingFile);
    QVERIFY(TTextCodec::FirstUnencodable(text, TTextEncoding::Ansi).has_value());
    const QString path = m_dir.filePath(u"wide.ztkprj"_s);
    QFile::remove(path);
    if (existingFile)
        WriteFile(path, QByteArray("[MEMO]\r\nnote=\x93\xfa\r\n"));
    TZentickProject project;
    project.HtmlAfter = text + u"\r\n"_s + text;
    project.TimeText[7] = text;
    project.Save(path);
    const QByteArray written = ReadFile(path);
    QVERIFY2(written.startsWith("\xef\xbb\xbf"), written.left(8).toHex(' ').constData());
    TZentickProject loaded;
    loaded.Load(path);
    QCOMPARE(loaded.HtmlAfter, project.HtmlAfter);
    QCOMPARE(loaded.TimeText[7], text);
    if (existingFile)
        QVERIFY(TTextCodec::DecodeDetectingBom(written).text.startsWith(u"[MEMO]\r\nnote=日\r\n"_s));
}

void TestZentickProject::saveFailureKeepsFileName()
{
    TZentickProject project;
    project.FileName = u"old.ztkprj"_s;
    const QString path = m_dir.filePath(u"no/such/folder/a.ztkprj"_s);
    QVERIFY_THROWS_EXCEPTION(EFileCreateError, project.Save(path));
    QCOMPARE(project.FileName, u"old.ztkprj"_s);
    QVERIFY(!QFile::exists(path));
}

void TestZentickProject::scriptFromProject()
{
    const QString workedCall =
        u"<script type=\"text/javascript\">Zentick({period:[2011,3,5,9,30],nodeid:{day:'day',hour:'hour',min:'min',"
        u"sec:'sec'},html:{root:'root',before:'キャンペーン中！☆20%OFF☆<br>残り<span id=\"day\"></span>日<span "
        u"id=\"hour\"></span>時<span id=\"min\"></span>分<span id=\"sec\"></span>秒です',after:'キャンペーンは終了しま"
        u"した。<br>ありがとうございました。',timetext:['0','1','2','3','4','5','6','7','8','9']}});</script>"_s;
    TZentickProject project = ProjectAt(QDate(2011, 3, 5), QTime(9, 30, 45));
    QCOMPARE(MakeScriptFromProject(project).MakeScriptCall(), workedCall);

    // Saved and opened again, the page is the same.
    const QString path = m_dir.filePath(u"script.ztkprj"_s);
    project.Save(path);
    TZentickProject opened;
    opened.Load(path);
    QCOMPARE(MakeScriptFromProject(opened).MakeScriptCall(), workedCall);

    // The repeat goes with the deadline.
    opened.RepeatDaily = true;
    opened.ClosedDays = {TQuorvelHoliday(0, QString())};
    QCOMPARE(MakeScriptFromProject(opened).MakeRepeat(),
             u"repeat:{daily:true,holidays:[{dayOfWeek:0}],exceptions:[ ]}"_s);

    // The IDs reach the generator untrimmed and are trimmed there; the HTML texts pass unchanged.
    project.IdDay = u" d\t"_s;
    project.IdRoot = u"  r "_s;
    project.HtmlNoScript = u" n\r\n"_s;
    project.TimeText[0] = u" zero "_s;
    const TZentickScript script = MakeScriptFromProject(project);
    QCOMPARE(script.IdDay, u"d"_s);
    QCOMPARE(script.IdRoot, u"r"_s);
    QCOMPARE(script.HtmlBefore, project.HtmlBefore);
    QCOMPARE(script.HtmlNoScript, u" n\r\n"_s);
    QCOMPARE(script.TimeText[0], u" zero "_s);
    QCOMPARE(script.Date, QDate(2011, 3, 5));
    QCOMPARE(script.Time, QTime(9, 30, 45));
}

void TestZentickProject::hostileInput()
{
    const QString path = m_dir.filePath(u"hostile.ztkprj"_s);
    const qsizetype size = 32 * 1024 * 1024;
    QByteArray file = "[PARAMETER]\r\nPERIOD=2011/03/05 " + QByteArray(size, '9') + "\r\nHTML_BEFORE=\"" +
                      QByteArray(size, 'a') + "\r\nHTML_AFTER=" + QByteArray(size / 2, ',') +
                      "\r\nID_DAY=\x81\r\nID_HOUR=\xfd\xfe\xff\xa0\x80\r\nID_SEC=ok\r\nID_MIN=\x82";
    WriteFile(path, file);
    file.clear();
    TZentickProject project;
    const QDate before = JapanToday();
    project.Load(path);
    const QDate after = JapanToday();
    QVERIFY(IsTomorrowMidnight(project.Period, before, after));
    QCOMPARE(project.HtmlBefore.size(), size);
    QCOMPARE(project.HtmlAfter, QString());
    QCOMPARE(project.IdSec, u"ok"_s);
    // Undecodable bytes give some text, never the fallback of a missing key, and do not swallow the next line.
    QVERIFY(project.IdDay != u"day"_s);
    QVERIFY(project.IdHour != u"hour"_s);
    QVERIFY(project.IdMin != u"min"_s);
}

void TestZentickProject::defaultClosedDays()
{
    const THolidayList expected{TQuorvelHoliday(quint16(2027), quint16(1), quint16(1), u"元日"_s),
                                TQuorvelHoliday(0, u"日曜"_s)};
    {
        const TProgramFolderWithHolidays folder(TwoClosedDays);
        const TZentickProject project;
        QCOMPARE(project.RepeatDaily, false);
        QCOMPARE(project.ClosedDays, expected);
        QCOMPARE(project.OpenDays, THolidayList());

        // A file without repeat opens with them too, ready for a switch to daily; a daily file has its own.
        const QString path = m_dir.filePath(u"defaults.ztkprj"_s);
        WriteFile(path, "[PARAMETER]\r\nRepeat=weekly\r\n[CLOSED_DAY]\r\nCOUNT=1\r\n[CLOSED_DAY_0]\r\nDAY_OF_WEEK=3\r\n");
        TZentickProject loaded;
        loaded.ClosedDays.clear();
        loaded.OpenDays = {TQuorvelHoliday(1, QString())};
        loaded.Load(path);
        QCOMPARE(loaded.ClosedDays, expected);
        QCOMPARE(loaded.OpenDays, THolidayList());
        WriteFile(path, "[PARAMETER]\r\nRepeat=daily\r\n");
        loaded.Load(path);
        QCOMPARE(loaded.ClosedDays, THolidayList());
    }
    // The countdown has always started without the file: no closed days then, and no error.
    const TProgramFolderWithHolidays empty{QByteArray()};
    QCOMPARE(TZentickProject().ClosedDays, THolidayList());
    const TProgramFolderWithHolidays broken("2027,2,30,,\r\n");
    QCOMPARE(TZentickProject::DefaultClosedDays(), THolidayList());
}

void TestZentickProject::defaultTexts_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<QTime>("cutOff");
    QTest::addColumn<QString>("beforeFirstLine");
    QTest::addColumn<QString>("noScript");
    QTest::newRow("single deadline") << false << QTime(14, 0) << u"キャンペーン中！☆20%OFF☆<br>"_s << DefaultNoScript;
    // The page writes the cut-off and the ship day into the elements; only the no-script text names the hour.
    const QString dailyFirstLine =
        u"本日<b><span class=\"pelmora-cutoff\"></span></b>までのご注文で<span class=\"pelmora-ship\"></span>"
        u"発送！<br>"_s;
    QTest::newRow("daily at 14:00") << true << QTime(14, 0) << dailyFirstLine
                                    << u"営業日の14時までのご注文は当日発送いたします。"_s;
    QTest::newRow("daily at 9:30") << true << QTime(9, 30) << dailyFirstLine
                                   << u"営業日の9時30分までのご注文は当日発送いたします。"_s;
}

void TestZentickProject::defaultTexts()
{
    QFETCH(bool, daily);
    QFETCH(QTime, cutOff);
    QFETCH(QString, beforeFirstLine);
    QFETCH(QString, noScript);
    const TZentickTexts texts = TZentickProject::DefaultTexts(daily, cutOff);
    QCOMPARE(texts.HtmlBefore.section(u"\r\n"_s, 0, 0), beforeFirstLine);
    QCOMPARE(texts.HtmlNoScript, noScript);
    if (!daily) {
        const TZentickProject project;
        QCOMPARE(texts, (TZentickTexts{project.HtmlBefore, project.HtmlAfter, project.HtmlNoScript, QString()}));
        return;
    }
    // The wait after a cut-off can last days, the one before it never does; both count in the default IDs.
    QVERIFY(texts.HtmlAfter.startsWith(u"本日の発送受付は終了しました。"_s));
    QVERIFY(texts.HtmlAfter.contains(u"<span id=\"day\"></span>日"_s));
    QVERIFY(!texts.HtmlBefore.contains(u"id=\"day\""_s));
    QVERIFY(texts.HtmlBefore.contains(u"<span id=\"hour\"></span>時間"_s));
    QVERIFY(texts.HtmlAfter.contains(u"<span class=\"pelmora-ship\"></span>"_s));
    QCOMPARE(texts.HtmlClosed,
             u"本日は休業日です。ご注文は<span class=\"pelmora-ship\"></span>に発送します。"_s);
    // Apart from the no-script text, the texts do not change with the time: an edited time keeps them.
    const TZentickTexts other = TZentickProject::DefaultTexts(true, QTime(17, 45));
    QCOMPARE(other.HtmlBefore, texts.HtmlBefore);
    QCOMPARE(other.HtmlAfter, texts.HtmlAfter);
    QCOMPARE(other.HtmlClosed, texts.HtmlClosed);
}

void TestZentickProject::saveDailyLayout()
{
    const QString path = m_dir.filePath(u"daily.ztkprj"_s);
    QFile::remove(path);
    TZentickProject project = ProjectAt(QDate(2027, 1, 11), QTime(14, 0));
    project.HtmlBefore = u"b"_s;
    project.RepeatDaily = true;
    project.ClosedDays = {TQuorvelHoliday(0, u"日曜"_s), TQuorvelHoliday::EveryMonth(2, 6, u"第2土曜"_s)};
    project.OpenDays = {TQuorvelHoliday(quint16(2027), quint16(1), quint16(23), u"臨時営業"_s)};
    project.Save(path);
    const QString expected = u"[SYSTEM]\r\nVersion=0\r\n\r\n[PARAMETER]\r\nPERIOD=2027/01/11 14:00:00\r\n"
                             u"ID_DAY=day\r\nID_HOUR=hour\r\nID_MIN=min\r\nID_SEC=sec\r\nID_ROOT=root\r\n"
                             u"HTML_BEFORE=b\r\nHTML_AFTER="_s +
                             DefaultAfter + u"\r\nHTML_NOSCRIPT="_s + DefaultNoScript +
                             u"\r\nHTML_TIMETEXT0=0\r\nHTML_TIMETEXT1=1\r\nHTML_TIMETEXT2=2\r\n"
                             u"HTML_TIMETEXT3=3\r\nHTML_TIMETEXT4=4\r\nHTML_TIMETEXT5=5\r\nHTML_TIMETEXT6=6\r\n"
                             u"HTML_TIMETEXT7=7\r\nHTML_TIMETEXT8=8\r\nHTML_TIMETEXT9=9\r\nRepeat=daily\r\n\r\n"
                             u"[CLOSED_DAY]\r\nCOUNT=2\r\n\r\n"
                             u"[CLOSED_DAY_0]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=0\r\nCOMMENT=日曜\r\n\r\n"
                             u"[CLOSED_DAY_1]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=6\r\nCOMMENT=第2土曜\r\n"
                             u"WEEK_OF_MONTH=2\r\n\r\n"
                             u"[OPEN_DAY]\r\nCOUNT=1\r\n\r\n"
                             u"[OPEN_DAY_0]\r\nYEAR=2027\r\nMONTH=1\r\nDAY=23\r\nDAY_OF_WEEK=-1\r\nCOMMENT=臨時営業\r\n\r\n"_s;
    QCOMPARE(TTextCodec::Decode(ReadFile(path), TTextEncoding::Ansi), expected);
}

void TestZentickProject::repeatKey_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("daily");
    QTest::newRow("daily") << QByteArray("Repeat=daily") << true;
    QTest::newRow("key in any case, blanks around") << QByteArray("rePEAT = daily ") << true;
    QTest::newRow("absent") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("Repeat=") << false;
    QTest::newRow("other letter case") << QByteArray("Repeat=Daily") << false;
    QTest::newRow("another value") << QByteArray("Repeat=weekly") << false;
    QTest::newRow("more after it") << QByteArray("Repeat=daily,x") << false;
}

void TestZentickProject::repeatKey()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, daily);
    const TProgramFolderWithHolidays folder{QByteArray()};
    const QString path = m_dir.filePath(u"repeat.ztkprj"_s);
    WriteFile(path, "[PARAMETER]\r\n" + line +
                        "\r\n[closed_day]\r\ncount=1\r\n[Closed_Day_0]\r\nday_of_week=3\r\n"
                        "[OPEN_DAY]\r\nCOUNT=2\r\n[OPEN_DAY_0]\r\nYEAR=2027\r\nMONTH=1\r\nDAY=20\r\n");
    TZentickProject project;
    project.Load(path);
    QCOMPARE(project.RepeatDaily, daily);
    // Only a daily file's lists are read: a section missing inside the count is a Sunday.
    const THolidayList closedDays{TQuorvelHoliday(3, QString())};
    const THolidayList openDays{TQuorvelHoliday(quint16(2027), quint16(1), quint16(20), QString()),
                                TQuorvelHoliday(0, QString())};
    QCOMPARE(project.ClosedDays, daily ? closedDays : THolidayList());
    QCOMPARE(project.OpenDays, daily ? openDays : THolidayList());
}

void TestZentickProject::roundTripWithAndWithoutRepeat_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<THolidayList>("closedDays");
    QTest::addColumn<THolidayList>("openDays");
    QTest::newRow("no repeat, lists held but not written") << false << EveryKind() << EveryKind();
    QTest::newRow("daily, both lists empty") << true << THolidayList() << THolidayList();
    QTest::newRow("daily, every kind and a duplicate")
        << true << EveryKind() + THolidayList{TQuorvelHoliday(0, u"日曜"_s)}
        << THolidayList{TQuorvelHoliday(quint16(2027), quint16(1), quint16(23), u" 臨時営業 "_s)};
}

void TestZentickProject::roundTripWithAndWithoutRepeat()
{
    QFETCH(bool, daily);
    QFETCH(THolidayList, closedDays);
    QFETCH(THolidayList, openDays);
    const TProgramFolderWithHolidays folder{QByteArray()};
    const QString path = m_dir.filePath(u"trip.ztkprj"_s);
    const QString plainPath = m_dir.filePath(u"plain.ztkprj"_s);
    QFile::remove(path);
    QFile::remove(plainPath);

    TZentickProject saved = ProjectAt(QDate(2027, 1, 11), QTime(14, 0));
    saved.RepeatDaily = daily;
    saved.ClosedDays = closedDays;
    saved.OpenDays = openDays;
    saved.Save(path);
    TZentickProject loaded;
    loaded.Load(path);
    QCOMPARE(loaded.RepeatDaily, daily);
    if (daily) {
        // Comments are trimmed by the file, as in the calendar.
        for (TQuorvelHoliday &rule : openDays)
            rule.Comment = rule.Comment.trimmed();
        QCOMPARE(loaded.ClosedDays, closedDays);
        QCOMPARE(loaded.OpenDays, openDays);
        QCOMPARE(MakeScriptFromProject(loaded).MakeScriptCall(), MakeScriptFromProject(saved).MakeScriptCall());
    } else {
        // Byte for byte the file of a countdown that has no lists at all.
        TZentickProject plain = saved;
        plain.ClosedDays.clear();
        plain.OpenDays.clear();
        plain.Save(plainPath);
        QCOMPARE(ReadFile(path), ReadFile(plainPath));
        QVERIFY(!MakeScriptFromProject(loaded).MakeScriptCall().contains(u"repeat"_s));
    }

    // Opened and saved again, the file stays as it was (but for the blanks around a comment, which it cannot keep).
    saved.OpenDays = loaded.OpenDays;
    saved.Save(path);
    const QByteArray first = ReadFile(path);
    loaded.Save(path);
    QCOMPARE(ReadFile(path), first);
}

void TestZentickProject::switchingRepeatOffRestoresTheFile()
{
    const QString path = m_dir.filePath(u"switch.ztkprj"_s);
    WriteFile(path, "[MEMO]\r\nnote=keep\r\n[PARAMETER]\r\nID_DAY=d\r\n[CLOSED_DAY_7]\r\nYEAR=2027\r\n");
    TZentickProject project = ProjectAt(QDate(2027, 1, 11), QTime(14, 0));
    project.ClosedDays.clear();
    project.Save(path);
    const QByteArray withoutRepeat = ReadFile(path);

    project.RepeatDaily = true;
    project.ClosedDays = EveryKind();
    project.Save(path);
    QVERIFY(TIniDocument::FromFile(path).SectionExists(u"CLOSED_DAY_4"_s));

    // Fewer rules leave no stale sections behind.
    project.ClosedDays = {TQuorvelHoliday(6, QString())};
    project.Save(path);
    const TIniDocument shrunk = TIniDocument::FromFile(path);
    QCOMPARE(shrunk.ReadInteger(u"CLOSED_DAY"_s, u"COUNT"_s, -1), 1);
    QVERIFY(shrunk.SectionExists(u"CLOSED_DAY_0"_s));
    QVERIFY(!shrunk.SectionExists(u"CLOSED_DAY_1"_s));
    QCOMPARE(shrunk.ReadString(u"MEMO"_s, u"note"_s, QString()), u"keep"_s);

    // Off again: the file is the one it was before the repeat, other sections and all.
    project.RepeatDaily = false;
    project.Save(path);
    QCOMPARE(ReadFile(path), withoutRepeat);

    // A value this version does not know is no repeat, and is left as the file has it.
    WriteFile(path, "[PARAMETER]\r\nRepeat=weekly\r\n");
    project.Save(path);
    QCOMPARE(TIniDocument::FromFile(path).ReadString(u"PARAMETER"_s, u"Repeat"_s, QString()), u"weekly"_s);
}

void TestZentickProject::loadDailyFailureChangesNothing_data()
{
    QTest::addColumn<QByteArray>("lists");
    QTest::addColumn<QString>("error");
    QTest::newRow("an exception that is no date")
        << QByteArray("[CLOSED_DAY]\r\nCOUNT=1\r\n[OPEN_DAY]\r\nCOUNT=2\r\n[OPEN_DAY_1]\r\nYEAR=2027\r\nMONTH=2\r\n"
                      "DAY=30\r\n")
        << u"日付に変換できない値が渡されました"_s;
    QTest::newRow("a count past the limit")
        << QByteArray("[CLOSED_DAY]\r\nCOUNT=2000001\r\n")
        << u"定休日の件数が多すぎます（COUNT=2000001）。ファイルが壊れている可能性があります。"_s;
}

void TestZentickProject::loadDailyFailureChangesNothing()
{
    QFETCH(QByteArray, lists);
    QFETCH(QString, error);
    const QString path = m_dir.filePath(u"damaged.ztkprj"_s);
    WriteFile(path, "[PARAMETER]\r\nID_DAY=new\r\nRepeat=daily\r\n" + lists);
    TZentickProject project;
    project.IdDay = u"old"_s;
    project.ClosedDays = {TQuorvelHoliday(2, QString())};
    try {
        project.Load(path);
        QFAIL("no error");
    } catch (const EPelmoraError &raised) {
        QCOMPARE(raised.message(), error);
    }
    QCOMPARE(project.IdDay, u"old"_s);
    QCOMPARE(project.RepeatDaily, false);
    QCOMPARE(project.ClosedDays, THolidayList{TQuorvelHoliday(2, QString())});
    QCOMPARE(project.FileName, QString());
}

void TestZentickProject::closedTextAndShipDaysInTheFile()
{
    const TProgramFolderWithHolidays folder{QByteArray()};
    const QString path = m_dir.filePath(u"extras.ztkprj"_s);
    const QString plainPath = m_dir.filePath(u"extras-plain.ztkprj"_s);
    QFile::remove(path);
    QFile::remove(plainPath);
    TZentickProject project = ProjectAt(QDate(2027, 1, 11), QTime(14, 0));
    project.RepeatDaily = true;
    TQuorvelHoliday saturday(6, u"土曜"_s);
    saturday.Kind = TDayKind::Short;
    saturday.Until = QTime(12, 0);
    project.ClosedDays = {saturday, TQuorvelHoliday::NationalHolidays()};
    project.Save(plainPath);
    const QByteArray plain = ReadFile(plainPath);

    project.HtmlClosed = u"本日は休業日です。\r\n<span class=\"pelmora-ship\"></span>"_s;
    project.ShipDays = 2;
    project.Save(path);
    const QString text = TTextCodec::Decode(ReadFile(path), TTextEncoding::Ansi);
    QVERIFY2(text.contains(u"HTML_TIMETEXT9=9\r\nRepeat=daily\r\n"
                           u"HTML_CLOSED=本日は休業日です。,\"<span class=\"\"pelmora-ship\"\"></span>\"\r\n"
                           u"ShipDays=2\r\n\r\n[CLOSED_DAY]"_s),
             qPrintable(text));
    QVERIFY(text.contains(u"[CLOSED_DAY_0]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=6\r\nCOMMENT=土曜\r\n"
                          u"KIND=2\r\nTIME=12:00\r\n\r\n[CLOSED_DAY_1]\r\nNATIONAL=1\r\nCOMMENT=\r\n\r\n"_s));
    TZentickProject loaded;
    loaded.Load(path);
    QCOMPARE(loaded.HtmlClosed, project.HtmlClosed);
    QCOMPARE(loaded.ShipDays, 2);
    QCOMPARE(loaded.ClosedDays, project.ClosedDays);
    QCOMPARE(MakeScriptFromProject(loaded).MakeScriptCall(), MakeScriptFromProject(project).MakeScriptCall());
    loaded.Save(path);
    QCOMPARE(TTextCodec::Decode(ReadFile(path), TTextEncoding::Ansi), text);

    // A text added to a file that has the days comes before them.
    project.HtmlClosed.clear();
    project.Save(path);
    project.HtmlClosed = u"休"_s;
    project.Save(path);
    QVERIFY(TTextCodec::Decode(ReadFile(path), TTextEncoding::Ansi)
                .contains(u"Repeat=daily\r\nHTML_CLOSED=休\r\nShipDays=2\r\n"_s));

    // Emptied, the keys go: the file is the one that never had them.
    project.HtmlClosed.clear();
    project.ShipDays = 0;
    project.Save(path);
    QCOMPARE(ReadFile(path), plain);

    // A countdown that stops repeating writes neither.
    project.HtmlClosed = u"休"_s;
    project.ShipDays = 3;
    project.Save(path);
    project.RepeatDaily = false;
    project.Save(path);
    const TIniDocument single = TIniDocument::FromFile(path);
    QVERIFY(!single.Value(u"PARAMETER"_s, u"HTML_CLOSED"_s));
    QVERIFY(!single.Value(u"PARAMETER"_s, u"ShipDays"_s));
}

void TestZentickProject::closedTextAndShipDaysRead_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("closed");
    QTest::addColumn<int>("shipDays");
    QTest::newRow("none") << QByteArray("Repeat=daily") << QString() << 0;
    QTest::newRow("both") << QByteArray("Repeat=daily\r\nHTML_CLOSED=a,b\r\nShipDays=14") << u"a\r\nb"_s << 14;
    QTest::newRow("days above 14") << QByteArray("Repeat=daily\r\nShipDays=15") << QString() << 14;
    QTest::newRow("negative days") << QByteArray("Repeat=daily\r\nShipDays=-3") << QString() << 0;
    QTest::newRow("days not a number") << QByteArray("Repeat=daily\r\nShipDays=2days") << QString() << 0;
    QTest::newRow("only a daily countdown has them")
        << QByteArray("HTML_CLOSED=a\r\nShipDays=2") << QString() << 0;
}

void TestZentickProject::closedTextAndShipDaysRead()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, closed);
    QFETCH(int, shipDays);
    const TProgramFolderWithHolidays folder{QByteArray()};
    const QString path = m_dir.filePath(u"extras-read.ztkprj"_s);
    WriteFile(path, "[PARAMETER]\r\n" + keys + "\r\n");
    TZentickProject project;
    project.HtmlClosed = u"old"_s;
    project.ShipDays = 5;
    project.Load(path);
    QCOMPARE(project.HtmlClosed, closed);
    QCOMPARE(project.ShipDays, shipDays);
    QCOMPARE(project.Repeat().HtmlClosed, closed);
    QCOMPARE(project.Repeat().ShipDays, shipDays);
}

void TestZentickProject::nextCutOff_data()
{
    QTest::addColumn<TZentickRepeat>("repeat");
    QTest::addColumn<QDate>("firstDate");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("expected");

    const auto at = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    };
    const auto withKind = [](TQuorvelHoliday rule, TDayKind kind, const QTime &until = {}) {
        rule.Kind = kind;
        rule.Until = until;
        return rule;
    };
    // Sundays and the year's end closed, Saturdays until 12:00, 13 August without shipping and the Saturday after
    // it until 10:00; two exceptions.
    const auto date = [](int year, int month, int day) {
        return TQuorvelHoliday(quint16(year), quint16(month), quint16(day), QString());
    };
    const TZentickRepeat shop{
        true,
        {TQuorvelHoliday(0, u"日曜"_s), withKind(TQuorvelHoliday(6, u"土曜"_s), TDayKind::Short, QTime(12, 0)),
         withKind(date(2027, 8, 13), TDayKind::NoShip), withKind(date(2027, 8, 14), TDayKind::Short, QTime(10, 0)),
         TQuorvelHoliday(quint16(12), quint16(31), QString()), TQuorvelHoliday(quint16(1), quint16(1), QString())},
        {date(2027, 11, 14), date(2027, 11, 20)}};
    const QDate first(2027, 1, 1);

    QTest::newRow("Friday morning: today's") << shop << first << at(2027, 8, 6, 10, 0) << at(2027, 8, 6, 14, 0);
    QTest::newRow("at the cut-off: the next day's") << shop << first << at(2027, 8, 6, 14, 0) << at(2027, 8, 7, 12, 0);
    QTest::newRow("Saturday before noon") << shop << first << at(2027, 8, 7, 11, 59) << at(2027, 8, 7, 12, 0);
    QTest::newRow("Saturday afternoon: Sunday closed")
        << shop << first << at(2027, 8, 7, 12, 30) << at(2027, 8, 9, 14, 0);
    QTest::newRow("no shipping skipped, the dated short day's own time")
        << shop << first << at(2027, 8, 12, 15, 0) << at(2027, 8, 14, 10, 0);
    QTest::newRow("an exception opens a Sunday") << shop << first << at(2027, 11, 13, 13, 0) << at(2027, 11, 14, 14, 0);
    QTest::newRow("an exception makes a short Saturday a whole day")
        << shop << first << at(2027, 11, 20, 12, 30) << at(2027, 11, 20, 14, 0);
    QTest::newRow("the first date closed") << shop << first << at(2026, 12, 1, 9, 0) << at(2027, 1, 2, 12, 0);
    QTest::newRow("across the year's end") << shop << first << at(2027, 12, 30, 15, 0) << at(2028, 1, 3, 14, 0);
    // The time of the moment counts in Japan wall time, seconds included.
    QTest::newRow("a second after the cut-off")
        << shop << first << QDateTime(QDate(2027, 8, 6), QTime(14, 0, 1), Qt::UTC) << at(2027, 8, 7, 12, 0);

    TZentickRepeat everyDay{true, {}, {}};
    for (int dayOfWeek = 0; dayOfWeek < 7; ++dayOfWeek)
        everyDay.ClosedDays.append(withKind(TQuorvelHoliday(dayOfWeek, QString()), TDayKind::NoShip));
    QTest::newRow("nothing ships within 366 days") << everyDay << first << at(2027, 3, 1, 0, 0) << QDateTime();
    TZentickRepeat yearClosed{true, {}, {date(2028, 3, 1)}};
    yearClosed.ClosedDays = everyDay.ClosedDays;
    QTest::newRow("the 366th day after") << yearClosed << first << at(2027, 3, 1, 0, 0) << at(2028, 3, 1, 14, 0);
    QTest::newRow("the 367th day after is too late")
        << yearClosed << first << at(2027, 2, 28, 23, 0) << QDateTime();
    QTest::newRow("a first date far ahead") << TZentickRepeat{true, {}, {}} << QDate(2030, 5, 1)
                                            << at(2027, 3, 1, 0, 0) << at(2030, 5, 1, 14, 0);
}

void TestZentickProject::nextCutOff()
{
    QFETCH(TZentickRepeat, repeat);
    QFETCH(QDate, firstDate);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, expected);
    const QDateTime next = TZentickProject::NextCutOff(repeat, QTime(14, 0), firstDate, from);
    QCOMPARE(next, expected);
    if (expected.isValid())
        QCOMPARE(next.timeSpec(), Qt::UTC);
}


void TestZentickProject::pageOptionsInTheFile_data()
{
    QTest::addColumn<bool>("pageStyle");
    QTest::addColumn<bool>("serverClock");
    QTest::addColumn<bool>("daily");
    QTest::addColumn<QString>("tail"); // the end of PARAMETER
    QTest::newRow("page style") << true << false << false << u"HTML_TIMETEXT9=9\r\nPageStyle=1\r\n\r\n"_s;
    QTest::newRow("server clock") << false << true << false << u"HTML_TIMETEXT9=9\r\nServerClock=1\r\n\r\n"_s;
    QTest::newRow("both, after the daily keys")
        << true << true << true
        << u"Repeat=daily\r\nHTML_CLOSED=休\r\nShipDays=1\r\nPageStyle=1\r\nServerClock=1\r\n\r\n[CLOSED_DAY]"_s;
}

void TestZentickProject::pageOptionsInTheFile()
{
    QFETCH(bool, pageStyle);
    QFETCH(bool, serverClock);
    QFETCH(bool, daily);
    QFETCH(QString, tail);
    const TProgramFolderWithHolidays folder{QByteArray()};
    const QString path = m_dir.filePath(u"options.ztkprj"_s);
    QFile::remove(path);
    TZentickProject project = ProjectAt(QDate(2027, 1, 11), QTime(14, 0));
    const QString plainPath = m_dir.filePath(u"options-plain.ztkprj"_s);
    QFile::remove(plainPath);
    project.RepeatDaily = daily;
    project.HtmlClosed = u"休"_s;
    project.ShipDays = 1;
    project.Save(plainPath);
    project.PageStyle = pageStyle;
    project.ServerClock = serverClock;
    project.Save(path);
    const QString text = TTextCodec::Decode(ReadFile(path), TTextEncoding::Ansi);
    QVERIFY2(text.contains(tail), qPrintable(text));

    TZentickProject loaded;
    loaded.PageStyle = !pageStyle; // the file's value, not the new project's
    loaded.Load(path);
    QCOMPARE(loaded.PageStyle, pageStyle);
    QCOMPARE(loaded.ServerClock, serverClock);
    const TZentickScript script = MakeScriptFromProject(loaded);
    QCOMPARE(script.PageStyle, pageStyle);
    QCOMPARE(script.ServerClock, serverClock);
    loaded.Save(path);
    QCOMPARE(TTextCodec::Decode(ReadFile(path), TTextEncoding::Ansi), text);

    // Both off, the file is the one that never had them.
    loaded.PageStyle = false;
    loaded.ServerClock = false;
    loaded.Save(path);
    QCOMPARE(ReadFile(path), ReadFile(plainPath));
    loaded.Load(path);
    QVERIFY(!loaded.PageStyle);
    QVERIFY(!loaded.ServerClock);
}

void TestZentickProject::pageOptionsFollowNewKeys()
{
    const TProgramFolderWithHolidays folder{QByteArray()};
    const QString path = m_dir.filePath(u"grow.ztkprj"_s);
    QFile::remove(path);
    TZentickProject project = ProjectAt(QDate(2027, 1, 11), QTime(14, 0));
    project.ServerClock = true;
    project.Save(path);
    // Keys new to the file come before the options, and a page style set later before the clock.
    project.PageStyle = true;
    project.Save(path);
    project.RepeatDaily = true;
    project.ShipDays = 3;
    project.Save(path);
    const QString text = TTextCodec::Decode(ReadFile(path), TTextEncoding::Ansi);
    QVERIFY2(text.contains(u"HTML_TIMETEXT9=9\r\nRepeat=daily\r\nShipDays=3\r\nPageStyle=1\r\nServerClock=1\r\n\r\n"_s),
             qPrintable(text));
    // A hand-written value other than 0 counts as set; 0 as not.
    WriteFile(path, "[PARAMETER]\r\nPageStyle=2\r\nServerClock=0\r\n");
    TZentickProject loaded;
    loaded.Load(path);
    QVERIFY(loaded.PageStyle);
    QVERIFY(!loaded.ServerClock);
}

QTEST_GUILESS_MAIN(TestZentickProject)
#include "test_zentick_project.moc"
