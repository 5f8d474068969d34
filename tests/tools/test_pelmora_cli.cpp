#include "../support/file_faults.h"
#include "core/program_folder.h"
#include "core/text_codec.h"
#include "quorvel_project.h"
#include "zentick_project.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Runs the built command-line tool as a script would and checks the bytes it writes.
class TestPelmoraCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countdownTag_data();
    void countdownTag();
    void countdownDailyTag();
    void calendarTag();
    void tagsWithKindsOfDay();
    void preview();
    void pageOptions_data();
    void pageOptions();
    void rules();
    void closedDaysCalendar();
    void closedDaysCalendarErrors_data();
    void closedDaysCalendarErrors();
    void errors_data();
    void errors();
    void hostileInputs_data();
    void hostileInputs();
    void systemReasonInJapanese();
    void failedOutputKeepsOldFile_data();
    void failedOutputKeepsOldFile();
    void wrongCalls_data();
    void wrongCalls();

private:
    struct TRun
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    // fileSizeLimit >= 0: the tool runs under that limit (RLIMIT_FSIZE), SIGXFSZ at its default action.
    TRun Run(const QStringList &arguments, const QString &shellPrefix = QString(), qint64 fileSizeLimit = -1);
    QString Write(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
};

namespace {

const QString CountdownCall =
    u"<script type=\"text/javascript\">Zentick({period:[2011,3,5,9,30],nodeid:{day:'day',hour:'hour',min:'min',"
    "sec:'sec'},html:{root:'root',before:'キャンペーン中！☆20%OFF☆<br>残り<span id=\"day\"></span>日<span "
    "id=\"hour\"></span>時<span id=\"min\"></span>分<span id=\"sec\"></span>秒です',after:'キャンペーンは終了しました。"
    "<br>ありがとうございました。',timetext:['0','1','2','3','4','5','6','7','8','9']}});</script>"_s;

QString CountdownTag(const QString &charset, const QString &call = CountdownCall)
{
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s + charset +
           u"\"><meta http-equiv=\"Content-Language\" content=\"ja\">\r\n"
           "<script type=\"text/javascript\" src=\"pelmora.js\"></script>\r\n</head><body>\r\n"
           "<div id=\"root\">キャンペーン実施中です。</div>\r\n"_s +
           call + u"\r\n</body></html>\r\n"_s;
}

} // namespace

void TestPelmoraCli::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(PELMORA_BIN_DIR "/pelmora")));
    QVERIFY(m_dir.isValid());
}

// With a shell prefix, the tool runs under the limits that the shell sets first.
TestPelmoraCli::TRun TestPelmoraCli::Run(const QStringList &arguments, const QString &shellPrefix, qint64 fileSizeLimit)
{
    QProcess process;
    if (fileSizeLimit >= 0) {
        // In the child between fork and exec: only calls that are safe there.
        process.setChildProcessModifier([fileSizeLimit] {
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    if (shellPrefix.isEmpty())
        process.start(QStringLiteral(PELMORA_BIN_DIR "/pelmora"), arguments);
    else
        process.start(u"/bin/sh"_s, QStringList{u"-c"_s, shellPrefix + u"; exec \"$0\" \"$@\""_s,
                                                QStringLiteral(PELMORA_BIN_DIR "/pelmora")} +
                                        arguments);
    TRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString TestPelmoraCli::Write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

void TestPelmoraCli::countdownTag_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("default is EUC-JP") << QStringList()
                                       << TTextCodec::Encode(CountdownTag(u"EUC-JP"_s), TTextEncoding::EucJp);
    QTest::newRow("Shift_JIS, any case") << QStringList{u"--encoding"_s, u"SHIFT_jis"_s}
                                         << TTextCodec::Encode(CountdownTag(u"Shift_JIS"_s), TTextEncoding::Ansi);
    QTest::newRow("UTF-8 with a mark") << QStringList{u"--encoding=utf-8"_s}
                                       << (QByteArray("\xEF\xBB\xBF") + CountdownTag(u"UTF-8"_s).toUtf8());
}

void TestPelmoraCli::countdownTag()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    // Only the deadline is set: every other value takes its fallback, as in the program.
    const QString project = Write(u"sale.ZTKPRJ"_s, "[parameter]\r\nperiod = 2011/3/5 9:30\r\n");
    const TRun run = Run(QStringList{u"tag"_s, project} + options);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);

    const QString output = m_dir.filePath(u"tag.html"_s);
    QCOMPARE(Run(QStringList{u"tag"_s, project, u"--output"_s, output} + options).exitCode, 0);
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
}

void TestPelmoraCli::countdownDailyTag()
{
    // Written as the program saves a daily countdown, in the letter case a hand may have changed.
    const QString project =
        Write(u"daily.ztkprj"_s, "[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\nrepeat=daily\r\n"
                                 "[CLOSED_DAY]\r\nCOUNT=3\r\n[CLOSED_DAY_0]\r\nDAY_OF_WEEK=0\r\n"
                                 "[closed_day_1]\r\nYEAR=2011\r\nMONTH=3\r\nDAY=21\r\nDAY_OF_WEEK=-1\r\n"
                                 "[CLOSED_DAY_2]\r\nDAY_OF_WEEK=6\r\nWEEK_OF_MONTH=5\r\n"
                                 "[OPEN_DAY]\r\nCOUNT=1\r\n[OPEN_DAY_0]\r\nMONTH=3\r\nDAY=20\r\nCOMMENT=x\r\n");
    QString call = CountdownCall;
    call.replace(u"]}});"_s, u"]},repeat:{daily:true,holidays:[{dayOfWeek:0},{year:2011,month:3,day:21},"
                             "{dayOfWeek:6,week:5}],exceptions:[{month:3,day:20}]}});"_s);
    QVERIFY(call != CountdownCall);
    const TRun run = Run(QStringList{u"tag"_s, project, u"--encoding"_s, u"UTF-8"_s});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("\xEF\xBB\xBF") + CountdownTag(u"UTF-8"_s, call).toUtf8());
}

void TestPelmoraCli::calendarTag()
{
    const QString project = Write(
        u"shop.qvl"_s, TTextCodec::Encode(u"[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=0\r\nCOMMENT=定休日\r\n"
                                          "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=1\r\n[EXCEPTIONAL_HOLIDAY_0]\r\nYEAR=2011\r\n"
                                          "MONTH=1\r\nDAY=9\r\n[TAG_ID]\r\nTagIdYear=  year \r\n"_s,
                                          TTextEncoding::Ansi));
    const QString expected =
        u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><meta "
        "http-equiv=\"Content-Language\" content=\"ja\">\r\n<style type=\"text/css\">\r\n"
        ".pelmora-quorvel{text-align:center;font-weight:400;width:160px;background-color:#FFF;font-size:10px;"
        "margin:0;padding:0;}\r\n"
        ".pelmora-quorvel .calendar-link{cursor:pointer;}\r\n"
        ".pelmora-quorvel .calendar-date{float:left;}\r\n"
        ".pelmora-quorvel .calendar-navi{float:right;}\r\n"
        ".pelmora-quorvel thead{color:#333;}\r\n"
        ".pelmora-quorvel tbody{border-bottom:solid 1px #CCC;}\r\n"
        ".pelmora-quorvel td{border-bottom:solid 1px #CCC;font-family:\"Myriad Pro\",Verdana,Arial, Helvetica, "
        "sans-serif;padding:5px;}\r\n"
        ".pelmora-quorvel .today{font-weight:700;text-decoration:underline;}\r\n"
        ".pelmora-quorvel .holiday{color:red;background-color:#FCC;}\r\n"
        "</style>\r\n<script type=\"text/javascript\" src=\"pelmora.js\"></script>\r\n</head><body>\r\n"
        "<table class=\"pelmora-quorvel\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><thead><tr><td "
        "colspan=\"7\"><div class=\"calendar-date\"><span id=\"year\"></span>年<span id=\"month\"></span>月</div><div "
        "class=\"calendar-navi\"><span id=\"prevmonth\" class=\"calendar-link\" title=\"前月\">←</span><span "
        "id=\"presentmonth\" class=\"calendar-link\" title=\"当月\">■</span><span id=\"nextmonth\" "
        "class=\"calendar-link\" title=\"翌月\">→</span></div></td></tr><tr><td>日</td><td>月</td><td>火</td><td>水"
        "</td><td>木</td><td>金</td><td>土</td></tr></thead><tbody id=\"days\"><tr><td colspan=\"7\">JavaScriptが無効"
        "です。</td></tr></tbody></table>\r\n"
        "<script type=\"text/javascript\">\r\n"
        "PELMORA.Quorvel({html:{prevmonth:'prevmonth',nextmonth:'nextmonth',presentmonth:'presentmonth',year:'year',"
        "month:'month',days:'days'},holidays:[{dayOfWeek:0}],exceptions:[{year:2011,month:1,day:9}]}).run();\r\n"
        "</script>\r\n\r\n</body></html>\r\n"_s;
    const TRun run = Run({u"tag"_s, project, u"--encoding"_s, u"UTF-8"_s});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
}

// The keys of the kinds of day, the national rule, the closed-day text and the days of delivery reach the tags.
void TestPelmoraCli::tagsWithKindsOfDay()
{
    const QString countdown =
        Write(u"kinds.ztkprj"_s,
              TTextCodec::Encode(
                  u"[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\nRepeat=daily\r\n"
                  "HTML_CLOSED=本日は休業日です。,\"<span class=\"\"pelmora-ship\"\"></span>'\"\r\nShipDays=3\r\n"
                  "[CLOSED_DAY]\r\nCOUNT=2\r\n[CLOSED_DAY_0]\r\nDAY_OF_WEEK=6\r\nKIND=2\r\nTIME=9:05\r\n"
                  "[CLOSED_DAY_1]\r\nNATIONAL=1\r\nCOMMENT=祝日\r\nKIND=1\r\n"
                  "[OPEN_DAY]\r\nCOUNT=1\r\n[OPEN_DAY_0]\r\nMONTH=3\r\nDAY=20\r\nKIND=1\r\n"_s,
                  TTextEncoding::Ansi));
    QString call = CountdownCall;
    call.replace(u"]}});"_s,
                 u"],closed:'本日は休業日です。<span class=\"pelmora-ship\"></span>\\''},repeat:{daily:true,"
                 "holidays:[{dayOfWeek:6,kind:'short',time:[9,5]},{national:true,kind:'noship'}],"
                 "exceptions:[{month:3,day:20}],shipDays:3}});"_s);
    const TRun countdownRun = Run(QStringList{u"tag"_s, countdown, u"--encoding"_s, u"UTF-8"_s});
    QCOMPARE(countdownRun.err, QByteArray());
    QCOMPARE(countdownRun.out, QByteArray("\xEF\xBB\xBF") + CountdownTag(u"UTF-8"_s, call).toUtf8());

    const QString calendar = Write(
        u"kinds.qvl"_s,
        TTextCodec::Encode(u"[HOLIDAY]\r\nCOUNT=3\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\nCOMMENT=土曜\r\nKIND=2\r\n"
                           "TIME=12:00\r\n[HOLIDAY_1]\r\nNATIONAL=1\r\nCOMMENT=祝日\r\n[HOLIDAY_2]\r\nYEAR=2027\r\n"
                           "MONTH=8\r\nDAY=13\r\nCOMMENT=棚卸\r\nKIND=1\r\n[LAYOUT]\r\nShowNames=1\r\n"_s,
                           TTextEncoding::Ansi));
    const TRun calendarRun = Run({u"tag"_s, calendar, u"--encoding"_s, u"UTF-8"_s});
    QCOMPARE(calendarRun.err, QByteArray());
    const QString tag = QString::fromUtf8(calendarRun.out);
    QVERIFY2(tag.contains(u".pelmora-quorvel .holiday{color:red;background-color:#FCC;}\r\n"
                          ".pelmora-quorvel .noship{color:#8A4B00;background-color:#FFE8B0;}\r\n"
                          ".pelmora-quorvel .short{color:#0B5394;background-color:#D6E8FA;}\r\n</style>"_s),
             qPrintable(tag));
    QVERIFY2(tag.contains(u"holidays:[{dayOfWeek:6,kind:'short',time:[12,0],name:'土曜'},{national:true,name:'祝日'},"
                          "{year:2027,month:8,day:13,kind:'noship',name:'棚卸'}],exceptions:[ ],options:{names:true}"
                          "}).run();"_s),
             qPrintable(tag));
}

void TestPelmoraCli::preview()
{
    QFile script(QStringLiteral(PELMORA_BIN_DIR "/js/pelmora.js"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QByteArray inline_ = script.readAll().replace("\r\n", "\n").replace('\r', '\n');
    if (!inline_.isEmpty() && !inline_.endsWith('\n'))
        inline_ += '\n';
    inline_.replace("\n", "\r\n");

    const QString project = Write(u"preview.ztkprj"_s, "[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\n");
    const TRun run = Run({u"preview"_s, project});
    QCOMPARE(run.exitCode, 0);
    const QByteArray expected = "<html><head>\r\n<script type=\"text/javascript\">\r\n" + inline_ +
                                "\r\n</script>\r\n</head><body>\r\n" +
                                u"<div id=\"root\">キャンペーン実施中です。</div>\r\n"_s.toUtf8() +
                                CountdownCall.toUtf8() + "\r\n</body></html>\r\n";
    QCOMPARE(run.out, expected);
}

void TestPelmoraCli::rules()
{
    const QString csv =
        Write(u"rules.csv"_s, TTextCodec::Encode(u"2011,1,1,-1,元日\r\n,,,6\n-1 2 29 -1 \"閏 日\"\rheader,line\r\n"_s,
                                                 TTextEncoding::Ansi));
    const TRun run = Run({u"rules"_s, csv});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), u"2011年01月01日\t元日\t{year:2011,month:1,day:1}\n"
                                         "毎週土曜日\t\t{dayOfWeek:6}\n"
                                         "毎年02月29日\t閏 日\t{month:2,day:29}\n"_s);
}

void TestPelmoraCli::closedDaysCalendar()
{
    const QString project =
        Write(u"a,b.ztkprj"_s,
              TTextCodec::Encode(u"[PARAMETER]\r\nPERIOD=2027/08/01 9:30:00\r\nRepeat=daily\r\n"
                                 "[CLOSED_DAY]\r\nCOUNT=3\r\n[CLOSED_DAY_0]\r\nYEAR=2027\r\nMONTH=8\r\nDAY=13\r\n"
                                 "COMMENT=夏季休業\r\n[CLOSED_DAY_1]\r\nDAY_OF_WEEK=6\r\nWEEK_OF_MONTH=5\r\nKIND=2\r\n"
                                 "TIME=12:00\r\n[CLOSED_DAY_2]\r\nYEAR=2027\r\nMONTH=9\r\nDAY=1\r\n"
                                 "[OPEN_DAY]\r\nCOUNT=0\r\n"_s,
                                 TTextEncoding::Ansi));
    const QByteArray expected = u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestrane//Pelmora//JA\r\n"
                                "CALSCALE:GREGORIAN\r\nX-WR-CALNAME:a\\,b\r\nX-WR-TIMEZONE:Asia/Tokyo\r\n"
                                "BEGIN:VEVENT\r\nUID:20270813-closed-5d8b1241b0484dd2@pelmora.kestrane.jp\r\n"
                                "DTSTAMP:20270115T080000Z\r\nDTSTART;VALUE=DATE:20270813\r\n"
                                "DTEND;VALUE=DATE:20270814\r\nSUMMARY:休業日 夏季休業\r\nTRANSP:TRANSPARENT\r\n"
                                "END:VEVENT\r\n"
                                "BEGIN:VEVENT\r\nUID:20270828-short-5d8b1241b0484dd2@pelmora.kestrane.jp\r\n"
                                "DTSTAMP:20270115T080000Z\r\nDTSTART;VALUE=DATE:20270828\r\n"
                                "DTEND;VALUE=DATE:20270829\r\nSUMMARY:短縮営業 12:00まで\r\nTRANSP:TRANSPARENT\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n"_s.toUtf8();
    const QString epoch = u"export SOURCE_DATE_EPOCH=1800000000"_s;
    const TRun run = Run({u"ics"_s, project, u"--from"_s, u"2027-08"_s, u"--months=1"_s}, epoch);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);

    // The output is replaced, as the pages are; a day left out of the range is no event.
    const QString output = Write(u"closed.ics"_s, QByteArray(4096, 'x'));
    const TRun toFile =
        Run({u"ics"_s, project, u"--output"_s, output, u"--months"_s, u"1"_s, u"--from=2027-08"_s}, epoch);
    QCOMPARE(toFile.err, QByteArray());
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(toFile.out, QByteArray());
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);

    // By default twelve months from this month in Japan, stamped now.
    const TRun byDefault = Run({u"ics"_s, project});
    QCOMPARE(byDefault.exitCode, 0);
    QVERIFY(byDefault.out.startsWith("BEGIN:VCALENDAR\r\n") && byDefault.out.endsWith("END:VCALENDAR\r\n"));
}

void TestPelmoraCli::closedDaysCalendarErrors_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("message");
    QTest::newRow("a countdown that does not repeat daily")
        << u"once.ztkprj"_s
        << QByteArray("[PARAMETER]\r\nPERIOD=2027/08/01 9:30:00\r\n[CLOSED_DAY]\r\nCOUNT=1\r\n"
                      "[CLOSED_DAY_0]\r\nDAY_OF_WEEK=0\r\n")
        << QString() << u"繰り返しが「毎日」ではないので"_s;
    QTest::newRow("unknown kind") << u"days.ics"_s << QByteArray() << QString() << u".ztkprj"_s;
    QTest::newRow("missing project") << QString() << QByteArray() << QString() << u"は開けません。"_s;
    QTest::newRow("invalid date in a project")
        << u"d.qvl"_s << QByteArray("[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nYEAR=2027\r\nMONTH=2\r\nDAY=29\r\n")
        << QString() << u"日付に変換できない値が渡されました"_s;
    QTest::newRow("a stamp that is no number")
        << u"shop.qvl"_s << QByteArray() << u"export SOURCE_DATE_EPOCH=now"_s << u"SOURCE_DATE_EPOCH の値「now」"_s;
}

void TestPelmoraCli::closedDaysCalendarErrors()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, environment);
    QFETCH(QString, message);
    const QString input = fileName.isEmpty() ? m_dir.filePath(u"none.qvl"_s) : Write(fileName, content);
    const QString output = m_dir.filePath(u"never-written.ics"_s);
    const TRun run = Run({u"ics"_s, input, u"--output"_s, output}, environment);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!QFile::exists(output));
}

void TestPelmoraCli::errors_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown kind") << u"tag"_s << u"page.txt"_s << QByteArray("[PARAMETER]\r\n") << u".ztkprj"_s;
    QTest::newRow("missing project") << u"preview"_s << QString() << QByteArray() << u"は開けません。"_s;
    QTest::newRow("empty calendar ID") << u"tag"_s << u"c.QVL"_s << QByteArray("[TAG_ID]\r\nTagIdYear= \r\n")
                                       << u"タグのID「年表示のID」が入力されていません。"_s;
    QTest::newRow("invalid date in a project") << u"tag"_s << u"d.qvl"_s
                                               << QByteArray("[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nYEAR=2011\r\n"
                                                             "MONTH=2\r\nDAY=30\r\n")
                                               << u"日付に変換できない値が渡されました"_s;
    QTest::newRow("invalid date in a CSV") << u"rules"_s << u"bad.csv"_s << QByteArray(",,,0\r\n2011,4,31,-1,x\r\n")
                                           << u"日付に変換できない値が渡されました"_s;
}

void TestPelmoraCli::errors()
{
    QFETCH(QString, command);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString input = fileName.isEmpty() ? m_dir.filePath(u"none.ztkprj"_s) : Write(fileName, content);
    const QString output = m_dir.filePath(u"never-written.html"_s);
    const TRun run = Run({command, input, u"--output"_s, output});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!QFile::exists(output));
}

void TestPelmoraCli::hostileInputs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notRegular = u"通常のファイルではありません"_s;
    QTest::newRow("project is a pipe") << u"tag"_s << u"fifo.ztkprj"_s << notRegular;
    QTest::newRow("CSV is a pipe") << u"rules"_s << u"fifo.csv"_s << notRegular;
    QTest::newRow("CSV is an endless device") << u"rules"_s << u"/dev/zero"_s << notRegular;
    QTest::newRow("project is a folder") << u"preview"_s << u"folder.qvl"_s << u"フォルダーです。"_s;
    QTest::newRow("CSV is a folder") << u"rules"_s << u"folder.csv"_s << u"フォルダーです。"_s;
    QTest::newRow("project too large") << u"tag"_s << u"large.qvl"_s << u"ファイルが大きすぎます"_s;
    QTest::newRow("CSV too large") << u"rules"_s << u"large.csv"_s << u"ファイルが大きすぎます"_s;
}

// Refused at once with the reason, instead of waiting for a writer or reading until memory runs out.
void TestPelmoraCli::hostileInputs()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u'-' + kind;
    const QString input =
        kind.startsWith(u'/') ? kind : MakeUnreadableFile(m_dir.path(), kind.section(u'.', 0, 0), name);
    QVERIFY(!input.isEmpty());
    const TRun run = Run({command, input});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(u"は開けません。 "_s + reason), run.err.constData());
    QCOMPARE(run.out, QByteArray());
}

// Under a system that speaks English, the reason after the tool's own Japanese words is Japanese too.
void TestPelmoraCli::systemReasonInJapanese()
{
    const QString project = Write(u"reason.ztkprj"_s, "[PARAMETER]\r\nPERIOD=2011/3/5 9:30\r\n");
    const TRun run = Run({u"tag"_s, project, u"--output"_s, m_dir.filePath(u"no-such-folder/tag.html"_s)},
                         u"export LANG=C LC_ALL=C"_s);
    QCOMPARE(run.exitCode, 1);
    const QString message = QString::fromUtf8(run.err);
    QVERIFY2(message.contains(u"を作成できません。そのようなファイルやディレクトリはありません"_s),
             run.err.constData());
}

void TestPelmoraCli::failedOutputKeepsOldFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("command");
    // The limit's signal ends a process unless it is ignored: the tool ignores it itself.
    QTest::newRow("file-size limit, page") << u"limit"_s << u"tag"_s;
    QTest::newRow("file-size limit, rule lines") << u"limit"_s << u"rules"_s;
    QTest::newRow("file-size limit, the shell ignoring its signal") << u"shell limit"_s << u"tag"_s;
    QTest::newRow("full device") << u"full"_s << u"tag"_s;
}

void TestPelmoraCli::failedOutputKeepsOldFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, command);
    const bool fullDevice = fault == u"full"_s;
    TFullDevice device;
    if (fullDevice && !device.IsValid())
        QSKIP("a small tmpfs can be mounted by root only, where the system allows it");
    const QString output = fullDevice ? device.FilePath(u"tag.html"_s) : m_dir.filePath(u"limited-tag.html"_s);
    const QByteArray old = "<html>the page of yesterday</html>";
    {
        QFile file(output);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    if (fullDevice)
        QVERIFY(device.Fill());
    QByteArray csv;
    for (int day = 1; day <= 28; ++day)
        csv += ",1," + QByteArray::number(day) + ",,closed\r\n";
    const QString input = command == u"rules"_s ? Write(u"full.csv"_s, csv)
                                                : Write(u"full.ztkprj"_s, "[PARAMETER]\r\nPERIOD=2011/3/5 9:30\r\n");

    // The limit is 512 bytes (the shell's in blocks of that size); the output is larger. A shell script may
    // ignore the signal itself, and then the write error alone must stop the tool.
    const QStringList arguments{command, input, u"--output"_s, output};
    const TRun run = fault == u"limit"_s ? Run(arguments, QString(), 512)
                     : fullDevice        ? Run(arguments, u":"_s)
                                         : Run(arguments, u"trap '' XFSZ; ulimit -f 1"_s);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(u"を作成できません。"_s), run.err.constData());
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
}

void TestPelmoraCli::wrongCalls_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{u"render"_s, u"a.ztkprj"_s};
    QTest::newRow("no file") << QStringList{u"tag"_s};
    QTest::newRow("two files") << QStringList{u"tag"_s, u"a.ztkprj"_s, u"b.ztkprj"_s};
    QTest::newRow("unknown encoding") << QStringList{u"tag"_s, u"a.ztkprj"_s, u"--encoding"_s, u"UTF-16"_s};
    QTest::newRow("encoding without value") << QStringList{u"tag"_s, u"a.ztkprj"_s, u"--encoding"_s};
    QTest::newRow("encoding for preview") << QStringList{u"preview"_s, u"a.ztkprj"_s, u"--encoding"_s, u"UTF-8"_s};
    QTest::newRow("unknown option") << QStringList{u"tag"_s, u"a.ztkprj"_s, u"--force"_s};
    QTest::newRow("no month") << QStringList{u"ics"_s, u"a.qvl"_s, u"--months"_s, u"0"_s};
    QTest::newRow("37 months") << QStringList{u"ics"_s, u"a.qvl"_s, u"--months=37"_s};
    QTest::newRow("months not a number") << QStringList{u"ics"_s, u"a.qvl"_s, u"--months"_s, u"+3"_s};
    QTest::newRow("months twice") << QStringList{u"ics"_s, u"a.qvl"_s, u"--months=3"_s, u"--months=3"_s};
    QTest::newRow("month 13") << QStringList{u"ics"_s, u"a.qvl"_s, u"--from"_s, u"2027-13"_s};
    QTest::newRow("month of one digit") << QStringList{u"ics"_s, u"a.qvl"_s, u"--from"_s, u"2027-8"_s};
    QTest::newRow("a day given") << QStringList{u"ics"_s, u"a.qvl"_s, u"--from=2027-08-01"_s};
    QTest::newRow("from without value") << QStringList{u"ics"_s, u"a.qvl"_s, u"--from"_s};
    QTest::newRow("months for a tag") << QStringList{u"tag"_s, u"a.qvl"_s, u"--months"_s, u"3"_s};
    QTest::newRow("encoding for ics") << QStringList{u"ics"_s, u"a.qvl"_s, u"--encoding"_s, u"UTF-8"_s};
}

void TestPelmoraCli::wrongCalls()
{
    QFETCH(QStringList, arguments);
    const TRun run = Run(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(QString::fromUtf8(run.err).contains(u"pelmora tag PROJECT"_s));
    QCOMPARE(run.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestPelmoraCli)
#include "test_pelmora_cli.moc"

void TestPelmoraCli::pageOptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("countdown, both") << u"modern.ztkprj"_s
                                     << QByteArray("[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\nRepeat=daily\r\n"
                                                   "PageStyle=1\r\nServerClock=1\r\n[CLOSED_DAY]\r\nCOUNT=1\r\n"
                                                   "[CLOSED_DAY_0]\r\nDAY_OF_WEEK=0\r\n");
    QTest::newRow("countdown, server clock") << u"clock.ztkprj"_s
                                             << QByteArray("[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\n"
                                                           "ServerClock=1\r\n");
    QTest::newRow("calendar, both") << u"modern.qvl"_s
                                    << QByteArray("[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=0\r\nKIND=1\r\n"
                                                  "[LAYOUT]\r\nMonths=2\r\nPageStyle=1\r\nServerClock=1\r\n");
    QTest::newRow("calendar, page style") << u"style.qvl"_s << QByteArray("[LAYOUT]\r\nPageStyle=1\r\n");
}

// The tool's pages are the generators' of the project as the program opens it.
void TestPelmoraCli::pageOptions()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    const QString path = Write(name, file);
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
    const auto cleanup = qScopeGuard([] { TProgramFolder::SetPathForTesting(QString()); });
    std::array<QString, 3> tags;
    QString preview;
    if (name.endsWith(u".ztkprj"_s)) {
        TZentickProject project;
        project.Load(path);
        const TZentickScript script = MakeScriptFromProject(project);
        for (int i = 0; i < 3; ++i)
            tags[i] = script.MakeHtmlTag(i);
        preview = script.MakePreviewPage();
    } else {
        TQuorvelProject project;
        project.Load(path);
        const TQuorvelScript script = MakeScriptFromProject(project);
        for (int i = 0; i < 3; ++i)
            tags[i] = script.MakeHtmlTag(i);
        preview = script.MakePreviewPage();
    }
    QCOMPARE(tags[0].startsWith(u"<!DOCTYPE html>"_s), file.contains("PageStyle=1"));
    QCOMPARE(tags[0].contains(u"clock:'server'"_s), file.contains("ServerClock=1"));
    const std::array<QString, 3> names{u"EUC-JP"_s, u"Shift_JIS"_s, u"UTF-8"_s};
    for (int i = 0; i < 3; ++i) {
        const TRun run = Run({u"tag"_s, path, u"--encoding"_s, names[i]});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, TTextCodec::Encode(tags[i], TPelmoraBase::GetTagFileEncoding(i)));
    }
    const TRun run = Run({u"preview"_s, path});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, preview.toUtf8());
}
