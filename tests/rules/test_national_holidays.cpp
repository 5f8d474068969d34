#include "core/comma_text.h"
#include "core/pelmora_error.h"
#include "core/text_codec.h"
#include "rules/holiday_csv.h"
#include "rules/national_holidays.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The years the committed data/holidays.csv holds; the update_holidays_csv target writes the same range.
constexpr int CsvFirstYear = 2026;
constexpr int CsvLastYear = 2036;

// The text of the EGeneralError the call raises; empty when it raises none.
template <typename Call> QString GeneralErrorText(Call call)
{
    try {
        call();
    } catch (const EGeneralError &error) {
        return error.message();
    }
    return {};
}

QStringList Describe(const QList<TNationalHoliday> &holidays)
{
    QStringList lines;
    for (const TNationalHoliday &holiday : holidays)
        lines.append(holiday.date.toString(u"MM-dd "_s) + holiday.name);
    return lines;
}

// The Cabinet Office's list of national holidays and rest days since 1955 (内閣府「国民の祝日について」,
// syukujitsu.csv), years 1955 to 2020, names as it writes them.
QMap<int, QStringList> PublishedLists()
{
    QMap<int, QStringList> lists;
    QFile file(QStringLiteral(PELMORA_SOURCE_DIR "/tests/rules/data/published_holidays_1955_2020.csv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lists;
    file.readLine(); // the heading
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(u',');
        const QDate date = QDate::fromString(fields.value(0), u"yyyy/M/d"_s);
        if (date.isValid())
            lists[date.year()].append(date.toString(u"MM-dd "_s) + fields.value(1));
    }
    return lists;
}

// Our names in the list's words: it calls both kinds of rest day 休日 and shortens the ceremonies.
QString PublishedName(const QString &name, int year)
{
    static const QHash<QString, QString> names = {
        {u"振替休日"_s, u"休日"_s},
        {u"国民の休日"_s, u"休日"_s},
        {u"皇太子明仁親王の結婚の儀"_s, u"結婚の儀"_s},
        {u"皇太子徳仁親王の結婚の儀"_s, u"結婚の儀"_s},
        {u"昭和天皇の大喪の礼"_s, u"大喪の礼"_s},
        {u"天皇の即位の日"_s, u"休日（祝日扱い）"_s},
        {u"即位礼正殿の儀の行われる日"_s, u"休日（祝日扱い）"_s},
    };
    if (year == 2019 && name == u"体育の日"_s)
        return u"体育の日（スポーツの日）"_s;
    return names.value(name, name);
}

// The moment of an equinox after Meeus, Astronomical Algorithms (2nd ed.), chapter 27: the mean equinox of
// table 27.C (years 1000 to 3000) corrected by the 24 periodic terms of table 27.B. Its error is well under a
// minute; ΔT is taken as 65 s, within half a minute of the observed values from 1948 to today. Returns the day
// of the month in Japan time.
int AstronomicalEquinoxDay(int year, bool autumn)
{
    struct TTerm
    {
        double a, b, c;
    };
    static const TTerm terms[] = {
        {485, 324.96, 1934.136}, {203, 337.23, 32964.467}, {199, 342.08, 20.186},   {182, 27.85, 445267.112},
        {156, 73.14, 45036.886}, {136, 171.52, 22518.443}, {77, 222.54, 65928.934}, {74, 296.72, 3034.906},
        {70, 243.58, 9037.513},  {58, 119.81, 33718.147},  {52, 297.17, 150.678},   {50, 21.02, 2281.226},
        {45, 247.54, 29929.562}, {44, 325.15, 31555.956},  {29, 60.93, 4443.417},   {18, 155.12, 67555.328},
        {17, 288.79, 4562.452},  {16, 198.04, 62894.029},  {14, 199.76, 31436.921}, {12, 95.39, 14577.848},
        {12, 287.11, 31931.756}, {12, 320.81, 34777.259},  {9, 227.73, 1222.114},   {8, 15.45, 16859.074},
    };
    const double y = (year - 2000) / 1000.0;
    const double mean = autumn ? 2451810.21715 + 365242.01767 * y - 0.11575 * y * y + 0.00337 * y * y * y +
                                     0.00078 * y * y * y * y
                               : 2451623.80984 + 365242.37404 * y + 0.05169 * y * y - 0.00411 * y * y * y -
                                     0.00057 * y * y * y * y;
    const double t = (mean - 2451545.0) / 36525.0;
    const double degree = M_PI / 180.0;
    const double w = (35999.373 * t - 2.47) * degree;
    const double dl = 1 + 0.0334 * std::cos(w) + 0.0007 * std::cos(2 * w);
    double s = 0;
    for (const TTerm &term : terms)
        s += term.a * std::cos((term.b + term.c * t) * degree);
    const double julianDay = mean + 0.00001 * s / dl - 65.0 / 86400.0 + 9.0 / 24.0; // TT -> UT -> Japan time
    return QDate::fromJulianDay(qint64(std::floor(julianDay + 0.5))).day();
}

QByteArray ReadCommittedCsv()
{
    QFile file(QStringLiteral(PELMORA_SOURCE_DIR "/data/holidays.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

class TestNationalHolidays : public QObject
{
    Q_OBJECT

private slots:
    void publishedLists_data();
    void publishedLists();
    void publishedYears_data();
    void publishedYears();
    void equinoxesMatchAstronomy();
    void derivedHolidays_data();
    void derivedHolidays();
    void uncoveredYearsRaise();
    void yearRange();
    void missingHolidays_data();
    void missingHolidays();
    void committedFileHoldsItsYears();
    void csvText();
    void committedFileMatchesGenerator();
    void committedFileReadsBackAsTheHolidays();
    void badCallsWriteNothing_data();
    void badCallsWriteNothing();
};

void TestNationalHolidays::publishedLists_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("expected");
    const QMap<int, QStringList> lists = PublishedLists();
    QCOMPARE(lists.size(), 2020 - 1955 + 1);
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        QTest::addRow("%d", it.key()) << it.key() << it.value();
}

void TestNationalHolidays::publishedLists()
{
    QFETCH(int, year);
    QFETCH(QStringList, expected);
    QStringList computed;
    for (const TNationalHoliday &holiday : TNationalHolidays::NationalHolidays(year))
        computed.append(holiday.date.toString(u"MM-dd "_s) + PublishedName(holiday.name, year));
    QCOMPARE(computed, expected);
}

// The Cabinet Office's lists of the years the file above does not hold: 1948 from the law's start on 20 July,
// 2021 as the special law of that year for the Olympic Games moved it, and 2022 to 2026.
void TestNationalHolidays::publishedYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("1948, from 20 July") << 1948 << QStringList{u"09-23 秋分の日"_s, u"11-03 文化の日"_s,
                                                               u"11-23 勤労感謝の日"_s};
    QTest::newRow("2021, the Olympic moves, 山の日 on a Sunday")
        << 2021
        << QStringList{u"01-01 元日"_s,       u"01-11 成人の日"_s,    u"02-11 建国記念の日"_s, u"02-23 天皇誕生日"_s,
                       u"03-20 春分の日"_s,   u"04-29 昭和の日"_s,    u"05-03 憲法記念日"_s,   u"05-04 みどりの日"_s,
                       u"05-05 こどもの日"_s, u"07-22 海の日"_s,      u"07-23 スポーツの日"_s, u"08-08 山の日"_s,
                       u"08-09 振替休日"_s,   u"09-20 敬老の日"_s,    u"09-23 秋分の日"_s,     u"11-03 文化の日"_s,
                       u"11-23 勤労感謝の日"_s};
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

void TestNationalHolidays::publishedYears()
{
    QFETCH(int, year);
    QFETCH(QStringList, expected);
    const QList<TNationalHoliday> holidays = TNationalHolidays::NationalHolidays(year);
    QCOMPARE(Describe(holidays), expected);
    for (const TNationalHoliday &holiday : holidays)
        QCOMPARE(holiday.date.year(), year);
}

void TestNationalHolidays::equinoxesMatchAstronomy()
{
    for (int year = TNationalHolidays::FirstYear; year <= 2050; ++year) {
        QCOMPARE(TNationalHolidays::VernalEquinoxDay(year), AstronomicalEquinoxDay(year, false));
        QCOMPARE(TNationalHolidays::AutumnalEquinoxDay(year), AstronomicalEquinoxDay(year, true));
    }
}

// Rest days of later years, worked out by hand from the calendar and the rules.
void TestNationalHolidays::derivedHolidays_data()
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

void TestNationalHolidays::derivedHolidays()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QString name;
    for (const TNationalHoliday &holiday : TNationalHolidays::NationalHolidays(date.year())) {
        if (holiday.date == date)
            name = holiday.name;
    }
    QCOMPARE(name, expected);
}

// The texts reach the user as they are (the window's message box, the tool's standard error): Japanese.
void TestNationalHolidays::uncoveredYearsRaise()
{
    const auto uncovered = [](int year) {
        return u"%1年の祝日は求められません。祝日は1948年から2099年までの間で求められます。"_s.arg(year);
    };
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::NationalHolidays(1947); }), uncovered(1947));
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::NationalHolidays(2100); }), uncovered(2100));
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::MissingHolidays({}, 2099, 2100); }), uncovered(2100));
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::LastYearHeld({}, 1947); }), uncovered(1947));
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::VernalEquinoxDay(1947); }), uncovered(1947));
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::AutumnalEquinoxDay(2100); }), uncovered(2100));
    const QString reversed = u"最初の年 (2027年) が最後の年 (2026年) より後になっています。"_s;
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::NationalHolidays(2027, 2026); }), reversed);
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::MakeHolidaysCsv(2027, 2026); }), reversed);
    // Before 2022 the every-year rules of the file would close days that were no holidays then.
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::MakeHolidaysCsv(2021, 2026); }),
             u"2021年は2022年より前のため、毎年の祝日の規則が当てはまりません。"_s);
    QCOMPARE(GeneralErrorText([] { TNationalHolidays::MakeHolidaysCsv(2022, 2026); }), QString());
}

void TestNationalHolidays::yearRange()
{
    // Across the end of a year, in date order, the two years one after the other.
    const QList<TNationalHoliday> range = TNationalHolidays::NationalHolidays(2025, 2026);
    QCOMPARE(range, TNationalHolidays::NationalHolidays(2025) + TNationalHolidays::NationalHolidays(2026));
    QVERIFY(std::is_sorted(range.cbegin(), range.cend(),
                           [](const TNationalHoliday &a, const TNationalHoliday &b) { return a.date < b.date; }));
    QCOMPARE(TNationalHolidays::NationalHolidays(2099, 2099), TNationalHolidays::NationalHolidays(2099));
}

void TestNationalHolidays::missingHolidays_data()
{
    QTest::addColumn<THolidayList>("closedDays");
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("lastYear");
    QTest::addColumn<QStringList>("expected");

    const THolidayList weekends{TQuorvelHoliday(6, u"土曜日"_s), TQuorvelHoliday(0, u"日曜日"_s)};
    QStringList all2023;
    for (const TNationalHoliday &holiday : TNationalHolidays::NationalHolidays(2023))
        all2023.append(holiday.date.toString(Qt::ISODate) + u' ' + holiday.name);
    // A Sunday closed every week is still missing its holiday: the weekly rule carries no name.
    QTest::newRow("weekly rules hold nothing") << weekends << 2023 << 2023 << all2023;

    const THolidayList some{TQuorvelHoliday(quint16(1), quint16(1), u"正月"_s),
                            TQuorvelHoliday(quint16(2023), quint16(1), quint16(2), u"振替"_s),
                            TQuorvelHoliday(quint16(2024), quint16(1), quint16(8), u"成人"_s),
                            TQuorvelHoliday(quint16(2023), quint16(1), quint16(10), u"別の日"_s),
                            TQuorvelHoliday(quint16(5), quint16(4), QString())};
    QStringList expected = all2023.mid(2);
    expected.removeIf([](const QString &line) { return line.startsWith(u"2023-05-04"_s); });
    QStringList from2024;
    for (const TNationalHoliday &holiday : TNationalHolidays::NationalHolidays(2024)) {
        if (holiday.date != QDate(2024, 1, 1) && holiday.date != QDate(2024, 1, 8) && holiday.date != QDate(2024, 5, 4))
            from2024.append(holiday.date.toString(Qt::ISODate) + u' ' + holiday.name);
    }
    QCOMPARE(expected.first(), u"2023-01-09 成人の日"_s);
    QTest::newRow("every-year and dated rules, two years in order")
        << some << 2023 << 2024 << expected + from2024;

    // The national rule is computed every year, whatever its kind; it holds the holidays up to the last year.
    TQuorvelHoliday national = TQuorvelHoliday::NationalHolidays();
    national.Kind = TDayKind::NoShip;
    QTest::newRow("the national rule holds every holiday")
        << weekends + THolidayList{national} << 2023 << TNationalHolidays::LastYear << QStringList();
}

void TestNationalHolidays::missingHolidays()
{
    QFETCH(THolidayList, closedDays);
    QFETCH(int, firstYear);
    QFETCH(int, lastYear);
    QFETCH(QStringList, expected);
    QStringList missing;
    for (const TNationalHoliday &holiday : TNationalHolidays::MissingHolidays(closedDays, firstYear, lastYear))
        missing.append(holiday.date.toString(Qt::ISODate) + u' ' + holiday.name);
    QCOMPARE(missing, expected);
}

// What the status warning will rest on: the file every new project starts with runs out after its last year.
void TestNationalHolidays::committedFileHoldsItsYears()
{
    const THolidayList closedDays = LoadHolidaysCsv(QStringLiteral(PELMORA_SOURCE_DIR "/data/holidays.csv"));
    QVERIFY(TNationalHolidays::MissingHolidays(closedDays, CsvFirstYear, CsvLastYear).isEmpty());
    QCOMPARE(TNationalHolidays::LastYearHeld(closedDays, CsvFirstYear), CsvLastYear);
    QCOMPARE(TNationalHolidays::LastYearHeld(closedDays, CsvLastYear + 1), CsvLastYear);
    QCOMPARE(TNationalHolidays::MissingHolidays(closedDays, CsvLastYear + 1, CsvLastYear + 1).first().name,
             u"成人の日"_s);
    // Every holiday of the law as it stands, held for good: nothing runs out.
    THolidayList everyDay;
    for (const TNationalHoliday &holiday : TNationalHolidays::NationalHolidays(2022, TNationalHolidays::LastYear))
        everyDay.append(TQuorvelHoliday(quint16(holiday.date.year()), quint16(holiday.date.month()),
                                        quint16(holiday.date.day()), holiday.name));
    QCOMPARE(TNationalHolidays::LastYearHeld(everyDay, 2022), TNationalHolidays::LastYear);
    QCOMPARE(TNationalHolidays::LastYearHeld(everyDay, 2021), 2020);
    TQuorvelHoliday national = TQuorvelHoliday::NationalHolidays(u"祝日"_s);
    national.Kind = TDayKind::Short;
    national.Until = QTime(12, 0);
    QCOMPARE(TNationalHolidays::LastYearHeld(closedDays + THolidayList{national}, CsvLastYear + 1),
             TNationalHolidays::LastYear);
    QCOMPARE(TNationalHolidays::LastYearHeld({national}, TNationalHolidays::FirstYear), TNationalHolidays::LastYear);
}

void TestNationalHolidays::csvText()
{
    QCOMPARE(TNationalHolidays::MakeHolidaysCsv(2026, 2026),
             u",,,6,土曜日\r\n,,,0,日曜日\r\n"
             ",1,1,,元日\r\n,2,11,,建国記念の日\r\n,2,23,,天皇誕生日\r\n,4,29,,昭和の日\r\n,5,3,,憲法記念日\r\n"
             ",5,4,,みどりの日\r\n,5,5,,こどもの日\r\n,8,11,,山の日\r\n,11,3,,文化の日\r\n,11,23,,勤労感謝の日\r\n"
             "2026,1,12,,成人の日\r\n2026,3,20,,春分の日\r\n2026,5,6,,振替休日\r\n2026,7,20,,海の日\r\n"
             "2026,9,21,,敬老の日\r\n2026,9,22,,国民の休日\r\n2026,9,23,,秋分の日\r\n2026,10,12,,スポーツの日\r\n"_s);
}

void TestNationalHolidays::committedFileMatchesGenerator()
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
    QCOMPARE(text, TNationalHolidays::MakeHolidaysCsv(CsvFirstYear, CsvLastYear));
    QVERIFY(committed.endsWith("\r\n"));
    QCOMPARE(committed.count('\n'), committed.count("\r\n"));
    QCOMPARE(committed.count('\r'), committed.count("\r\n"));
    QVERIFY(committed.contains("\x90\x55\x91\xd6\x8b\x78\x93\xfa")); // 振替休日 in Shift_JIS
}

// Split as the closed-day import splits, the file gives back exactly the holidays of each year it covers.
void TestNationalHolidays::committedFileReadsBackAsTheHolidays()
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
        for (const TNationalHoliday &holiday : TNationalHolidays::NationalHolidays(year))
            expected.append(holiday.date.toString(Qt::ISODate) + u' ' + holiday.name);
    }
    dated.sort();
    expected.sort();
    QCOMPARE(dated, expected);
}

void TestNationalHolidays::badCallsWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments"); // "OUT" stands for a path in a temporary folder
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no arguments") << QStringList() << 2;
    QTest::newRow("no output") << QStringList{u"2026"_s, u"2036"_s} << 2;
    QTest::newRow("year not a number") << QStringList{u"x"_s, u"2036"_s, u"OUT"_s} << 2;
    QTest::newRow("first year after last") << QStringList{u"2030"_s, u"2026"_s, u"OUT"_s} << 2;
    QTest::newRow("year before the current law") << QStringList{u"2021"_s, u"2026"_s, u"OUT"_s} << 2;
    QTest::newRow("beyond the equinox formula") << QStringList{u"2026"_s, u"2100"_s, u"OUT"_s} << 2;
    QTest::newRow("folder missing") << QStringList{u"2026"_s, u"2026"_s, u"OUT/missing/holidays.csv"_s} << 1;
}

void TestNationalHolidays::badCallsWriteNothing()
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

QTEST_GUILESS_MAIN(TestNationalHolidays)
#include "test_national_holidays.moc"
