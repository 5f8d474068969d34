#include "core/japan_time.h"
#include "core/pelmora_error.h"
#include "core/program_folder.h"
#include "quorvel_project.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TQuorvelLayout)

class TestQuorvelProject : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newProjectReadsDefaultClosedDays();
    void shippedDefaultsHoldThisYearsHolidays();
    void newProjectWithoutDefaultFileRaises();
    void newProjectWithInvalidDefaultDateRaises();

    void saveWritesExactFile();
    void saveDiscardsOldContentAndKeepsEncoding_data();
    void saveDiscardsOldContentAndKeepsEncoding();
    void unencodableCommentSurvivesAsUtf8();
    void saveLoadRoundTrip();
    void saveFailureKeepsFileName();
    void everyMonthRoundTrip_data();
    void everyMonthRoundTrip();

    void load_data();
    void load();
    void loadMissingFileGivesEmptyProject();
    void invalidDateStopsLoad();
    void hostileCountRaises_data();
    void hostileCountRaises();
    void countAtTheLimitReadsEveryRule();

    void layoutSection_data();
    void layoutSection();
    void layoutRead_data();
    void layoutRead();
    void scriptFromProject();
    void checkTagIds_data();
    void checkTagIds();

private:
    QString WriteFile(const QString &name, const QByteArray &bytes);
    QByteArray ReadFile(const QString &name);

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const QString Defaults = u"prevmonth|nextmonth|presentmonth|year|month|days|160px|←|→|■"_s;

// 毎週土曜日 with the comment 定休日, in Windows-31J.
const QByteArray DefaultCsv("-1,-1,-1,6,\x92\xe8\x8b\x78\x93\xfa\r\n");

QByteArray Utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

QString Describe(const THolidayList &list)
{
    QStringList lines;
    for (const TQuorvelHoliday &holiday : list)
        lines.append(holiday.GetDisplayText() + u'|' + holiday.Comment);
    return lines.join(u'\n');
}

QString Texts(const TQuorvelProject &project)
{
    return QStringList{project.TagIdPrevMonth,   project.TagIdNextMonth, project.TagIdPresentMonth,
                       project.TagIdYear,        project.TagIdMonth,     project.TagIdDays,
                       project.CssCalendarWidth, project.TextPrevMonth,  project.TextNextMonth,
                       project.TextPresentMonth}
        .join(u'|');
}

void CompareProjects(const TQuorvelProject &actual, const TQuorvelProject &expected)
{
    QCOMPARE(Describe(actual.Holidays), Describe(expected.Holidays));
    QCOMPARE(actual.Holidays, expected.Holidays);
    QCOMPARE(actual.ExceptionalHolidays, expected.ExceptionalHolidays);
    QCOMPARE(Texts(actual), Texts(expected));
}

} // namespace

void TestQuorvelProject::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(u"program/data"_s));
    WriteFile(u"program/data/holidays.csv"_s, DefaultCsv);
    TProgramFolder::SetPathForTesting(m_dir->filePath(u"program"_s));
}

void TestQuorvelProject::cleanup()
{
    TProgramFolder::SetPathForTesting(QString());
    m_dir.reset();
}

QString TestQuorvelProject::WriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

QByteArray TestQuorvelProject::ReadFile(const QString &name)
{
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void TestQuorvelProject::newProjectReadsDefaultClosedDays()
{
    WriteFile(u"program/data/holidays.csv"_s, QByteArray(",,,0,a\r\n2011,1,1,,b\r\n,,,9"));
    const TQuorvelProject project;
    QCOMPARE(Describe(project.Holidays), u"毎週日曜日|a\n2011年01月01日|b"_s);
    QVERIFY(project.ExceptionalHolidays.isEmpty());
    QCOMPARE(Texts(project), Defaults);
    QVERIFY(project.FileName.isEmpty());
}

void TestQuorvelProject::shippedDefaultsHoldThisYearsHolidays()
{
    // The file that ships beside the program, against the published list of 2026.
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_SOURCE_DIR));
    const TQuorvelProject project;
    auto isClosed = [&](const QDate &date) {
        for (const TQuorvelHoliday &rule : project.Holidays) {
            if ((rule.Year == date.year() && rule.Month == date.month() && rule.Day == date.day())
                || (rule.Year == -1 && rule.Month == date.month() && rule.Day == date.day())
                || (rule.Month == -1 && rule.DayOfWeek == date.dayOfWeek() % 7))
                return true;
        }
        return false;
    };
    const QList<QDate> published2026{
        {2026, 1, 1},  {2026, 1, 12}, {2026, 2, 11}, {2026, 2, 23}, {2026, 3, 20},  {2026, 4, 29},
        {2026, 5, 3},  {2026, 5, 4},  {2026, 5, 5},  {2026, 5, 6},  {2026, 7, 20},  {2026, 8, 11},
        {2026, 9, 21}, {2026, 9, 22}, {2026, 9, 23}, {2026, 10, 12}, {2026, 11, 3}, {2026, 11, 23}};
    int closedWeekdays = 0;
    for (QDate date(2026, 1, 1); date.year() == 2026; date = date.addDays(1)) {
        const bool weekend = date.dayOfWeek() >= 6;
        QCOMPARE(isClosed(date), weekend || published2026.contains(date));
        if (!weekend && isClosed(date))
            ++closedWeekdays;
    }
    QCOMPARE(closedWeekdays, 17); // 3 May falls on a Sunday in 2026
    // A project started today holds this year's moving holidays too (the file must be renewed in time).
    const int thisYear = JapanToday().year();
    QVERIFY2(std::any_of(project.Holidays.cbegin(), project.Holidays.cend(),
                         [&](const TQuorvelHoliday &rule) { return rule.Year == thisYear; }),
             "data/holidays.csv has no dates for this year: run the update_holidays_csv target");
}

void TestQuorvelProject::newProjectWithoutDefaultFileRaises()
{
    QVERIFY(QFile::remove(m_dir->filePath(u"program/data/holidays.csv"_s)));
    try {
        TQuorvelProject project;
        QFAIL("no file-open error");
    } catch (const EFileOpenError &error) {
        QVERIFY2(error.message().startsWith(u"ファイル "_s + m_dir->filePath(u"program/data/holidays.csv"_s) +
                                            u" は開けません。 "_s),
                 qPrintable(error.message()));
    }
}

void TestQuorvelProject::newProjectWithInvalidDefaultDateRaises()
{
    WriteFile(u"program/data/holidays.csv"_s, QByteArray(",,,0\r\n2011,2,29\r\n"));
    QVERIFY_THROWS_EXCEPTION(EDateConversionError, TQuorvelProject());
}

void TestQuorvelProject::saveWritesExactFile()
{
    TQuorvelProject project;
    const QString path = m_dir->filePath(u"new.qvl"_s);
    project.Save(path);
    QCOMPARE(project.FileName, path);
    // Windows-31J, CR LF everywhere, an empty line after every section.
    const QByteArray expected = "[HOLIDAY]\r\nCOUNT=1\r\n\r\n"
                                "[HOLIDAY_0]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=6\r\n"
                                "COMMENT=\x92\xe8\x8b\x78\x93\xfa\r\n\r\n"
                                "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=0\r\n\r\n"
                                "[TAG_ID]\r\nTagIdPrevMonth=prevmonth\r\nTagIdNextMonth=nextmonth\r\n"
                                "TagIdPresentMonth=presentmonth\r\nTagIdYear=year\r\nTagIdMonth=month\r\n"
                                "TagIdDays=days\r\n\r\n"
                                "[CSS]\r\nCssCalendarWidth=160px\r\n\r\n"
                                "[TEXT]\r\nTextPrevMonth=\x81\xa9\r\nTextNextMonth=\x81\xa8\r\n"
                                "TextPresentMonth=\x81\xa1\r\n\r\n"
                                // A new project has the page for today's browsers.
                                "[LAYOUT]\r\nPageStyle=1\r\n\r\n";
    QCOMPARE(ReadFile(u"new.qvl"_s), expected);
}

void TestQuorvelProject::saveDiscardsOldContentAndKeepsEncoding_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("codec");
    QTest::newRow("ANSI") << QByteArray("[OLD]\r\nKEY=\x93\xfa\r\n[HOLIDAY_5]\r\nYEAR=2011\r\n") << QByteArray()
                          << u"windows-31j"_s;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf[OLD]\nKEY=1\n") << QByteArray("\xef\xbb\xbf")
                                     << u"UTF-8"_s;
    QTest::newRow("UTF-16LE") << QByteArray("\xff\xfe[\0O\0L\0D\0]\0", 12) << QByteArray("\xff\xfe") << u"UTF-16LE"_s;
    QTest::newRow("UTF-16BE") << QByteArray("\xfe\xff\0[\0O\0L\0D\0]", 12) << QByteArray("\xfe\xff") << u"UTF-16BE"_s;
}

void TestQuorvelProject::saveDiscardsOldContentAndKeepsEncoding()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, mark);
    QFETCH(QString, codec);
    const QString path = WriteFile(u"old.qvl"_s, old);

    TQuorvelProject project;
    project.Save(path);

    const QByteArray bytes = ReadFile(u"old.qvl"_s);
    QVERIFY(bytes.startsWith(mark));
    QStringDecoder decoder(codec.toLatin1().constData());
    const QString text = decoder.decode(QByteArrayView(bytes).sliced(mark.size()));
    QVERIFY(!decoder.hasError());
    QVERIFY(text.startsWith(u"[HOLIDAY]\r\nCOUNT=1\r\n"_s));
    QVERIFY(text.contains(u"COMMENT=定休日\r\n"_s));
    QVERIFY(text.endsWith(u"TextPresentMonth=■\r\n\r\n[LAYOUT]\r\nPageStyle=1\r\n\r\n"_s));
    QVERIFY(!text.contains(u"OLD"_s));
    QVERIFY(!text.contains(u"HOLIDAY_5"_s));

    TQuorvelProject reread;
    reread.Load(path);
    CompareProjects(reread, project);
}

void TestQuorvelProject::unencodableCommentSurvivesAsUtf8()
{
    TQuorvelProject project;
    project.ExceptionalHolidays.append(TQuorvelHoliday(2011, 1, 9, u"Café 🎌"_s));
    const QString path = m_dir->filePath(u"wide.qvl"_s);
    project.Save(path);
    QVERIFY(ReadFile(u"wide.qvl"_s).startsWith("\xef\xbb\xbf[HOLIDAY]\r\n"));

    TQuorvelProject reread;
    reread.Load(path);
    QCOMPARE(reread.ExceptionalHolidays.size(), 1);
    QCOMPARE(reread.ExceptionalHolidays.at(0).Comment, u"Café 🎌"_s);
    CompareProjects(reread, project);
}

void TestQuorvelProject::saveLoadRoundTrip()
{
    TQuorvelProject project;
    project.Holidays = {TQuorvelHoliday(0, u"日曜"_s), TQuorvelHoliday(1, 1, u"  元日  "_s),
                        TQuorvelHoliday(2011, 5, 3, QString()), TQuorvelHoliday(0, u"日曜"_s)};
    project.ExceptionalHolidays = {TQuorvelHoliday(2011, 1, 9, u"a=b;c"_s), TQuorvelHoliday(2, 29, u"[x]"_s)};
    project.TagIdPrevMonth = u"p"_s;
    project.TagIdNextMonth = u"n"_s;
    project.TagIdPresentMonth = u"c"_s;
    project.TagIdYear = u"y"_s;
    project.TagIdMonth = u"m"_s;
    project.TagIdDays = QString(); // present and empty reads back empty, not as the default
    project.CssCalendarWidth = u"50%"_s;
    project.TextPrevMonth = u"<b>前</b>"_s;
    project.TextNextMonth = u"%1"_s;
    project.TextPresentMonth = u"今月"_s;
    const QString path = m_dir->filePath(u"round.qvl"_s);
    project.Save(path);

    TQuorvelProject reread;
    reread.Load(path);
    QCOMPARE(reread.FileName, path);
    // Values are trimmed when read, so the spaces around the comment are gone.
    project.Holidays[1].Comment = u"元日"_s;
    CompareProjects(reread, project);
}

void TestQuorvelProject::everyMonthRoundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("holidays");   // display texts after loading
    QTest::addColumn<QString>("exceptions");
    QTest::addColumn<QByteArray>("saved");   // empty: the file itself, byte for byte

    const QByteArray tail = "[TAG_ID]\r\nTagIdPrevMonth=prevmonth\r\nTagIdNextMonth=nextmonth\r\n"
                            "TagIdPresentMonth=presentmonth\r\nTagIdYear=year\r\nTagIdMonth=month\r\n"
                            "TagIdDays=days\r\n\r\n[CSS]\r\nCssCalendarWidth=160px\r\n\r\n"
                            "[TEXT]\r\nTextPrevMonth=\x81\xa9\r\nTextNextMonth=\x81\xa8\r\nTextPresentMonth=\x81\xa1\r\n\r\n";
    QTest::newRow("both lists, the key after the comment")
        << "[HOLIDAY]\r\nCOUNT=2\r\n\r\n"
           "[HOLIDAY_0]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=6\r\nCOMMENT=a\r\nWEEK_OF_MONTH=2\r\n\r\n"
           "[HOLIDAY_1]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=6\r\nCOMMENT=b\r\n\r\n"
           "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=1\r\n\r\n"
           "[EXCEPTIONAL_HOLIDAY_0]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=5\r\nCOMMENT=\r\n"
           "WEEK_OF_MONTH=5\r\n\r\n" +
               tail
        << u"毎月第2土曜日|a\n毎週土曜日|b"_s << u"毎月最終金曜日|"_s << QByteArray();
    QTest::newRow("without the key, as earlier versions wrote it")
        << "[HOLIDAY]\r\nCOUNT=1\r\n\r\n"
           "[HOLIDAY_0]\r\nYEAR=2011\r\nMONTH=5\r\nDAY=3\r\nDAY_OF_WEEK=-1\r\nCOMMENT=c\r\n\r\n"
           "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=1\r\n\r\n"
           "[EXCEPTIONAL_HOLIDAY_0]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=0\r\nCOMMENT=\r\n\r\n" +
               tail
        << u"2011年05月03日|c"_s << u"毎週日曜日|"_s << QByteArray();
    const QByteArray weekly = "[HOLIDAY]\r\nCOUNT=1\r\n\r\n"
                              "[HOLIDAY_0]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=3\r\nCOMMENT=\r\n\r\n"
                              "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=0\r\n\r\n" +
                              tail;
    QTest::newRow("a week out of range is dropped on save")
        << "[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=3\r\nWEEK_OF_MONTH=6\r\n" + tail
        << u"毎週水曜日|"_s << QString() << weekly;
    QTest::newRow("a week beside a date is dropped on save")
        << "[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nYEAR=2011\r\nMONTH=5\r\nDAY=3\r\nWEEK_OF_MONTH=1\r\n" + tail
        << u"2011年05月03日|"_s << QString()
        << "[HOLIDAY]\r\nCOUNT=1\r\n\r\n"
           "[HOLIDAY_0]\r\nYEAR=2011\r\nMONTH=5\r\nDAY=3\r\nDAY_OF_WEEK=-1\r\nCOMMENT=\r\n\r\n"
           "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=0\r\n\r\n" +
               tail;
}

void TestQuorvelProject::everyMonthRoundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, holidays);
    QFETCH(QString, exceptions);
    QFETCH(QByteArray, saved);
    TQuorvelProject project;
    project.Load(WriteFile(u"monthly.qvl"_s, file));
    QCOMPARE(Describe(project.Holidays), holidays);
    QCOMPARE(Describe(project.ExceptionalHolidays), exceptions);

    project.Save(m_dir->filePath(u"again.qvl"_s));
    QCOMPARE(ReadFile(u"again.qvl"_s), saved.isEmpty() ? file : saved);
    TQuorvelProject reread;
    reread.Load(m_dir->filePath(u"again.qvl"_s));
    CompareProjects(reread, project);
}

void TestQuorvelProject::saveFailureKeepsFileName()
{
    TQuorvelProject project;
    project.FileName = u"before.qvl"_s;
    QVERIFY_THROWS_EXCEPTION(EFileCreateError, project.Save(m_dir->filePath(u"no/such/folder/x.qvl"_s)));
    QCOMPARE(project.FileName, u"before.qvl"_s);
}

void TestQuorvelProject::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("holidays");
    QTest::addColumn<QString>("exceptions");
    QTest::addColumn<QString>("texts");

    QTest::newRow("empty file") << QByteArray() << QString() << QString() << Defaults;
    QTest::newRow("COUNT beyond the sections present")
        << QByteArray("[HOLIDAY]\r\nCOUNT=2\r\n[HOLIDAY_0]\r\nYEAR=2011\r\nMONTH=1\r\nDAY=1\r\nCOMMENT=a\r\n")
        << u"2011年01月01日|a\n毎週日曜日|"_s << QString() << Defaults;
    QTest::newRow("COUNT past the sections present, the last one in lower case")
        << QByteArray("[HOLIDAY]\nCOUNT=4\n[holiday_2]\nDAY_OF_WEEK=4\n[HOLIDAY_03]\nDAY_OF_WEEK=5\n[HOLIDAY_4]\n"
                      "DAY_OF_WEEK=6\n")
        << u"毎週日曜日|\n毎週日曜日|\n毎週木曜日|\n毎週日曜日|"_s << QString() << Defaults;
    QTest::newRow("COUNT below the sections present")
        << QByteArray("[HOLIDAY]\nCOUNT=1\n[HOLIDAY_0]\nDAY_OF_WEEK=3\n[HOLIDAY_1]\nDAY_OF_WEEK=4\n")
        << u"毎週水曜日|"_s << QString() << Defaults;
    QTest::newRow("negative and non-numeric counts read nothing")
        << QByteArray("[HOLIDAY]\nCOUNT=-3\n[HOLIDAY_0]\nDAY_OF_WEEK=3\n[EXCEPTIONAL_HOLIDAY]\nCOUNT=two\n"
                      "[EXCEPTIONAL_HOLIDAY_0]\nDAY_OF_WEEK=3\n")
        << QString() << QString() << Defaults;
    QTest::newRow("lower-case names, spaces around =")
        << QByteArray("[tag_id]\r\ntagidyear = y \r\n[exceptional_holiday]\r\ncount = 1\r\n"
                      "[Exceptional_Holiday_0]\r\n year = 2011 \r\n month=1\r\nday=9\r\ncomment= c d \r\n")
        << QString() << u"2011年01月09日|c d"_s << u"prevmonth|nextmonth|presentmonth|y|month|days|160px|←|→|■"_s;
    QTest::newRow("present empty value is empty, missing is default")
        << QByteArray("[TAG_ID]\nTagIdDays=\n[TEXT]\nTextNextMonth=\n") << QString() << QString()
        << u"prevmonth|nextmonth|presentmonth|year|month||160px|←||■"_s;
    QTest::newRow("first of duplicate keys and sections counts")
        << QByteArray("[TAG_ID]\nTagIdYear=a\nTAGIDYEAR=b\n[CSS]\nCssCalendarWidth=1px\n[css]\n"
                      "CssCalendarWidth=2px\n")
        << QString() << QString() << u"prevmonth|nextmonth|presentmonth|a|month|days|1px|←|→|■"_s;
    QTest::newRow("comments and lines before the first section")
        << QByteArray("TagIdYear=z\n; [TAG_ID]\n[TAG_ID]\n;TagIdYear=x\n  ; TagIdMonth=x\nTagIdMonth=mm\n") << QString()
        << QString() << u"prevmonth|nextmonth|presentmonth|year|mm|days|160px|←|→|■"_s;
    QTest::newRow("CR line ends") << QByteArray("[HOLIDAY]\rCOUNT=1\r[HOLIDAY_0]\rDAY_OF_WEEK=5\r[CSS]\r"
                                                "CssCalendarWidth=9em")
                                  << u"毎週金曜日|"_s << QString()
                                  << u"prevmonth|nextmonth|presentmonth|year|month|days|9em|←|→|■"_s;
    QTest::newRow("LF line ends") << QByteArray("[HOLIDAY]\nCOUNT=1\n[HOLIDAY_0]\nDAY_OF_WEEK=5\n") << u"毎週金曜日|"_s
                                  << QString() << Defaults;
    QTest::newRow("Shift_JIS bytes") << QByteArray("[TEXT]\r\nTextPrevMonth=\x91\x4f\r\n[HOLIDAY]\r\nCOUNT=1\r\n"
                                                   "[HOLIDAY_0]\r\nDAY_OF_WEEK=0\r\nCOMMENT=\x93\xfa\x97\x6a\r\n")
                                     << u"毎週日曜日|日曜"_s << QString()
                                     << u"prevmonth|nextmonth|presentmonth|year|month|days|160px|前|→|■"_s;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf[TEXT]\nTextPrevMonth=\xe5\x89\x8d\n") << QString()
                                     << QString() << u"prevmonth|nextmonth|presentmonth|year|month|days|160px|前|→|■"_s;
    QTest::newRow("UTF-16LE with mark")
        << Utf16(u"[TEXT]\r\nTextPresentMonth=今\r\n[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nCOMMENT=日曜\r\n"_s,
                 QStringConverter::Utf16LE)
        << u"毎週日曜日|日曜"_s << QString() << u"prevmonth|nextmonth|presentmonth|year|month|days|160px|←|→|今"_s;
    QTest::newRow("UTF-16BE with mark") << Utf16(u"[TEXT]\nTextNextMonth=前\n"_s, QStringConverter::Utf16BE)
                                        << QString() << QString()
                                        << u"prevmonth|nextmonth|presentmonth|year|month|days|160px|←|前|■"_s;
}

void TestQuorvelProject::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, holidays);
    QFETCH(QString, exceptions);
    QFETCH(QString, texts);
    const QString path = WriteFile(u"in.qvl"_s, bytes);

    TQuorvelProject project; // starts with the default closed day, which Load must drop
    project.ExceptionalHolidays.append(TQuorvelHoliday(3, QString()));
    project.Load(path);
    QCOMPARE(Describe(project.Holidays), holidays);
    QCOMPARE(Describe(project.ExceptionalHolidays), exceptions);
    QCOMPARE(Texts(project), texts);
    QCOMPARE(project.FileName, path);
}

void TestQuorvelProject::loadMissingFileGivesEmptyProject()
{
    TQuorvelProject project;
    project.TagIdYear = u"changed"_s;
    const QString path = m_dir->filePath(u"typed-name.qvl"_s);
    project.Load(path);
    QVERIFY(project.Holidays.isEmpty());
    QVERIFY(project.ExceptionalHolidays.isEmpty());
    QCOMPARE(Texts(project), Defaults);
    QCOMPARE(project.FileName, path);
    QVERIFY(!QFile::exists(path));
}

void TestQuorvelProject::invalidDateStopsLoad()
{
    TQuorvelProject project;
    project.Holidays = {TQuorvelHoliday(1, u"old"_s)};
    project.ExceptionalHolidays = {TQuorvelHoliday(2, u"old"_s)};
    project.TagIdYear = u"oldyear"_s;
    project.FileName = u"old.qvl"_s;

    const QByteArray rules = "[HOLIDAY_0]\nDAY_OF_WEEK=3\n[HOLIDAY_1]\nMONTH=5\nDAY=5\n"
                             "[EXCEPTIONAL_HOLIDAY_0]\nYEAR=2011\nMONTH=1\nDAY=9\n"
                             "[TAG_ID]\nTagIdYear=newyear\n";

    // A bad closed day: the exceptions are not reached yet.
    const QString badHoliday = WriteFile(u"a.qvl"_s, "[HOLIDAY]\nCOUNT=3\n[EXCEPTIONAL_HOLIDAY]\nCOUNT=1\n" + rules +
                                                         "[HOLIDAY_2]\nYEAR=2011\nMONTH=2\nDAY=30\n");
    QVERIFY_THROWS_EXCEPTION(EDateConversionError, project.Load(badHoliday));
    QCOMPARE(Describe(project.Holidays), u"毎週水曜日|\n毎年05月05日|"_s);
    QCOMPARE(Describe(project.ExceptionalHolidays), u"毎週火曜日|old"_s);
    QCOMPARE(project.TagIdYear, u"oldyear"_s);
    QCOMPARE(project.FileName, u"old.qvl"_s);

    // A bad exception: the closed days are already complete.
    const QString badException = WriteFile(u"b.qvl"_s, "[HOLIDAY]\nCOUNT=2\n[EXCEPTIONAL_HOLIDAY]\nCOUNT=3\n" + rules +
                                                           "[EXCEPTIONAL_HOLIDAY_1]\nYEAR=0\nMONTH=1\nDAY=1\n");
    project.ExceptionalHolidays = {TQuorvelHoliday(2, u"old"_s)};
    project.Holidays.clear();
    QVERIFY_THROWS_EXCEPTION(EDateConversionError, project.Load(badException));
    QCOMPARE(Describe(project.Holidays), u"毎週水曜日|\n毎年05月05日|"_s);
    QCOMPARE(Describe(project.ExceptionalHolidays), u"2011年01月09日|"_s);
    QCOMPARE(project.TagIdYear, u"oldyear"_s);
    QCOMPARE(project.FileName, u"old.qvl"_s);
}

void TestQuorvelProject::hostileCountRaises_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("closed days, largest integer")
        << QByteArray("[HOLIDAY]\nCOUNT=2147483647\n[HOLIDAY_0]\nDAY_OF_WEEK=3\n")
        << u"定休日の件数が多すぎます（COUNT=2147483647）。ファイルが壊れている可能性があります。"_s;
    QTest::newRow("exceptions, one over the limit")
        << QByteArray("[HOLIDAY]\nCOUNT=1\n[EXCEPTIONAL_HOLIDAY]\nCOUNT=2000001\n")
        << u"定休日の例外の件数が多すぎます（COUNT=2000001）。ファイルが壊れている可能性があります。"_s;
}

void TestQuorvelProject::hostileCountRaises()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = WriteFile(u"hostile.qvl"_s, bytes + "[TAG_ID]\nTagIdYear=new\n");
    TQuorvelProject project;
    project.ExceptionalHolidays = {TQuorvelHoliday(2, u"old"_s)};
    const TQuorvelProject before = project;
    try {
        project.Load(path);
        QFAIL("no error");
    } catch (const EGeneralError &error) {
        QCOMPARE(error.message(), message);
    }
    // Nothing was read: the counts are checked before any list is touched.
    CompareProjects(project, before);
    QCOMPARE(project.FileName, before.FileName);
}

void TestQuorvelProject::countAtTheLimitReadsEveryRule()
{
    const QString path = WriteFile(u"limit.qvl"_s, "[EXCEPTIONAL_HOLIDAY]\nCOUNT=2000000\n"
                                                   "[EXCEPTIONAL_HOLIDAY_1999999]\nMONTH=12\nDAY=31\n");
    TQuorvelProject project;
    project.Load(path);
    QCOMPARE(project.ExceptionalHolidays.size(), TQuorvelProject::MaxRuleCount);
    QCOMPARE(project.ExceptionalHolidays.first().GetDisplayText(), u"毎週日曜日"_s);
    QCOMPARE(project.ExceptionalHolidays.last().GetDisplayText(), u"毎年12月31日"_s);
}

void TestQuorvelProject::layoutSection_data()
{
    QTest::addColumn<TQuorvelLayout>("layout");
    QTest::addColumn<QByteArray>("section"); // what follows [TEXT] and its empty line

    QTest::newRow("defaults: no section") << TQuorvelLayout{} << QByteArray();
    QTest::newRow("one option: all four keys")
        << TQuorvelLayout{2, 0, {}, false} << QByteArray("[LAYOUT]\r\nMonths=2\r\nWeekStart=0\r\nLegend=\r\nShowNames=0\r\n\r\n");
    QTest::newRow("every option")
        << TQuorvelLayout{12, 1, u"<span class=\"holiday\">x</span> 休業日"_s, true}
        << QByteArray("[LAYOUT]\r\nMonths=12\r\nWeekStart=1\r\n"
                      "Legend=<span class=\"holiday\">x</span> \x8b\x78\x8b\xc6\x93\xfa\r\nShowNames=1\r\n\r\n");
    // Only what the page would show is kept: the legend's line breaks never reach it.
    QTest::newRow("legend on one line") << TQuorvelLayout{1, 0, u"a\r\nb"_s, false}
                                        << QByteArray("[LAYOUT]\r\nMonths=1\r\nWeekStart=0\r\nLegend=ab\r\n"
                                                      "ShowNames=0\r\n\r\n");
    // The page's two options need none of the four keys, and come after them.
    QTest::newRow("page style alone") << TQuorvelLayout{1, 0, {}, false, true, false}
                                      << QByteArray("[LAYOUT]\r\nPageStyle=1\r\n\r\n");
    QTest::newRow("server clock alone") << TQuorvelLayout{1, 0, {}, false, false, true}
                                        << QByteArray("[LAYOUT]\r\nServerClock=1\r\n\r\n");
    QTest::newRow("both after an option")
        << TQuorvelLayout{3, 0, {}, false, true, true}
        << QByteArray("[LAYOUT]\r\nMonths=3\r\nWeekStart=0\r\nLegend=\r\nShowNames=0\r\nPageStyle=1\r\n"
                      "ServerClock=1\r\n\r\n");
}

void TestQuorvelProject::layoutSection()
{
    QFETCH(TQuorvelLayout, layout);
    QFETCH(QByteArray, section);
    TQuorvelProject project;
    project.LayoutMonths = layout.Months;
    project.LayoutWeekStart = layout.WeekStart;
    project.LayoutLegend = layout.Legend;
    project.LayoutShowNames = layout.ShowNames;
    project.PageStyle = layout.PageStyle;
    project.ServerClock = layout.ServerClock;
    const QString path = m_dir->filePath(u"layout.qvl"_s);
    project.Save(path);
    const QByteArray bytes = ReadFile(u"layout.qvl"_s);
    const QByteArray text = "[TEXT]\r\nTextPrevMonth=\x81\xa9\r\nTextNextMonth=\x81\xa8\r\nTextPresentMonth=\x81\xa1\r\n\r\n";
    QVERIFY(bytes.contains(text));
    QCOMPARE(bytes.mid(bytes.indexOf(text) + text.size()), section);

    // Read back and written again, byte for byte.
    TQuorvelProject reread;
    reread.Load(path);
    QCOMPARE(reread.Layout(), layout.Normalized());
    reread.Save(path);
    QCOMPARE(ReadFile(u"layout.qvl"_s), bytes);
}

void TestQuorvelProject::layoutRead_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<TQuorvelLayout>("expected");
    QTest::newRow("no section") << QByteArray() << TQuorvelLayout{};
    QTest::newRow("keys in any case, spaced")
        << QByteArray("[layout]\r\n months = 3 \r\nweekstart=1\r\nLEGEND= <b>x</b> \r\nshownames=1\r\n")
        << TQuorvelLayout{3, 1, u"<b>x</b>"_s, true};
    QTest::newRow("months beyond the range") << QByteArray("[LAYOUT]\r\nMonths=99\r\n") << TQuorvelLayout{12, 0, {}, false};
    QTest::newRow("months below it") << QByteArray("[LAYOUT]\r\nMonths=-2\r\n") << TQuorvelLayout{};
    QTest::newRow("no numbers give the defaults")
        << QByteArray("[LAYOUT]\r\nMonths=two\r\nWeekStart=Mon\r\nShowNames=yes\r\n") << TQuorvelLayout{};
    QTest::newRow("another week start is Sunday") << QByteArray("[LAYOUT]\r\nWeekStart=6\r\n") << TQuorvelLayout{};
    // A file without the key keeps today's page, though a new project would not.
    QTest::newRow("page options") << QByteArray("[LAYOUT]\r\nPageStyle=1\r\nServerClock=1\r\n")
                                  << TQuorvelLayout{1, 0, {}, false, true, true};
    QTest::newRow("page options off") << QByteArray("[LAYOUT]\r\nPageStyle=0\r\nServerClock=0\r\n") << TQuorvelLayout{};
}

void TestQuorvelProject::layoutRead()
{
    QFETCH(QByteArray, section);
    QFETCH(TQuorvelLayout, expected);
    TQuorvelProject project;
    project.LayoutMonths = 5; // an open project's options are replaced, not kept
    project.LayoutShowNames = true;
    project.Load(WriteFile(u"read.qvl"_s, "[HOLIDAY]\r\nCOUNT=0\r\n" + section));
    QCOMPARE(project.Layout(), expected);
}

void TestQuorvelProject::scriptFromProject()
{
    TQuorvelProject project;
    project.ExceptionalHolidays = {TQuorvelHoliday(2011, 1, 9, QString())};
    project.TagIdPrevMonth = u" p\t"_s;
    project.TagIdDays = u"\x01"
                        "d "_s;
    project.CssCalendarWidth = u" 10px "_s;
    project.TextPrevMonth = u" ← "_s;
    const TQuorvelScript script = MakeScriptFromProject(project);
    QCOMPARE(script.TagIdPrevMonth, u"p"_s);
    QCOMPARE(script.TagIdNextMonth, u"nextmonth"_s);
    QCOMPARE(script.TagIdDays, u"d"_s);
    QCOMPARE(script.CssCalendarWidth, u"10px"_s);
    QCOMPARE(script.TextPrevMonth, u" ← "_s);
    QCOMPARE(script.TextNextMonth, u"→"_s);
    QCOMPARE(script.TextPresentMonth, u"■"_s);
    QCOMPARE(script.Holidays, project.Holidays);
    QCOMPARE(script.ExceptionalHolidays, project.ExceptionalHolidays);
    QCOMPARE(script.Layout, (TQuorvelLayout{1, 0, {}, false, true, false}));

    project.LayoutMonths = 2;
    project.LayoutWeekStart = 1;
    project.LayoutLegend = u" <i>凡例</i>"_s;
    project.LayoutShowNames = true;
    project.PageStyle = false;
    project.ServerClock = true;
    QCOMPARE(MakeScriptFromProject(project).Layout, (TQuorvelLayout{2, 1, u" <i>凡例</i>"_s, true, false, true}));
}

void TestQuorvelProject::checkTagIds_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("message");
    const QString a = u"a"_s;
    QTest::newRow("all set") << QStringList{a, a, a, a, a, a} << QString();
    QTest::newRow("year empty") << QStringList{a, a, a, QString(), a, a}
                                << u"タグのID「年表示のID」が入力されていません。"_s;
    QTest::newRow("only spaces and tabs")
        << QStringList{a, a, a, a, a, u" \t "_s} << u"タグのID「日付表示(tbody)のID」が入力されていません。"_s;
    QTest::newRow("first in check order")
        << QStringList{a, a, u" "_s, a, u""_s, a} << u"タグのID「当月リンクのID」が入力されていません。"_s;
    QTest::newRow("previous before next")
        << QStringList{QString(), QString(), a, a, a, a} << u"タグのID「先月リンクのID」が入力されていません。"_s;
    QTest::newRow("next month") << QStringList{a, u"\r\n"_s, a, a, a, a}
                                << u"タグのID「翌月リンクのID」が入力されていません。"_s;
    QTest::newRow("month") << QStringList{a, a, a, a, u"\x01"_s, a}
                           << u"タグのID「月表示のID」が入力されていません。"_s;
}

void TestQuorvelProject::checkTagIds()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, message);
    TQuorvelProject project;
    project.TagIdPrevMonth = ids.at(0);
    project.TagIdNextMonth = ids.at(1);
    project.TagIdPresentMonth = ids.at(2);
    project.TagIdYear = ids.at(3);
    project.TagIdMonth = ids.at(4);
    project.TagIdDays = ids.at(5);
    QCOMPARE(CheckTagIdsMessage(project), message);
}

QTEST_GUILESS_MAIN(TestQuorvelProject)
#include "test_quorvel_project.moc"
