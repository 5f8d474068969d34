#include "comma_text.h"
#include "holiday_calendar.h"
#include "pelmora_error.h"
#include "text_codec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The years the committed data/holidays.csv holds; the update_holidays_csv target writes the same range.
constexpr int CsvFirstYear = 2026;
constexpr int CsvLastYear = 2036;

QStringList Describe(const QList<TNationalHoliday> &holidays)
{
    QStringList lines;
    for (const TNationalHoliday &holiday : holidays)
        lines.append(holiday.date.toString(u"MM-dd "_s) + holiday.name);
    return lines;
}

QByteArray ReadCommittedCsv()
{
    QFile file(QStringLiteral(PELMORA_SOURCE_DIR "/data/holidays.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

class TestHolidayCalendar : public QObject
{
    Q_OBJECT

private slots:
    void publishedYears_data();
    void publishedYears();
    void derivedHolidays_data();
    void derivedHolidays();
    void uncoveredYearsRaise();
    void csvText();
    void committedFileMatchesGenerator();
    void committedFileReadsBackAsTheHolidays();
    void badCallsWriteNothing_data();
    void badCallsWriteNothing();
};

// The lists the Cabinet Office published. 2019-2021 are left out: special laws moved holidays in those years.
void TestHolidayCalendar::publishedYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("2022, no substitute for a Saturday 元日")
        << 2022 << QStringList{u"01-01 元日"_s,        u"01-10 成人の日"_s,     u"02-11 建国記念の日"_s,
                               u"02-23 天皇誕生日"_s,  u"03-21 春分の日"_s,     u"04-29 昭和の日"_s,
                               u"05-03 憲法記念日"_s,  u"05-04 みどりの日"_s,   u"05-05 こどもの日"_s,
                               u"07-18 海の日"_s,      u"08-11 山の日"_s,       u"09-19 敬老の日"_s,
                               u"09-23 秋分の日"_s,    u"10-10 スポーツの日"_s, u"11-03 文化の日"_s,
                               u"11-23 勤労感謝の日"_s};
    QTest::newRow("2023, 元日 on a Sunday")
        << 2023
        << QStringList{u"01-01 元日"_s,        u"01-02 振替休日"_s,   u"01-09 成人の日"_s,     u"02-11 建国記念の日"_s,
                       u"02-23 天皇誕生日"_s,  u"03-21 春分の日"_s,   u"04-29 昭和の日"_s,     u"05-03 憲法記念日"_s,
                       u"05-04 みどりの日"_s,  u"05-05 こどもの日"_s, u"07-17 海の日"_s,       u"08-11 山の日"_s,
                       u"09-18 敬老の日"_s,    u"09-23 秋分の日"_s,   u"10-09 スポーツの日"_s, u"11-03 文化の日"_s,
                       u"11-23 勤労感謝の日"_s};
    QTest::newRow("2024, five Sunday holidays including 秋分の日")
        << 2024
        << QStringList{u"01-01 元日"_s,        u"01-08 成人の日"_s,     u"02-11 建国記念の日"_s, u"02-12 振替休日"_s,
                       u"02-23 天皇誕生日"_s,  u"03-20 春分の日"_s,     u"04-29 昭和の日"_s,     u"05-03 憲法記念日"_s,
                       u"05-04 みどりの日"_s,  u"05-05 こどもの日"_s,   u"05-06 振替休日"_s,     u"07-15 海の日"_s,
                       u"08-11 山の日"_s,      u"08-12 振替休日"_s,     u"09-16 敬老の日"_s,     u"09-22 秋分の日"_s,
                       u"09-23 振替休日"_s,    u"10-14 スポーツの日"_s, u"11-03 文化の日"_s,     u"11-04 振替休日"_s,
                       u"11-23 勤労感謝の日"_s};
    QTest::newRow("2025, みどりの日 on a Sunday skips こどもの日")
        << 2025
        << QStringList{u"01-01 元日"_s,       u"01-13 成人の日"_s,     u"02-11 建国記念の日"_s, u"02-23 天皇誕生日"_s,
                       u"02-24 振替休日"_s,   u"03-20 春分の日"_s,     u"04-29 昭和の日"_s,     u"05-03 憲法記念日"_s,
                       u"05-04 みどりの日"_s, u"05-05 こどもの日"_s,   u"05-06 振替休日"_s,     u"07-21 海の日"_s,
                       u"08-11 山の日"_s,     u"09-15 敬老の日"_s,     u"09-23 秋分の日"_s,     u"10-13 スポーツの日"_s,
                       u"11-03 文化の日"_s,   u"11-23 勤労感謝の日"_s, u"11-24 振替休日"_s};
    QTest::newRow("2026, 憲法記念日 on a Sunday and a 国民の休日")
        << 2026
        << QStringList{u"01-01 元日"_s,       u"01-12 成人の日"_s,    u"02-11 建国記念の日"_s, u"02-23 天皇誕生日"_s,
                       u"03-20 春分の日"_s,   u"04-29 昭和の日"_s,    u"05-03 憲法記念日"_s,   u"05-04 みどりの日"_s,
                       u"05-05 こどもの日"_s, u"05-06 振替休日"_s,    u"07-20 海の日"_s,       u"08-11 山の日"_s,
                       u"09-21 敬老の日"_s,   u"09-22 国民の休日"_s,  u"09-23 秋分の日"_s,     u"10-12 スポーツの日"_s,
                       u"11-03 文化の日"_s,   u"11-23 勤労感謝の日"_s};
}

void TestHolidayCalendar::publishedYears()
{
    QFETCH(int, year);
    QFETCH(QStringList, expected);
    const QList<TNationalHoliday> holidays = THolidayCalendar::NationalHolidays(year);
    QCOMPARE(Describe(holidays), expected);
    for (const TNationalHoliday &holiday : holidays)
        QCOMPARE(holiday.date.year(), year);
}

// Rest days of later years, worked out by hand from the calendar and the rules.
void TestHolidayCalendar::derivedHolidays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("春分の日 on a Sunday") << QDate(2027, 3, 22) << u"振替休日"_s;
    QTest::newRow("Tuesday between 敬老の日 and 秋分の日 on the 22nd") << QDate(2032, 9, 21) << u"国民の休日"_s;
    QTest::newRow("建国記念の日 on a Sunday") << QDate(2029, 2, 12) << u"振替休日"_s;
    QTest::newRow("勤労感謝の日 on a Sunday") << QDate(2036, 11, 24) << u"振替休日"_s;
    QTest::newRow("Saturday 天皇誕生日 gives no rest day") << QDate(2036, 2, 24) << QString();
    QTest::newRow("秋分の日 on the 23rd, a Thursday, leaves the 22nd") << QDate(2027, 9, 22) << QString();
}

void TestHolidayCalendar::derivedHolidays()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QString name;
    for (const TNationalHoliday &holiday : THolidayCalendar::NationalHolidays(date.year())) {
        if (holiday.date == date)
            name = holiday.name;
    }
    QCOMPARE(name, expected);
}

void TestHolidayCalendar::uncoveredYearsRaise()
{
    QVERIFY_THROWS_EXCEPTION(EGeneralError, THolidayCalendar::NationalHolidays(2021));
    QVERIFY_THROWS_EXCEPTION(EGeneralError, THolidayCalendar::NationalHolidays(2100));
    QVERIFY_THROWS_EXCEPTION(EGeneralError, THolidayCalendar::MakeHolidaysCsv(2027, 2026));
    QVERIFY_THROWS_EXCEPTION(EGeneralError, THolidayCalendar::VernalEquinoxDay(1979));
}

void TestHolidayCalendar::csvText()
{
    QCOMPARE(THolidayCalendar::MakeHolidaysCsv(2026, 2026),
             u",,,6,土曜日\r\n,,,0,日曜日\r\n"
             ",1,1,,元日\r\n,2,11,,建国記念の日\r\n,2,23,,天皇誕生日\r\n,4,29,,昭和の日\r\n,5,3,,憲法記念日\r\n"
             ",5,4,,みどりの日\r\n,5,5,,こどもの日\r\n,8,11,,山の日\r\n,11,3,,文化の日\r\n,11,23,,勤労感謝の日\r\n"
             "2026,1,12,,成人の日\r\n2026,3,20,,春分の日\r\n2026,5,6,,振替休日\r\n2026,7,20,,海の日\r\n"
             "2026,9,21,,敬老の日\r\n2026,9,22,,国民の休日\r\n2026,9,23,,秋分の日\r\n2026,10,12,,スポーツの日\r\n"_s);
}

void TestHolidayCalendar::committedFileMatchesGenerator()
{
    const QByteArray committed = ReadCommittedCsv();
    QVERIFY(!committed.isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(u"holidays.csv"_s);
    QProcess process;
    process.start(QStringLiteral(MAKE_HOLIDAYS_CSV),
                  {QString::number(CsvFirstYear), QString::number(CsvLastYear), output});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), committed);

    // Shift_JIS without a mark, every line ending in CR LF.
    QVERIFY(!committed.startsWith("\xef\xbb\xbf"));
    const QString text = TTextCodec::Decode(committed, TTextEncoding::Ansi);
    QCOMPARE(TTextCodec::Encode(text, TTextEncoding::Ansi), committed);
    QCOMPARE(text, THolidayCalendar::MakeHolidaysCsv(CsvFirstYear, CsvLastYear));
    QVERIFY(committed.endsWith("\r\n"));
    QCOMPARE(committed.count('\n'), committed.count("\r\n"));
    QCOMPARE(committed.count('\r'), committed.count("\r\n"));
    QVERIFY(committed.contains("\x90\x55\x91\xd6\x8b\x78\x93\xfa")); // 振替休日 in Shift_JIS
}

// Split as the closed-day import splits, the file gives back exactly the holidays of each year it covers.
void TestHolidayCalendar::committedFileReadsBackAsTheHolidays()
{
    const QString text = TTextCodec::Decode(ReadCommittedCsv(), TTextEncoding::Ansi);
    const QStringList lines = text.split(u"\r\n"_s, Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());

    QStringList weekly;
    QList<std::tuple<int, int, QString>> everyYear;
    QStringList dated;
    for (const QString &line : lines) {
        const QStringList fields = TCommaText::Decode(line);
        QCOMPARE(fields.size(), 5);
        if (fields.at(0).isEmpty() && fields.at(1).isEmpty()) {
            weekly.append(fields.at(3) + u' ' + fields.at(4));
        } else if (fields.at(0).isEmpty()) {
            everyYear.append({fields.at(1).toInt(), fields.at(2).toInt(), fields.at(4)});
        } else {
            const QDate date(fields.at(0).toInt(), fields.at(1).toInt(), fields.at(2).toInt());
            QVERIFY2(date.isValid(), qPrintable(line));
            dated.append(date.toString(Qt::ISODate) + u' ' + fields.at(4));
        }
    }
    QCOMPARE(weekly, (QStringList{u"6 土曜日"_s, u"0 日曜日"_s}));
    QCOMPARE(everyYear.size(), 10);

    QStringList expected;
    for (int year = CsvFirstYear; year <= CsvLastYear; ++year) {
        for (const auto &[month, day, name] : everyYear)
            dated.append(QDate(year, month, day).toString(Qt::ISODate) + u' ' + name);
        for (const TNationalHoliday &holiday : THolidayCalendar::NationalHolidays(year))
            expected.append(holiday.date.toString(Qt::ISODate) + u' ' + holiday.name);
    }
    dated.sort();
    expected.sort();
    QCOMPARE(dated, expected);
}

void TestHolidayCalendar::badCallsWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments"); // "OUT" stands for a path in a temporary folder
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no arguments") << QStringList() << 2;
    QTest::newRow("no output") << QStringList{u"2026"_s, u"2036"_s} << 2;
    QTest::newRow("year not a number") << QStringList{u"x"_s, u"2036"_s, u"OUT"_s} << 2;
    QTest::newRow("first year after last") << QStringList{u"2030"_s, u"2026"_s, u"OUT"_s} << 2;
    QTest::newRow("special-law year") << QStringList{u"2021"_s, u"2026"_s, u"OUT"_s} << 2;
    QTest::newRow("beyond the equinox formula") << QStringList{u"2026"_s, u"2100"_s, u"OUT"_s} << 2;
    QTest::newRow("folder missing") << QStringList{u"2026"_s, u"2026"_s, u"OUT/missing/holidays.csv"_s} << 1;
}

void TestHolidayCalendar::badCallsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (QString &argument : arguments)
        argument.replace(u"OUT"_s, dir.filePath(u"out.csv"_s));

    QProcess process;
    process.start(QStringLiteral(MAKE_HOLIDAYS_CSV), arguments);
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY(!process.readAllStandardError().isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestHolidayCalendar)
#include "test_holiday_calendar.moc"
