// The generators' pages with the real common script: an HTML tag saved as the HTML tag dialog saves it, with
// pelmora.js copied beside it and opened from its file, and a preview shown through the preview browser.

#include "../support/preview_test_support.h"
#include "browser_page.h"
#include "core/program_folder.h"
#include "core/script_base.h"
#include "core/text_codec.h"
#include "quorvel_project.h"
#include "quorvel_script.h"
#include "ui/preview_browser.h"
#include "zentick_project.h"
#include "zentick_script.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

[[maybe_unused]] const bool sandboxSet = DisableSandboxForRoot();
// Before main: QTEST_MAIN makes the application, and the engine takes schemes only before that.
[[maybe_unused]] const bool previewSchemeSet = (TPreviewBrowser::RegisterScheme(), true);

const qint64 deadline = JapanTime(2011, 3, 5, 9, 30);
const QString afterHtml = u"キャンペーンは終了しました。<br>ありがとうございました。"_s;

// A new project's IDs and texts, with full-width digits for display.
TZentickScript CountdownScript()
{
    return TZentickScript(QDate(2011, 3, 5), QTime(9, 30), u"day"_s, u"hour"_s, u"min"_s, u"sec"_s, u"root"_s,
                          u"キャンペーン中！☆20%OFF☆<br>\r\n残り<span id=\"day\"></span>日<span id=\"hour\"></span>時"
                          "<span id=\"min\"></span>分<span id=\"sec\"></span>秒です"_s,
                          afterHtml, u"キャンペーン実施中です。"_s,
                          {u"０"_s, u"１"_s, u"２"_s, u"３"_s, u"４"_s, u"５"_s, u"６"_s, u"７"_s, u"８"_s, u"９"_s});
}

TQuorvelScript CalendarScript()
{
    const THolidayList holidays{TQuorvelHoliday(0, u"日曜"_s), TQuorvelHoliday(quint16(1), quint16(1), u"元日"_s)};
    const THolidayList exceptions{TQuorvelHoliday(quint16(2011), quint16(1), quint16(9), u"営業"_s)};
    return TQuorvelScript(u"prevmonth"_s, u"nextmonth"_s, u"presentmonth"_s, u"year"_s, u"month"_s, u"days"_s,
                          u"160px"_s, u"←"_s, u"→"_s, u"■"_s, holidays, exceptions);
}

const QString readUnits = u"(function () {"
                          "  function t(id) { var e = document.getElementById(id); return e ? e.innerHTML : '-'; }"
                          "  return [t('day'), t('hour'), t('min'), t('sec')].join('|');"
                          "})()"_s;
const QString readRoot = u"document.getElementById('root').innerHTML"_s;

// As the HTML tag dialog saves: EUC-JP and Shift_JIS without a mark, UTF-8 with one.
QByteArray SavedBytes(const QString &tag, int encodingIndex)
{
    switch (encodingIndex) {
    case 0:
        return TTextCodec::Encode(tag, TTextEncoding::EucJp);
    case 1:
        return TTextCodec::Encode(tag, TTextEncoding::Ansi);
    default:
        return TTextCodec::Encode(tag, TTextEncoding::Utf8Bom);
    }
}

} // namespace

class TestPagesEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countdownTagFromItsFile_data();
    void countdownTagFromItsFile();
    void dailyCountdownFromANewProject();
    void calendarTagFromItsFile();
    void countdownTextsShowAsTyped_data();
    void countdownTextsShowAsTyped();
    void countdownPreview();
    void calendarPreview();
    void calendarWithEveryOption_data();
    void calendarWithEveryOption();
    void calendarEveryMonthFromAProjectFile_data();
    void calendarEveryMonthFromAProjectFile();
    void hostileProjectFiles_data();
    void hostileProjectFiles();

private:
    // The tag saved into a fresh folder with the common script beside it; returns the page's path.
    QString SaveTag(const QString &tag, int encodingIndex);

    QTemporaryDir m_dir;
    QWebEngineProfile *m_profile = nullptr;
    int m_pages = 0;
};

void TestPagesEndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_profile = new QWebEngineProfile(this); // off the record: parallel runs share no storage
    // The previews read js/pelmora.js beside the program; here that is the source tree's.
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_SOURCE_DIR));
}

QString TestPagesEndToEnd::SaveTag(const QString &tag, int encodingIndex)
{
    const QString folder = m_dir.filePath(QString::number(++m_pages));
    if (!QDir().mkpath(folder) ||
        !QFile::copy(QStringLiteral(PELMORA_SOURCE_DIR "/js/pelmora.js"), folder + u"/pelmora.js"_s)) {
        return {};
    }
    QFile file(folder + u"/tag.html"_s);
    if (!file.open(QIODevice::WriteOnly) || file.write(SavedBytes(tag, encodingIndex)) < 0) {
        return {};
    }
    return file.fileName();
}

void TestPagesEndToEnd::countdownTagFromItsFile_data()
{
    QTest::addColumn<int>("encodingIndex");
    QTest::newRow("EUC-JP") << 0;
    QTest::newRow("Shift_JIS") << 1;
    QTest::newRow("UTF-8") << 2;
}

void TestPagesEndToEnd::countdownTagFromItsFile()
{
    QFETCH(int, encodingIndex);
    const QString path = SaveTag(CountdownScript().MakeHtmlTag(encodingIndex), encodingIndex);
    QVERIFY(!path.isEmpty());

    TBrowserPage page(m_profile, deadline - (((24 + 2) * 60 + 3) * 60 + 4) * 1000);
    QVERIFY(page.LoadFile(path));
    QCOMPARE(page.EvalText(readUnits), u"１|０２|０３|０４"_s);
    // The page's own texts decode in the declared charset; the line break of the before-text is gone.
    QVERIFY(page.EvalText(u"document.getElementById('root').textContent"_s)
                .startsWith(u"キャンペーン中！☆20%OFF☆残り１日"_s));

    page.SetClock(deadline);
    QTRY_COMPARE(page.EvalText(readRoot), afterHtml);
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestPagesEndToEnd::dailyCountdownFromANewProject()
{
    // A new project's closed days are those of data/holidays.csv: weekends and Japan's holidays, so Monday
    // 11 January 2027, 成人の日, is closed and the first cut-off is Tuesday's.
    TZentickProject project;
    project.SetDate(QDate(2027, 1, 11));
    project.SetTime(QTime(14, 0));
    project.RepeatDaily = true;
    const TZentickTexts texts = TZentickProject::DefaultTexts(true, project.GetTime());
    project.HtmlBefore = texts.HtmlBefore;
    project.HtmlAfter = texts.HtmlAfter;
    project.HtmlNoScript = texts.HtmlNoScript;
    QVERIFY(project.ClosedDays.contains(TQuorvelHoliday(quint16(2027), quint16(1), quint16(11), u"成人の日"_s)));
    const QString path = SaveTag(MakeScriptFromProject(project).MakeHtmlTag(0), 0);
    QVERIFY(!path.isEmpty());

    const QString rootText = u"document.getElementById('root').textContent"_s;
    TBrowserPage page(m_profile, JapanTime(2027, 1, 11, 10, 0));
    QVERIFY(page.LoadFile(path));
    // Monday is closed and the project has no closed-day text: the after-text, with the ship day filled in.
    QCOMPARE(page.EvalText(rootText),
             u"本日の発送受付は終了しました。ご注文は明日の発送です。次の締切まで あと1日04時間00分"_s);
    page.SetClock(JapanTime(2027, 1, 12, 11, 56, 57));
    QTRY_COMPARE(page.EvalText(rootText), u"本日14時までのご注文で本日発送！締切まで あと02時間03分03秒"_s);
    // Friday's cut-off: the weekend is closed, the next one is Monday's.
    page.SetClock(JapanTime(2027, 1, 15, 14, 0));
    QTRY_COMPARE(page.EvalText(rootText),
                 u"本日の発送受付は終了しました。ご注文は1月18日(月)の発送です。次の締切まで あと3日00時間00分"_s);
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestPagesEndToEnd::calendarTagFromItsFile()
{
    const QString path = SaveTag(CalendarScript().MakeHtmlTag(2), 2);
    QVERIFY(!path.isEmpty());

    TBrowserPage page(m_profile, JapanTime(2011, 1, 10, 9, 0));
    QVERIFY(page.LoadFile(path));
    // Sundays and New Year's Day closed, 9 January open by exception, today the 10th.
    QCOMPARE(page.EvalText(ReadCalendar()),
             u"2011/1 ,,,,,,1*/2*,3,4,5,6,7,8/9,10!,11,12,13,14,15/16*,17,18,19,20,21,22/23*,24,25,26,27,28,29/"
             "30*,31,,,,,"_s);
    page.Eval(u"document.getElementById('prevmonth').click()"_s);
    QCOMPARE(page.EvalText(ReadCalendar()),
             u"2010/12 ,,,1,2,3,4/5*,6,7,8,9,10,11/12*,13,14,15,16,17,18/19*,20,21,22,23,24,25/26*,27,28,29,30,31,"_s);
    page.Eval(u"document.getElementById('presentmonth').click()"_s);
    QVERIFY(page.EvalText(ReadCalendar()).startsWith(u"2011/1 "_s));
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestPagesEndToEnd::countdownTextsShowAsTyped_data()
{
    QTest::addColumn<int>("encodingIndex"); // -1: the preview
    QTest::newRow("EUC-JP") << 0;
    QTest::newRow("Shift_JIS") << 1;
    QTest::newRow("UTF-8") << 2;
    QTest::newRow("preview") << -1;
}

// Backslashes (a Windows path, a price typed with the yen key), apostrophes, a comment and script elements
// in the user's texts: the countdown still starts, and every text reads back exactly as typed.
void TestPagesEndToEnd::countdownTextsShowAsTyped()
{
    QFETCH(int, encodingIndex);
    const QString before = u"残り<span id=\"sec\"></span>秒 \\1,000 C:\\new it's <!-- メモ -->"
                           "<script>var s = '\\'';</script>"_s;
    const QString after = u"終了 \\\\server\\share '' <!--<script>--><b>C:\\new</b><SCRIPT>x = 1;</SCRIPT>"_s;
    const TZentickScript script(QDate(2011, 3, 5), QTime(9, 30), u"day"_s, u"hour"_s, u"min"_s, u"sec"_s, u"root"_s,
                                before, after, u"JavaScript をオンにしてください。"_s,
                                {u"\\0"_s, u"1'"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s});

    TBrowserPage page(m_profile, deadline - 10000);
    QWebEngineView view;
    if (encodingIndex < 0) {
        view.setPage(&page);
        TPreviewBrowser::ShowPreviewPage(&view, script.MakePreviewPage());
        QVERIFY(WaitForPreviewPage(&view));
    } else {
        const QString path = SaveTag(script.MakeHtmlTag(encodingIndex), encodingIndex);
        QVERIFY(!path.isEmpty());
        QVERIFY(page.LoadFile(path));
    }
    const QString beforeShown = u"残り<span id=\"sec\">1'\\0</span>秒 \\1,000 C:\\new it's <!-- メモ -->"
                                "<script>var s = '\\'';</script>"_s;
    QTRY_COMPARE(page.EvalText(readRoot), beforeShown);
    page.SetClock(deadline);
    // The browser writes element names in lower case when it gives the HTML back.
    QTRY_COMPARE(page.EvalText(readRoot), QString(after).replace(u"SCRIPT"_s, u"script"_s));
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestPagesEndToEnd::countdownPreview()
{
    TBrowserPage page(m_profile, deadline - 3000);
    QWebEngineView view;
    view.setPage(&page);
    TPreviewBrowser::ShowPreviewPage(&view, CountdownScript().MakePreviewPage());
    QVERIFY(WaitForPreviewPage(&view));
    QTRY_COMPARE(page.EvalText(readUnits), u"０|００|００|０３"_s);
    page.SetClock(deadline + 1000);
    QTRY_COMPARE(page.EvalText(readRoot), afterHtml);
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestPagesEndToEnd::calendarPreview()
{
    TBrowserPage page(m_profile, JapanTime(2011, 1, 10, 9, 0));
    QWebEngineView view;
    view.setPage(&page);
    TPreviewBrowser::ShowPreviewPage(&view, CalendarScript().MakePreviewPage());
    QVERIFY(WaitForPreviewPage(&view));
    QTRY_VERIFY(page.EvalText(ReadCalendar()).startsWith(u"2011/1 ,,,,,,1*/2*,3,4,5,6,7,8/9,10!,"_s));
    page.Eval(u"document.getElementById('nextmonth').click()"_s);
    QVERIFY(page.EvalText(ReadCalendar()).startsWith(u"2011/2 ,,1,2,3,4,5/6*,"_s));
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestPagesEndToEnd::calendarWithEveryOption_data()
{
    QTest::addColumn<int>("encodingIndex"); // -1: the preview
    QTest::newRow("EUC-JP") << 0;
    QTest::newRow("UTF-8") << 2;
    QTest::newRow("preview") << -1;
}

// Two months from Monday, the legend under them and the names in the cells, from the generator's own page.
void TestPagesEndToEnd::calendarWithEveryOption()
{
    QFETCH(int, encodingIndex);
    const THolidayList holidays{TQuorvelHoliday(0, u"日曜"_s), TQuorvelHoliday(quint16(1), quint16(1), u"元日"_s),
                                TQuorvelHoliday(quint16(2011), quint16(1), quint16(10), u"成人の日 it's"_s)};
    const THolidayList exceptions{TQuorvelHoliday(quint16(2011), quint16(1), quint16(9), u"初売り"_s)};
    const QString legend = u"<span class=\"holiday\">　</span> 休業日 \\ </script>"_s;
    const TQuorvelScript script(u"prevmonth"_s, u"nextmonth"_s, u"presentmonth"_s, u"year"_s, u"month"_s, u"days"_s,
                                u"160px"_s, u"←"_s, u"→"_s, u"■"_s, holidays, exceptions, {2, 1, legend, true});

    TBrowserPage page(m_profile, JapanTime(2011, 1, 5, 9, 0));
    QWebEngineView view;
    view.setPage(&page);
    view.resize(800, 600);
    view.show(); // the page takes the view's width only once shown
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (encodingIndex < 0) {
        TPreviewBrowser::ShowPreviewPage(&view, script.MakePreviewPage());
        QVERIFY(WaitForPreviewPage(&view));
    } else {
        const QString path = SaveTag(script.MakeHtmlTag(encodingIndex), encodingIndex);
        QVERIFY(!path.isEmpty());
        QVERIFY(page.LoadFile(path));
    }
    QTRY_VERIFY(page.EvalText(ReadCalendar()).startsWith(u"2011/1 "_s));
    QCOMPARE(page.EvalText(ReadCalendar()),
             u"2011/1 ,,,,,1*,2*/3,4,5!,6,7,8,9/10*,11,12,13,14,15,16*/17,18,19,20,21,22,23*/24,25,26,27,28,29,30*/"
             "31,,,,,,"_s);
    QCOMPARE(page.EvalText(ReadCalendar(QString(), u"-2"_s)),
             u"2011/2 ,1,2,3,4,5,6*/7,8,9,10,11,12,13*/14,15,16,17,18,19,20*/21,22,23,24,25,26,27*/28,,,,,,"_s);
    const QString cell10 = u"(function () { var c = document.getElementById('days').rows[2].cells[0];"
                           "  return c.title + '|' + c.textContent + '|' + c.className; })()"_s;
    QCOMPARE(page.EvalText(cell10), u"成人の日 it's|10休業日（成人の日 it's）|holiday"_s);
    // The backslash arrives as typed; the end tag, escaped in the call, did not end the page's script, and the
    // browser drops it from the legend as a stray end tag.
    QCOMPARE(page.EvalText(u"document.querySelector('.calendar-legend').innerHTML"_s),
             u"<span class=\"holiday\">　</span> 休業日 \\ "_s);
    // Side by side in a wide window, one under the other in a narrow one.
    const QString tops = u"(function () { var t = document.getElementsByTagName('table');"
                         "  return t[0].getBoundingClientRect().top === t[1].getBoundingClientRect().top; })()"_s;
    QTRY_COMPARE(page.Eval(tops).toBool(), true);
    view.resize(200, 600);
    QTRY_COMPARE(page.Eval(u"window.innerWidth"_s).toInt(), 200);
    QTRY_COMPARE(page.Eval(tops).toBool(), false);

    page.Eval(u"document.getElementById('prevmonth').click()"_s);
    QVERIFY(page.EvalText(ReadCalendar(QString(), u"-2"_s)).startsWith(u"2011/1 "_s));
    QVERIFY(page.EvalText(ReadCalendar()).startsWith(u"2010/12 "_s));
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestPagesEndToEnd::calendarEveryMonthFromAProjectFile_data()
{
    QTest::addColumn<int>("encodingIndex"); // -1: the preview
    QTest::newRow("Shift_JIS") << 1;
    QTest::newRow("preview") << -1;
}

// Saturdays closed but the last one of the month, the 2nd and 4th Wednesday and the last Friday, as a project file
// holds them.
void TestPagesEndToEnd::calendarEveryMonthFromAProjectFile()
{
    QFETCH(int, encodingIndex);
    const QString path = m_dir.filePath(u"monthly-%1.qvl"_s.arg(encodingIndex));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[HOLIDAY]\r\nCOUNT=4\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\n"
               "[HOLIDAY_1]\r\nDAY_OF_WEEK=3\r\nWEEK_OF_MONTH=2\r\n[HOLIDAY_2]\r\nDAY_OF_WEEK=3\r\nWEEK_OF_MONTH=4\r\n"
               "[HOLIDAY_3]\r\nDAY_OF_WEEK=5\r\nWEEK_OF_MONTH=5\r\n"
               "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=1\r\n[EXCEPTIONAL_HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\nWEEK_OF_MONTH=5\r\n");
    file.close();
    TQuorvelProject project;
    project.Load(path);
    const TQuorvelScript script = MakeScriptFromProject(project);

    TBrowserPage page(m_profile, JapanTime(2011, 1, 10, 9, 0));
    QWebEngineView view;
    view.setPage(&page);
    if (encodingIndex < 0) {
        TPreviewBrowser::ShowPreviewPage(&view, script.MakePreviewPage());
        QVERIFY(WaitForPreviewPage(&view));
    } else {
        const QString tag = SaveTag(script.MakeHtmlTag(encodingIndex), encodingIndex);
        QVERIFY(!tag.isEmpty());
        QVERIFY(page.LoadFile(tag));
    }
    // January 2011 has five Saturdays, February four.
    QTRY_VERIFY(page.EvalText(ReadCalendar()).startsWith(u"2011/1 "_s));
    QCOMPARE(page.EvalText(ReadCalendar()),
             u"2011/1 ,,,,,,1*/2,3,4,5,6,7,8*/9,10!,11,12*,13,14,15*/16,17,18,19,20,21,22*/23,24,25,26*,27,28*,29/"
             "30,31,,,,,"_s);
    page.Eval(u"document.getElementById('nextmonth').click()"_s);
    QCOMPARE(page.EvalText(ReadCalendar()),
             u"2011/2 ,,1,2,3,4,5*/6,7,8,9*,10,11,12*/13,14,15,16,17,18,19*/20,21,22,23*,24,25*,26/27,28,,,,,"_s);
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestPagesEndToEnd::hostileProjectFiles_data()
{
    QTest::addColumn<bool>("calendar");
    QTest::addColumn<int>("encodingIndex"); // -1: the preview
    QTest::addColumn<QString>("tail");      // ends every ID; EUC-JP and Shift_JIS cannot hold a line separator
    for (const bool calendar : {false, true}) {
        const char *program = calendar ? "calendar" : "countdown";
        QTest::addRow("%s, EUC-JP", program) << calendar << 0 << u"-"_s;
        QTest::addRow("%s, Shift_JIS", program) << calendar << 1 << u"-"_s;
        QTest::addRow("%s, UTF-8", program) << calendar << 2 << u"\u2028-\u2029"_s;
        QTest::addRow("%s, preview", program) << calendar << -1 << u"\u2028-\u2029"_s;
    }
}

// A project received from someone else whose IDs and width would end a script string, an attribute, the script
// element or the style rule: no script of theirs runs, and the page still finds its elements by those IDs.
void TestPagesEndToEnd::hostileProjectFiles()
{
    QFETCH(bool, calendar);
    QFETCH(int, encodingIndex);
    QFETCH(QString, tail);
    const QString hostile = u"a'\"><img src=x onerror=window.__injected=1></script><script>window.__injected=2"
                            "</script>"_s + tail;
    // The user's own HTML names the elements: an attribute the way HTML writes it.
    const QString inAttribute = u"a'&quot;&gt;&lt;img src=x onerror=window.__injected=1&gt;&lt;/script&gt;"
                                "&lt;script&gt;window.__injected=2&lt;/script&gt;"_s + tail;
    QString file;
    if (calendar) {
        file = u"[TAG_ID]\r\n"_s;
        for (const QString &id : {u"PrevMonth"_s, u"NextMonth"_s, u"PresentMonth"_s, u"Year"_s, u"Month"_s, u"Days"_s})
            file += u"TagId%1=%2%3\r\n"_s.arg(id, hostile, id.toLower());
        file += u"[CSS]\r\nCssCalendarWidth=200px}</style><img src=x onerror=window.__injected=3>\r\n"_s;
    } else {
        // Its HTML goes through the project's own writer: the file's comma text has rules of its own.
        TZentickProject written;
        written.SetDate(QDate(2011, 3, 5));
        written.SetTime(QTime(9, 30));
        written.HtmlBefore = u"残り<span id=\"%1day\"></span>日<span id=\"%1hour\"></span>時"
                             "<span id=\"%1min\"></span>分<span id=\"%1sec\"></span>秒"_s.arg(inAttribute);
        for (QString *id : {&written.IdDay, &written.IdHour, &written.IdMin, &written.IdSec, &written.IdRoot})
            *id = hostile;
        written.IdDay += u"day"_s;
        written.IdHour += u"hour"_s;
        written.IdMin += u"min"_s;
        written.IdSec += u"sec"_s;
        written.IdRoot += u"root"_s;
        written.Save(m_dir.filePath(u"hostile-%1.ztkprj"_s.arg(encodingIndex)));
    }
    const QString path = m_dir.filePath(calendar ? u"hostile-%1.qvl"_s.arg(encodingIndex)
                                                 : u"hostile-%1.ztkprj"_s.arg(encodingIndex));
    if (calendar) {
        QFile project(path);
        QVERIFY(project.open(QIODevice::WriteOnly));
        project.write(TTextCodec::Encode(file, TTextEncoding::Utf8Bom));
    }

    QString tag;
    QString preview;
    if (calendar) {
        TQuorvelProject loaded;
        loaded.Load(path);
        QCOMPARE(loaded.TagIdDays, hostile + u"days"_s);
        const TQuorvelScript script = MakeScriptFromProject(loaded);
        tag = encodingIndex >= 0 ? script.MakeHtmlTag(encodingIndex) : QString();
        preview = script.MakePreviewPage();
    } else {
        TZentickProject loaded;
        loaded.Load(path);
        QCOMPARE(loaded.IdSec, hostile + u"sec"_s);
        const TZentickScript script = MakeScriptFromProject(loaded);
        tag = encodingIndex >= 0 ? script.MakeHtmlTag(encodingIndex) : QString();
        preview = script.MakePreviewPage();
    }

    TBrowserPage page(m_profile, calendar ? JapanTime(2011, 1, 10, 9, 0) : deadline - 4000);
    QWebEngineView view;
    view.setPage(&page);
    if (encodingIndex < 0) {
        TPreviewBrowser::ShowPreviewPage(&view, preview);
        QVERIFY(WaitForPreviewPage(&view));
    } else {
        // The tool writes the same bytes as the dialog saves.
        QProcess tool;
        tool.start(QStringLiteral(PELMORA_BIN_DIR "/pelmora"),
                   {u"tag"_s, path, u"--encoding"_s, TPelmoraBase::GetEncodingName(encodingIndex)});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(tool.readAllStandardOutput(), SavedBytes(tag, encodingIndex));
        const QString saved = SaveTag(tag, encodingIndex);
        QVERIFY(!saved.isEmpty());
        QVERIFY(page.LoadFile(saved));
    }
    if (calendar) {
        QTRY_VERIFY(page.EvalText(ReadCalendar(hostile)).startsWith(u"2011/1 ,,,,,,1/2,3,4,5,6,7,8/9,10!,"_s));
        page.Eval(u"document.getElementById(%1).click()"_s.arg(JsArguments({hostile + u"nextmonth"_s})));
        QVERIFY(page.EvalText(ReadCalendar(hostile)).startsWith(u"2011/2 "_s));
        // The width up to where it would have ended the rule; the rest of the style sheet still applies.
        QCOMPARE(page.EvalText(u"getComputedStyle(document.querySelector('.pelmora-quorvel')).fontSize"_s),
                 u"10px"_s);
    } else {
        const QString readSec = u"(function (id) { var e = document.getElementById(id); return e ? e.textContent : '-'; })"
                                "(%1)"_s.arg(JsArguments({hostile + u"sec"_s}));
        QTRY_COMPARE(page.EvalText(readSec), u"04"_s);
    }
    QCOMPARE(page.EvalText(u"String(window.__injected)"_s), u"undefined"_s);
    QCOMPARE(page.EvalText(u"String(document.images.length)"_s), u"0"_s);
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

QTEST_MAIN(TestPagesEndToEnd)

#include "test_pages_end_to_end.moc"
