// The common script js/pelmora.js in the real browser engine, with the clock set by the test. ctest runs this
// executable once per visitor time zone (TZ); every expectation is the same in each, because the script counts in
// Japan time.

#include "browser_page.h"
#include "rules/national_holidays.h"

#include <QFile>
#include <QRegularExpression>
#include <QWebEngineView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

[[maybe_unused]] const bool sandboxSet = DisableSandboxForRoot();

const QString scriptFolder = QStringLiteral(PELMORA_SOURCE_DIR "/js/");

QString CommonScriptText()
{
    QFile file(scriptFolder + u"pelmora.js"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// As the generated pages do: from the page's folder, or inline as in the preview.
QString ScriptTag(bool inlineScript)
{
    return inlineScript ? u"<script type=\"text/javascript\">\r\n"_s + CommonScriptText() + u"\r\n</script>"_s
                        : u"<script type=\"text/javascript\" src=\"pelmora.js\"></script>"_s;
}

// The shape of the countdown HTML tag; `between` goes between the root and the call.
QString CountdownPage(const QString &call, bool inlineScript = false, const QString &between = {})
{
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"_s +
           ScriptTag(inlineScript) + u"</head><body><div id=\"root\">no-script</div>"_s + between +
           u"<script type=\"text/javascript\">"_s + call + u"</script></body></html>"_s;
}

const QString deadlinePeriod = u"2011,3,5,9,30"_s;
const qint64 deadline = JapanTime(2011, 3, 5, 9, 30);
const QString digits = u"'0','1','2','3','4','5','6','7','8','9'"_s;
const QString allUnits = u"day:'d',hour:'h',min:'m',sec:'s'"_s;
const QString beforeHtml =
    u"残り<span id=\"d\"></span>日<span id=\"h\"></span>時<span id=\"m\"></span>分<span id=\"s\"></span>秒"_s;
const QString afterHtml = u"終了しました"_s;

QString ZentickCall(const QString &nodeid, const QString &timetext = digits, const QString &period = deadlinePeriod,
                    const QString &root = u"root"_s, const QString &before = beforeHtml)
{
    return u"Zentick({period:[%1],nodeid:{%2},html:{root:'%3',before:'%4',after:'%5',timetext:[%6]}});"_s.arg(
        period, nodeid, root, before, afterHtml, timetext);
}

const QString readUnits = u"(function () {"
                          "  function t(id) { var e = document.getElementById(id); return e ? e.innerHTML : '-'; }"
                          "  return [t('d'), t('h'), t('m'), t('s')].join('|');"
                          "})()"_s;

constexpr qint64 Seconds(qint64 d, qint64 h, qint64 m, qint64 s)
{
    return (((d * 24 + h) * 60 + m) * 60 + s) * 1000;
}

// A daily cut-off at 14:00 from Monday 11 January 2027 on. Closed: weekends, 13 January, the third Wednesday and
// the last Friday of every month, 11 February every year; Saturday 23 January is opened again.
const QString dailyPeriod = u"2027,1,11,14,0"_s;
const QString dailyHolidays =
    u"{dayOfWeek:0},{dayOfWeek:6},{year:2027,month:1,day:13},{dayOfWeek:3,week:3},{dayOfWeek:5,week:5},"
    "{month:2,day:11}"_s;
const QString dailyExceptions = u"{year:2027,month:1,day:23}"_s;
const QString dailyUnits = u"<span id=\"d\"></span><span id=\"h\"></span><span id=\"m\"></span><span id=\"s\"></span>"_s;

QString DailyCall(const QString &holidays = dailyHolidays, const QString &exceptions = dailyExceptions)
{
    return u"Zentick({period:[%1],nodeid:{%2},html:{root:'root',before:'B%3',after:'A%3',timetext:[%4]},"
           "repeat:{daily:true,holidays:[%5],exceptions:[%6]}});"_s.arg(dailyPeriod, allUnits, dailyUnits, digits,
                                                                          holidays, exceptions);
}

// "B" or "A" for the HTML in the root, then the four units as readUnits gives them.
const QString readDaily = u"(function () { var r = document.getElementById('root');"
                          "  return (r.firstChild ? r.firstChild.nodeValue : '-') + ' ' + "_s +
                          readUnits + u"; })()"_s;

// Every pelmora-deadline the root hears, with the cut-off passed and the next one in Japan time.
const QString dailyListeners =
    u"window.heard = [];"
    "function jst(t) { if (t === null) return 'none'; var d = new Date(t + 9 * 3600000);"
    "  return d.getUTCMonth() + 1 + '/' + d.getUTCDate() + ' ' + d.getUTCHours() + ':' + d.getUTCMinutes(); }"
    "document.getElementById('root').addEventListener('pelmora-deadline', function (e) {"
    "  window.heard.push(jst(e.detail.deadline) + '>' + jst(e.detail.next)); });"_s;

// The calendar skeleton as the calendar generator writes it, with every ID behind a prefix.
QString CalendarTable(const QString &p)
{
    return u"<table class=\"pelmora-quorvel\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><thead><tr><td "
           "colspan=\"7\"><div class=\"calendar-date\"><span id=\"%1year\"></span>年<span id=\"%1month\"></span>月"
           "</div><div class=\"calendar-navi\"><span id=\"%1prevmonth\" class=\"calendar-link\" title=\"前月\">←"
           "</span><span id=\"%1presentmonth\" class=\"calendar-link\" title=\"当月\">■</span><span "
           "id=\"%1nextmonth\" class=\"calendar-link\" title=\"翌月\">→</span></div></td></tr><tr><td>日</td><td>月"
           "</td><td>火</td><td>水</td><td>木</td><td>金</td><td>土</td></tr></thead><tbody id=\"%1days\"><tr><td "
           "colspan=\"7\">JavaScriptが無効です。</td></tr></tbody></table>"_s.arg(p);
}

// options: the members of the options object, or empty for a call without it.
QString QuorvelCall(const QString &p, const QString &holidays, const QString &exceptions,
                    const QString &options = QString())
{
    return u"PELMORA.Quorvel({html:{prevmonth:'%1prevmonth',nextmonth:'%1nextmonth',presentmonth:'%1presentmonth',"
           "year:'%1year',month:'%1month',days:'%1days'},holidays:[%2],exceptions:[%3]%4}).run();"_s.arg(
               p, holidays, exceptions, options.isEmpty() ? QString() : u",options:{"_s + options + u'}');
}

QString CalendarPage(const QString &holidays, const QString &exceptions, bool inlineScript = false,
                     const QString &options = QString())
{
    return u"<html><head>"_s + ScriptTag(inlineScript) + u"</head><body>"_s + CalendarTable(QString()) +
           u"<script type=\"text/javascript\">\r\n"_s + QuorvelCall(QString(), holidays, exceptions, options) +
           u"\r\n</script>\r\n</body></html>"_s;
}

// The classes of each day cell of the month, "day:classes" joined by " ", in the order of the page.
const QString readClasses =
    u"(function () { var cells = document.getElementById('days').getElementsByTagName('td'),"
    "  out = [];"
    "  for (var i = 0; i < cells.length; i++)"
    "    if (cells[i].firstChild) out.push(cells[i].firstChild.nodeValue + ':' + cells[i].className);"
    "  return out.join(' '); })()"_s;

// What body returns of the day cell whose number is day (there named cell), '-' when the month has no such day.
QString ReadDayCell(int day, const QString &body, const QString &suffix = QString())
{
    return u"(function () { var cells = document.getElementById('days%2').getElementsByTagName('td');"
           "  for (var i = 0; i < cells.length; i++)"
           "    if (cells[i].firstChild && cells[i].firstChild.nodeValue === '%1') { var cell = cells[i]; %3 }"
           "  return '-'; })()"_s.arg(QString::number(day), suffix, body);
}

// The day cell whose number is day: its title, then its whole text (the spoken part included).
QString ReadDay(int day, const QString &suffix = QString())
{
    return ReadDayCell(day, u"return (cell.getAttribute('title') || '') + '|' + cell.textContent;"_s, suffix);
}

// The same after the cell's classes but those named in dropped, e.g. "'past', 'today'".
QString ReadDayWithClasses(int day, const QString &dropped)
{
    return ReadDayCell(day, u"var c = cell.className.split(' ').filter(function (n) { return [%1].indexOf(n) < 0; });"
                            " return [c.join(' '), cell.getAttribute('title') || '', cell.textContent].join('|');"_s
                                .arg(dropped));
}

// Kinds of day around a 14:00 cut-off from Monday 11 January 2027 on: Sundays closed, Saturdays until 12:00 (the
// 16th until 10:30), 13 January nothing ships; on the 20th a 3rd-Wednesday short day meets a noship date, on the
// 21st a noship date, a closed day and a short day meet, on the 22nd two short times; the closed 23rd and 27th are
// opened by exceptions that carry kinds; the 26th's short rule has no usable time. A summer break 13-16 August,
// 28 December until 12:00, the New Year 31 December to 3 January.
const QString kindHolidays =
    u"{dayOfWeek:0},{dayOfWeek:6,kind:'short',time:[12,0]},{year:2027,month:1,day:16,kind:'short',time:[10,30]},"
    "{year:2027,month:1,day:13,kind:'noship',name:'棚卸'},{dayOfWeek:3,week:3,kind:'short',time:[11,0]},"
    "{year:2027,month:1,day:20,kind:'noship'},{year:2027,month:1,day:21,kind:'noship'},{month:1,day:21},"
    "{dayOfWeek:4,week:3,kind:'short',time:[9,0]},{dayOfWeek:5,week:4,kind:'short',time:[13,0]},"
    "{year:2027,month:1,day:22,kind:'short',time:[11,30]},{year:2027,month:1,day:23},"
    "{year:2027,month:1,day:26,kind:'short',time:[24,0]},{year:2027,month:1,day:27},{year:2027,month:8,day:13},"
    "{year:2027,month:8,day:14},{year:2027,month:8,day:15},{year:2027,month:8,day:16},"
    "{year:2027,month:12,day:28,kind:'short',time:[12,0]},{month:12,day:31},{month:1,day:1},{month:1,day:2},"
    "{month:1,day:3}"_s;
const QString kindExceptions =
    u"{year:2027,month:1,day:23,kind:'noship'},{year:2027,month:1,day:27,kind:'short',time:[9,0]}"_s;

// Each text starts with its letter (B before, A after, C closed) and holds the units and the filled elements.
const QString filledElements =
    u"<b class=\"pelmora-cutoff\"></b><i class=\"pelmora-ship\"></i><i class=\"pelmora-arrival\"></i>"_s;

// closedMember and repeatTail: what the call adds at the end of html and of repeat.
QString KindsCall(const QString &closedMember, const QString &repeatTail)
{
    return u"Zentick({period:[%1],nodeid:{%2},html:{root:'root',before:'B%3',after:'A%3',timetext:[%4]%5},"
           "repeat:{daily:true,holidays:[%6],exceptions:[%7]%8}});"_s.arg(
               dailyPeriod, allUnits, dailyUnits + filledElements, digits, closedMember, kindHolidays,
               kindExceptions, repeatTail);
}

const QString closedMember = u",closed:'C"_s + dailyUnits + filledElements + u"'"_s;

// "B 0|04|00|00 14時|本日@2027-01-12|1月14日(木)@2027-01-14": the letter, the units, then cut-off, ship date and
// arrival, each date element with its data-date after @.
const QString readKinds =
    u"(function () { var r = document.getElementById('root');"
    "  function q(c) { var e = r.getElementsByClassName(c)[0]; if (!e) return '-';"
    "    return e.textContent + (e.hasAttribute('data-date') ? '@' + e.getAttribute('data-date') : ''); }"
    "  return (r.firstChild ? r.firstChild.nodeValue : '-') + ' ' + "_s +
    readUnits +
    u" + ' ' + [q('pelmora-cutoff'), q('pelmora-ship'), q('pelmora-arrival')].join('|'); })()"_s;

// The status elements of a page: in the legend, before the calendar and after its call (parsed later).
const QString readStatus =
    u"(function () { var out = [];"
    "  ['pelmora-status', 'pelmora-next-open'].forEach(function (c) {"
    "    var l = document.getElementsByClassName(c);"
    "    for (var i = 0; i < l.length; i++)"
    "      out.push(l[i].textContent + (l[i].hasAttribute('data-date') ? '@' + l[i].getAttribute('data-date') : ''));"
    "  });"
    "  return out.join('|'); })()"_s;

QString StatusPage(const QString &holidays, const QString &exceptions, const QString &prefix = QString())
{
    const QString legend = u"legend:'<span class=\"pelmora-status\"></span>'"_s;
    return u"<html><head>"_s + ScriptTag(false) + u"</head><body><p class=\"pelmora-next-open\"></p>"_s +
           CalendarTable(prefix) + u"<script type=\"text/javascript\">\r\n"_s +
           QuorvelCall(prefix, holidays, exceptions, legend) +
           u"\r\n</script><p class=\"pelmora-status\"></p>\r\n</body></html>"_s;
}

} // namespace

class TestPelmoraJs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void scriptIsPureAscii();
    void visitorClockIsInTheZoneUnderTest();

    void countdownShowsTimeLeft_data();
    void countdownShowsTimeLeft();
    void countdownPastDeadlineShowsAfterAtOnce_data();
    void countdownPastDeadlineShowsAfterAtOnce();
    void countdownSwitchesToAfterAtDeadline();
    void countdownAnnouncesDeadline_data();
    void countdownAnnouncesDeadline();
    void countdownStops();
    void countdownCatchesUpWhenShownAgain();
    void countdownCalledBeforeTheDocumentIsParsed();
    void countdownsRunIndependently();
    void countdownIsAnAccessibleTimer();

    void dailyCutOff_data();
    void dailyCutOff();
    void dailySwitchesAtCutOffAndMidnight();
    void dailyWithoutOpenDayStandsStill();
    void dailyKindsShipDateAndArrival_data();
    void dailyKindsShipDateAndArrival();
    void dailyElementsFollowTheSwitches();

    void calendarLayout_data();
    void calendarLayout();
    void calendarNavigatesAcrossTheYearEnd();
    void calendarLinksWorkFromTheKeyboard();
    void calendarTellsScreenReaders();
    void calendarCalledBeforeTheDocumentIsParsed();
    void calendarsRunIndependently();
    void calendarMonthsMoveTogether_data();
    void calendarMonthsMoveTogether();
    void calendarWeekStartsOnMonday_data();
    void calendarWeekStartsOnMonday();
    void calendarLegendAndNames();
    void calendarNamesRankTheNthWeekday();
    void calendarDayClasses();
    void calendarObjectAndVersion();
    void calendarKindsOfDay_data();
    void calendarKindsOfDay();
    void calendarNationalRule_data();
    void calendarNationalRule();
    void nationalRuleEqualsThePrograms();
    void calendarStatus_data();
    void calendarStatus();
    void calendarStatusAtMidnight();
    void calendarsShareTheStatusElements();

private:
    std::unique_ptr<TBrowserPage> OpenPage(const QString &html, qint64 clockMs);

    QWebEngineProfile *m_profile = nullptr;
};

void TestPelmoraJs::initTestCase()
{
    QVERIFY2(!CommonScriptText().isEmpty(), "js/pelmora.js is missing");
    m_profile = new QWebEngineProfile(this); // off the record: parallel runs share no storage
}

std::unique_ptr<TBrowserPage> TestPelmoraJs::OpenPage(const QString &html, qint64 clockMs)
{
    auto page = std::make_unique<TBrowserPage>(m_profile, clockMs);
    if (!page->Load(html, QUrl::fromLocalFile(scriptFolder))) {
        return nullptr;
    }
    return page;
}

void TestPelmoraJs::scriptIsPureAscii()
{
    // So that it reads the same in whatever character code the page beside it declares.
    QFile file(scriptFolder + u"pelmora.js"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto wide = std::find_if(bytes.begin(), bytes.end(), [](char c) { return uchar(c) > 0x7f; });
    QCOMPARE(wide - bytes.begin(), bytes.size());
}

void TestPelmoraJs::visitorClockIsInTheZoneUnderTest()
{
    // Without this the other tests could pass in every zone for the wrong reason: a renderer that ignored TZ.
    const qint64 instant = JapanTime(2012, 1, 1, 5, 0);
    auto page = OpenPage(u"<html><body></body></html>"_s, instant);
    QVERIFY(page);
    const int pageOffsetSeconds = -page->Eval(u"new Date(%1).getTimezoneOffset()"_s.arg(instant)).toInt() * 60;
    QCOMPARE(pageOffsetSeconds, QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant)));
    const QByteArray zone = qgetenv("TZ");
    if (!zone.isEmpty()) {
        QCOMPARE(page->EvalText(u"Intl.DateTimeFormat().resolvedOptions().timeZone"_s), QString::fromLatin1(zone));
    }
}

void TestPelmoraJs::countdownShowsTimeLeft_data()
{
    QTest::addColumn<bool>("inlineScript");
    QTest::addColumn<QString>("nodeid");
    QTest::addColumn<QString>("timetext");
    QTest::addColumn<qint64>("timeLeft");
    QTest::addColumn<QString>("expected"); // days|hours|minutes|seconds as the four elements hold them

    const QString fullWidth = u"'０','１','２','３','４','５','６','７','８','９'"_s;
    QString images;
    for (int d = 0; d < 10; ++d) {
        images += u"%1'<img alt=\"%2\" src=\"%2.gif\">'"_s.arg(d ? u","_s : QString()).arg(d);
    }
    struct Row
    {
        const char *name;
        QString nodeid;
        QString timetext;
        qint64 timeLeft;
        QString expected;
    };
    const Row rows[] = {
        {"all units", allUnits, digits, Seconds(1, 2, 3, 4), u"1|02|03|04"_s},
        {"a few seconds before", allUnits, digits, Seconds(0, 0, 0, 3), u"0|00|00|03"_s},
        {"part of a second counts as one", allUnits, digits, 2500, u"0|00|00|03"_s},
        {"last millisecond", allUnits, digits, 1, u"0|00|00|01"_s},
        {"days are not padded", allUnits, digits, Seconds(123, 0, 0, 0), u"123|00|00|00"_s},
        {"hours carry days", u"hour:'h',min:'m',sec:'s'"_s, digits, Seconds(1, 2, 3, 4), u"|26|03|04"_s},
        {"hours beyond two digits", u"hour:'h',min:'m',sec:'s'"_s, digits, Seconds(4, 4, 0, 5), u"|100|00|05"_s},
        {"minutes carry days and hours", u"min:'m',sec:'s'"_s, digits, Seconds(1, 2, 3, 4), u"||1563|04"_s},
        {"seconds carry minutes", u"day:'d',hour:'h',sec:'s'"_s, digits, Seconds(1, 2, 3, 4), u"1|02||184"_s},
        {"seconds left out", u"day:'d',hour:'h',min:'m'"_s, digits, Seconds(1, 2, 3, 4), u"1|02|03|"_s},
        {"no units", QString(), digits, Seconds(1, 2, 3, 4), u"|||"_s},
        {"full-width digit texts", allUnits, fullWidth, Seconds(1, 2, 3, 4), u"１|０２|０３|０４"_s},
        {"image digit texts", u"sec:'s'"_s, images, Seconds(0, 0, 0, 12),
         u"|||<img alt=\"1\" src=\"1.gif\"><img alt=\"2\" src=\"2.gif\">"_s},
    };
    for (bool inlineScript : {false, true}) {
        for (const Row &row : rows) {
            QTest::addRow("%s, %s", row.name, inlineScript ? "inline" : "from file")
                << inlineScript << row.nodeid << row.timetext << row.timeLeft << row.expected;
        }
    }
}

void TestPelmoraJs::countdownShowsTimeLeft()
{
    QFETCH(bool, inlineScript);
    QFETCH(QString, nodeid);
    QFETCH(QString, timetext);
    QFETCH(qint64, timeLeft);
    QFETCH(QString, expected);

    auto page = OpenPage(CountdownPage(ZentickCall(nodeid, timetext), inlineScript), deadline - timeLeft);
    QVERIFY(page);
    QCOMPARE(page->EvalText(readUnits), expected);
    QVERIFY(page->EvalText(u"document.getElementById('root').textContent"_s).startsWith(u"残り"_s));
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::countdownPastDeadlineShowsAfterAtOnce_data()
{
    QTest::addColumn<qint64>("clock");
    QTest::newRow("at the deadline") << deadline;
    QTest::newRow("a second after") << deadline + 1000;
    QTest::newRow("a year after") << JapanTime(2012, 3, 5, 9, 30);
}

void TestPelmoraJs::countdownPastDeadlineShowsAfterAtOnce()
{
    QFETCH(qint64, clock);
    // Records every node put into the root, to see that the countdown never flashed up.
    const QString observer =
        u"<script>window.added = [];"
        "new MutationObserver(function (records) {"
        "  records.forEach(function (r) {"
        "    for (var i = 0; i < r.addedNodes.length; i++) added.push(r.addedNodes[i].textContent);"
        "  });"
        "}).observe(document.getElementById('root'), {childList: true, subtree: true});"
        "</script>"_s;
    auto page = OpenPage(CountdownPage(ZentickCall(allUnits), false, observer), clock);
    QVERIFY(page);
    QCOMPARE(page->EvalText(u"document.getElementById('root').innerHTML"_s), afterHtml);
    QCOMPARE(page->EvalText(u"added.join('|')"_s), afterHtml);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::countdownSwitchesToAfterAtDeadline()
{
    auto page = OpenPage(CountdownPage(ZentickCall(allUnits)), deadline - 2000);
    QVERIFY(page);
    QCOMPARE(page->EvalText(readUnits), u"0|00|00|02"_s);

    // Each refresh reads the clock afresh: a jump shows at the next second.
    page->SetClock(deadline - 1000);
    QTRY_COMPARE(page->EvalText(readUnits), u"0|00|00|01"_s);
    page->SetClock(deadline - Seconds(2, 0, 0, 0));
    QTRY_COMPARE(page->EvalText(readUnits), u"2|00|00|00"_s);

    page->SetClock(deadline);
    QTRY_COMPARE(page->EvalText(u"document.getElementById('root').innerHTML"_s), afterHtml);

    // The refreshing has stopped: a clock set back does not bring the countdown back.
    page->SetClock(deadline - 60000);
    QTest::qWait(1500);
    QCOMPARE(page->EvalText(u"document.getElementById('root').innerHTML"_s), afterHtml);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

// Listeners added right after the call: on the root, and on the document, which the event bubbles to.
const QString deadlineListeners =
    u"window.heard = [];"
    "document.getElementById('root').addEventListener('pelmora-deadline', function (e) {"
    "  window.heard.push('root:' + (e.detail.deadline === countdown.deadline)); });"
    "document.addEventListener('pelmora-deadline', function () { window.heard.push('document'); });"_s;

void TestPelmoraJs::countdownAnnouncesDeadline_data()
{
    QTest::addColumn<qint64>("clock");
    QTest::newRow("reached while the page is open") << deadline - 1500;
    QTest::newRow("page opened after the deadline") << deadline + 60000;
}

void TestPelmoraJs::countdownAnnouncesDeadline()
{
    QFETCH(qint64, clock);
    auto page = OpenPage(CountdownPage(u"var countdown = "_s + ZentickCall(allUnits) + deadlineListeners), clock);
    QVERIFY(page);
    QCOMPARE(page->EvalText(u"String(countdown.deadline === %1)"_s.arg(deadline)), u"true"_s);
    if (clock < deadline) {
        QCOMPARE(page->EvalText(u"window.heard.join()"_s), QString());
        page->SetClock(deadline);
    }
    QTRY_COMPARE(page->EvalText(u"window.heard.join()"_s), u"root:true,document"_s);
    QCOMPARE(page->EvalText(u"document.getElementById('root').innerHTML"_s), afterHtml);
    QTest::qWait(1200); // once only
    QCOMPARE(page->EvalText(u"window.heard.join()"_s), u"root:true,document"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::countdownStops()
{
    auto page =
        OpenPage(CountdownPage(u"var countdown = "_s + ZentickCall(allUnits) + deadlineListeners), deadline - 5000);
    QVERIFY(page);
    QCOMPARE(page->EvalText(readUnits), u"0|00|00|05"_s);
    page->Eval(u"countdown.stop()"_s);
    page->SetClock(deadline + 1000);
    QTest::qWait(1500);
    // Where it stood: no more numbers, no switch to the after-HTML, no event.
    QCOMPARE(page->EvalText(readUnits), u"0|00|00|05"_s);
    QCOMPARE(page->EvalText(u"window.heard.join()"_s), QString());

    // stop handed on as a plain function, as a page may give it to a button, stops the same.
    auto handed = OpenPage(CountdownPage(u"var countdown = "_s + ZentickCall(allUnits) + deadlineListeners +
                                         u"var button = document.createElement('button');"
                                         "button.addEventListener('click', countdown.stop); button.click();"_s),
                           deadline - 5000);
    QVERIFY(handed);
    handed->SetClock(deadline + 1000);
    QTest::qWait(1500);
    QCOMPARE(handed->EvalText(readUnits), u"0|00|00|05"_s);
    QCOMPARE(handed->EvalText(u"window.heard.join()"_s), QString());

    // A call with no deadline to count to still answers with something to stop.
    auto other = OpenPage(CountdownPage(u"var c = Zentick({period:['x'],html:{root:'root'}});"
                                        "c.stop(); window.kind = typeof c.stop + ',' + isNaN(c.deadline);"_s),
                          deadline);
    QVERIFY(other);
    QCOMPARE(other->EvalText(u"window.kind"_s), u"function,true"_s);
    QCOMPARE(other->EvalText(u"document.getElementById('root').innerHTML"_s), u"no-script"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);
    VERIFY_NO_SCRIPT_ERRORS(handed);
    VERIFY_NO_SCRIPT_ERRORS(other);
}

void TestPelmoraJs::countdownCatchesUpWhenShownAgain()
{
    auto page = OpenPage(CountdownPage(ZentickCall(allUnits)), deadline - Seconds(0, 1, 0, 0));
    QVERIFY(page);
    QCOMPARE(page->EvalText(readUnits), u"0|01|00|00"_s);

    // With its timers held the page can only be brought up to date by being shown again.
    page->Eval(u"__testClock.holdTimers = true"_s);
    // The timer armed before the hold runs out and asks for the next one, which is held.
    QTRY_VERIFY(page->Eval(u"__testClock.held"_s).toInt() > 0);
    page->SetClock(deadline - Seconds(0, 0, 5, 0));
    QTest::qWait(1200);
    QCOMPARE(page->EvalText(readUnits), u"0|01|00|00"_s);
    page->setVisible(false);
    QTRY_COMPARE(page->EvalText(u"document.visibilityState"_s), u"hidden"_s);
    page->setVisible(true);
    QTRY_COMPARE(page->EvalText(readUnits), u"0|00|05|00"_s);

    page->setVisible(false);
    QTRY_COMPARE(page->EvalText(u"document.visibilityState"_s), u"hidden"_s);
    page->SetClock(deadline + 1);
    page->setVisible(true);
    QTRY_COMPARE(page->EvalText(u"document.getElementById('root').innerHTML"_s), afterHtml);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::countdownCalledBeforeTheDocumentIsParsed()
{
    // The call in the head, the root and one unit element only later in the body.
    const QString page = u"<html><head><script src=\"pelmora.js\"></script><script>"_s +
                         ZentickCall(allUnits, digits, deadlinePeriod, u"root"_s,
                                     u"<span id=\"d\"></span>/<span id=\"h\"></span>/<span id=\"m\"></span>"_s) +
                         u"</script></head><body><div id=\"root\">no-script</div><p id=\"s\"></p></body></html>"_s;
    auto browser = OpenPage(page, deadline - Seconds(1, 2, 3, 4));
    QVERIFY(browser);
    QCOMPARE(browser->EvalText(readUnits), u"1|02|03|04"_s);
    VERIFY_NO_SCRIPT_ERRORS(browser);
}

void TestPelmoraJs::countdownsRunIndependently()
{
    // Two countdowns on one page, one of them past; a third names elements the page does not have, and a missing
    // unit keeps its share of the time rather than passing it on; a fourth has no usable deadline.
    const QString body =
        u"<div id=\"root\">no-script</div><div id=\"second\">no-script</div><b id=\"h3\"></b>"
        "<script>"_s +
        ZentickCall(allUnits) +
        ZentickCall(u"day:'d2',sec:'s2'"_s, digits, u"2011,3,4,9,30"_s, u"second"_s,
                    u"<i id=\"d2\"></i>:<i id=\"s2\"></i>"_s) +
        ZentickCall(u"day:'nosuch',hour:'h3',sec:'alsomissing'"_s, digits, u"2011,3,6,9,30"_s, u"noroot"_s, u"x"_s) +
        ZentickCall(u"sec:'s'"_s, digits, u"'not','a','date'"_s) + u"</script>"_s;
    const QString page =
        u"<html><head><script src=\"pelmora.js\"></script></head><body>"_s + body + u"</body></html>"_s;

    auto browser = OpenPage(page, deadline - Seconds(0, 0, 0, 7));
    QVERIFY(browser);
    QCOMPARE(browser->EvalText(readUnits), u"0|00|00|07"_s);
    QCOMPARE(browser->EvalText(u"document.getElementById('second').innerHTML"_s), afterHtml);
    QCOMPARE(browser->EvalText(u"document.getElementById('h3').innerHTML"_s), u"00"_s);

    browser->SetClock(deadline - Seconds(0, 0, 0, 5));
    QTRY_COMPARE(browser->EvalText(readUnits), u"0|00|00|05"_s);
    QCOMPARE(browser->EvalText(u"document.getElementById('second').innerHTML"_s), afterHtml);
    VERIFY_NO_SCRIPT_ERRORS(browser);
}

void TestPelmoraJs::countdownIsAnAccessibleTimer()
{
    auto page = OpenPage(CountdownPage(ZentickCall(allUnits)), deadline - Seconds(1, 2, 3, 4));
    QVERIFY(page);
    const QString rootState = u"(function () { var r = document.getElementById('root');"
                              "  return r.getAttribute('role') + ' ' + r.getAttribute('aria-live'); })()"_s;
    QCOMPARE(page->EvalText(rootState), u"timer off"_s);

    // The spoken summary follows the root and stays out of sight.
    const QString summary = u"(function () { var s = document.getElementById('root').nextElementSibling;"
                            "  if (!s || s.tagName !== 'SPAN') return '-';"
                            "  return s.textContent + ' ' + (s.getBoundingClientRect().width <= 1); })()"_s;
    QCOMPARE(page->EvalText(summary), u"残り1日2時間3分 true"_s);

    // Seconds pass, the summary does not change with them.
    page->Eval(u"document.getElementById('root').nextElementSibling.firstChild.marked = true"_s);
    page->SetClock(deadline - Seconds(1, 2, 3, 1));
    QTRY_COMPARE(page->EvalText(readUnits), u"1|02|03|01"_s);
    QCOMPARE(page->EvalText(summary), u"残り1日2時間3分 true"_s);
    QCOMPARE(page->Eval(u"document.getElementById('root').nextElementSibling.firstChild.marked === true"_s).toBool(),
             true);

    page->SetClock(deadline - Seconds(0, 0, 0, 30));
    QTRY_COMPARE(page->EvalText(summary), u"残り1分未満 true"_s);

    page->SetClock(deadline);
    QTRY_COMPARE(page->EvalText(summary), u"-"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::dailyCutOff_data()
{
    QTest::addColumn<qint64>("clock");
    QTest::addColumn<QString>("expected");

    QTest::newRow("weekday before the cut-off") << JapanTime(2027, 1, 12, 11, 56, 57) << u"B 0|02|03|03"_s;
    QTest::newRow("first date, last second") << JapanTime(2027, 1, 11, 13, 59, 59) << u"B 0|00|00|01"_s;
    QTest::newRow("weekday at the cut-off") << JapanTime(2027, 1, 11, 14, 0) << u"A 1|00|00|00"_s;
    QTest::newRow("weekday evening") << JapanTime(2027, 1, 11, 20, 30) << u"A 0|17|30|00"_s;
    QTest::newRow("open day from midnight") << JapanTime(2027, 1, 12, 0, 0) << u"B 0|14|00|00"_s;
    QTest::newRow("closed on a date") << JapanTime(2027, 1, 13, 10, 0) << u"A 1|04|00|00"_s;
    QTest::newRow("closed on the third Wednesday") << JapanTime(2027, 1, 20, 13, 0) << u"A 1|01|00|00"_s;
    QTest::newRow("closed on Sunday") << JapanTime(2027, 1, 17, 9, 0) << u"A 1|05|00|00"_s;
    QTest::newRow("closed every year") << JapanTime(2027, 2, 11, 10, 0) << u"A 1|04|00|00"_s;
    QTest::newRow("Friday evening to Monday") << JapanTime(2027, 1, 15, 18, 0) << u"A 2|20|00|00"_s;
    QTest::newRow("last Friday closed, to Monday") << JapanTime(2027, 1, 29, 10, 0) << u"A 3|04|00|00"_s;
    QTest::newRow("Friday evening to an opened Saturday") << JapanTime(2027, 1, 22, 18, 0) << u"A 0|20|00|00"_s;
    QTest::newRow("exception opens a Saturday") << JapanTime(2027, 1, 23, 9, 0) << u"B 0|05|00|00"_s;
    QTest::newRow("before the first date") << JapanTime(2027, 1, 7, 10, 0) << u"A 4|04|00|00"_s;
    QTest::newRow("a year on") << JapanTime(2028, 1, 11, 13, 0) << u"B 0|01|00|00"_s;
}

void TestPelmoraJs::dailyCutOff()
{
    QFETCH(qint64, clock);
    QFETCH(QString, expected);
    auto page = OpenPage(CountdownPage(DailyCall()), clock);
    QVERIFY(page);
    QCOMPARE(page->EvalText(readDaily), expected);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::dailySwitchesAtCutOffAndMidnight()
{
    auto page = OpenPage(CountdownPage(u"var countdown = "_s + DailyCall() + dailyListeners),
                         JapanTime(2027, 1, 11, 13, 59, 58));
    QVERIFY(page);
    QCOMPARE(page->EvalText(readDaily), u"B 0|00|00|02"_s);
    QCOMPARE(page->EvalText(u"window.heard.join()"_s), QString());

    page->SetClock(JapanTime(2027, 1, 11, 14, 0));
    QTRY_COMPARE(page->EvalText(readDaily), u"A 1|00|00|00"_s);
    QTRY_COMPARE(page->EvalText(u"window.heard.join()"_s), u"1/11 14:0>1/12 14:0"_s);
    QCOMPARE(page->Eval(u"countdown.deadline === %1"_s.arg(JapanTime(2027, 1, 12, 14, 0))).toBool(), true);

    page->SetClock(JapanTime(2027, 1, 11, 23, 59, 59));
    QTRY_COMPARE(page->EvalText(readDaily), u"A 0|14|00|01"_s);
    page->SetClock(JapanTime(2027, 1, 12, 0, 0));
    QTRY_COMPARE(page->EvalText(readDaily), u"B 0|14|00|00"_s);
    // Wednesday the 13th is closed.
    page->SetClock(JapanTime(2027, 1, 12, 14, 0, 1));
    QTRY_COMPARE(page->EvalText(readDaily), u"A 1|23|59|59"_s);

    // Into the weekend: the after-HTML stays in place over the closed days' midnights and is not announced again.
    page->SetClock(JapanTime(2027, 1, 15, 13, 59, 59));
    QTRY_COMPARE(page->EvalText(readDaily), u"B 0|00|00|01"_s);
    page->SetClock(JapanTime(2027, 1, 15, 14, 0));
    QTRY_COMPARE(page->EvalText(readDaily), u"A 3|00|00|00"_s);
    page->Eval(u"document.getElementById('root').firstChild.marked = true"_s);
    page->SetClock(JapanTime(2027, 1, 16, 0, 0));
    QTRY_COMPARE(page->EvalText(readDaily), u"A 2|14|00|00"_s);
    page->SetClock(JapanTime(2027, 1, 17, 23, 59, 59));
    QTRY_COMPARE(page->EvalText(readDaily), u"A 0|14|00|01"_s);
    QCOMPARE(page->Eval(u"document.getElementById('root').firstChild.marked === true"_s).toBool(), true);
    page->SetClock(JapanTime(2027, 1, 18, 0, 0));
    QTRY_COMPARE(page->EvalText(readDaily), u"B 0|14|00|00"_s);
    QCOMPARE(page->EvalText(u"window.heard.join()"_s),
             u"1/11 14:0>1/12 14:0,1/12 14:0>1/14 14:0,1/15 14:0>1/18 14:0"_s);

    // Stopped, it stays where it stood.
    page->Eval(u"countdown.stop()"_s);
    page->SetClock(JapanTime(2027, 1, 18, 15, 0));
    QTest::qWait(1500);
    QCOMPARE(page->EvalText(readDaily), u"B 0|14|00|00"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::dailyWithoutOpenDayStandsStill()
{
    // Every weekday closed; an exception opens one day 365, 366 or 367 days after the page is opened.
    const QString everyDay = u"{dayOfWeek:0},{dayOfWeek:1},{dayOfWeek:2},{dayOfWeek:3},{dayOfWeek:4},"
                             "{dayOfWeek:5},{dayOfWeek:6}"_s;
    const qint64 opened = JapanTime(2027, 1, 11, 10, 0);
    const struct
    {
        QString exceptions;
        QString expected;
    } rows[] = {
        {u"{year:2028,month:1,day:11}"_s, u"A 365|04|00|00"_s},
        {u"{year:2028,month:1,day:12}"_s, u"A 366|04|00|00"_s},
        {u"{year:2028,month:1,day:13}"_s, u"A |||"_s},
        {u" "_s, u"A |||"_s},
    };
    for (const auto &row : rows) {
        auto page = OpenPage(CountdownPage(u"var countdown = "_s + DailyCall(everyDay, row.exceptions) +
                                           dailyListeners),
                             opened);
        QVERIFY(page);
        QCOMPARE(page->EvalText(readDaily), row.expected);
        if (row.expected != u"A |||"_s)
            continue;
        // The after-HTML went in and was announced once, with nothing to count to.
        QTRY_COMPARE(page->EvalText(u"window.heard.join()"_s), u"none>none"_s);
        QCOMPARE(page->Eval(u"isNaN(countdown.deadline)"_s).toBool(), true);
        page->SetClock(JapanTime(2027, 1, 12, 10, 0));
        QTest::qWait(1500);
        QCOMPARE(page->EvalText(readDaily), row.expected);
        QCOMPARE(page->EvalText(u"window.heard.join()"_s), u"none>none"_s);
        VERIFY_NO_SCRIPT_ERRORS(page);
    }
}

void TestPelmoraJs::calendarLayout_data()
{
    QTest::addColumn<bool>("inlineScript");
    QTest::addColumn<qint64>("clock");
    QTest::addColumn<QString>("holidays");
    QTest::addColumn<QString>("exceptions");
    QTest::addColumn<QString>("expected");

    struct Row
    {
        const char *name;
        qint64 clock;
        QString holidays;
        QString exceptions;
        QString expected;
    };
    const Row rows[] = {
        {"month starting on Sunday", JapanTime(2011, 5, 10, 12, 0), u" "_s, u" "_s,
         u"2011/5 1,2,3,4,5,6,7/8,9,10!,11,12,13,14/15,16,17,18,19,20,21/22,23,24,25,26,27,28/29,30,31,,,,"_s},
        {"month starting on Saturday, first instant of the year", JapanTime(2011, 1, 1, 0, 0), u" "_s, u" "_s,
         u"2011/1 ,,,,,,1!/2,3,4,5,6,7,8/9,10,11,12,13,14,15/16,17,18,19,20,21,22/23,24,25,26,27,28,29/"
         "30,31,,,,,"_s},
        {"February of a leap year, last second", JapanTime(2012, 2, 29, 23, 59, 59), u"{month:2,day:29}"_s, u" "_s,
         u"2012/2 ,,,1,2,3,4/5,6,7,8,9,10,11/12,13,14,15,16,17,18/19,20,21,22,23,24,25/26,27,28,29*!,,,"_s},
        {"February in four weeks, no 29th", JapanTime(2015, 2, 1, 0, 30), u"{month:2,day:29}"_s, u" "_s,
         u"2015/2 1!,2,3,4,5,6,7/8,9,10,11,12,13,14/15,16,17,18,19,20,21/22,23,24,25,26,27,28"_s},
        {"closed days of each kind", JapanTime(2011, 5, 10, 12, 0),
         u"{year:2011,month:5,day:3},{month:5,day:5},{dayOfWeek:0},{year:2010,month:5,day:4}"_s, u" "_s,
         u"2011/5 1*,2,3*,4,5*,6,7/8*,9,10!,11,12,13,14/15*,16,17,18,19,20,21/22*,23,24,25,26,27,28/"
         "29*,30,31,,,,"_s},
        {"exceptions open weekly closed days", JapanTime(2011, 5, 10, 12, 0), u"{dayOfWeek:0}"_s,
         u"{year:2011,month:5,day:8},{month:5,day:15},{year:2011,month:5,day:10}"_s,
         u"2011/5 1*,2,3,4,5,6,7/8,9,10!,11,12,13,14/15,16,17,18,19,20,21/22*,23,24,25,26,27,28/29*,30,31,,,,"_s},
        {"rule list with empty entries", JapanTime(2011, 5, 10, 12, 0), u",{dayOfWeek:6},"_s, u" "_s,
         u"2011/5 1,2,3,4,5,6,7*/8,9,10!,11,12,13,14*/15,16,17,18,19,20,21*/22,23,24,25,26,27,28*/29,30,31,,,,"_s},
        // May 2011: five Sundays, Mondays and Tuesdays, four of the other weekdays.
        {"n-th and last weekdays", JapanTime(2011, 5, 10, 12, 0),
         u"{dayOfWeek:1,week:1},{dayOfWeek:3,week:3},{dayOfWeek:6,week:2},{dayOfWeek:6,week:4},"
         "{dayOfWeek:5,week:5},{dayOfWeek:0,week:5},{dayOfWeek:2,week:5}"_s,
         u" "_s,
         u"2011/5 1,2*,3,4,5,6,7/8,9,10!,11,12,13,14*/15,16,17,18*,19,20,21/22,23,24,25,26,27*,28*/29*,30,31*,,,,"_s},
        // April 2011: five Saturdays, so the fourth is not the last.
        {"exceptions on the 2nd and the last Saturday", JapanTime(2011, 4, 10, 12, 0),
         u"{dayOfWeek:6},{dayOfWeek:0,week:4}"_s, u"{dayOfWeek:6,week:2},{dayOfWeek:6,week:5}"_s,
         u"2011/4 ,,,,,1,2*/3,4,5,6,7,8,9/10!,11,12,13,14,15,16*/17,18,19,20,21,22,23*/24*,25,26,27,28,29,30"_s},
        {"February in four weeks: the 4th Saturday is the last", JapanTime(2015, 2, 1, 0, 30),
         u"{dayOfWeek:6,week:5},{dayOfWeek:0,week:1}"_s, u" "_s,
         u"2015/2 1*!,2,3,4,5,6,7/8,9,10,11,12,13,14/15,16,17,18,19,20,21/22,23,24,25,26,27,28*"_s},
        {"a week out of range is every week", JapanTime(2011, 5, 10, 12, 0), u"{dayOfWeek:4,week:6}"_s, u" "_s,
         u"2011/5 1,2,3,4,5*,6,7/8,9,10!,11,12*,13,14/15,16,17,18,19*,20,21/22,23,24,25,26*,27,28/29,30,31,,,,"_s},
    };
    for (bool inlineScript : {false, true}) {
        for (const Row &row : rows) {
            QTest::addRow("%s, %s", row.name, inlineScript ? "inline" : "from file")
                << inlineScript << row.clock << row.holidays << row.exceptions << row.expected;
        }
    }
}

void TestPelmoraJs::calendarLayout()
{
    QFETCH(bool, inlineScript);
    QFETCH(qint64, clock);
    QFETCH(QString, holidays);
    QFETCH(QString, exceptions);
    QFETCH(QString, expected);

    auto page = OpenPage(CalendarPage(holidays, exceptions, inlineScript), clock);
    QVERIFY(page);
    QCOMPARE(page->EvalText(ReadCalendar()), expected);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarNavigatesAcrossTheYearEnd()
{
    // Half an hour before the new year in Japan: still 31 December there, whatever the visitor's date.
    auto page = OpenPage(CalendarPage(u" "_s, u" "_s), JapanTime(2011, 12, 31, 23, 30));
    QVERIFY(page);
    const QString december =
        u"2011/12 ,,,,1,2,3/4,5,6,7,8,9,10/11,12,13,14,15,16,17/18,19,20,21,22,23,24/25,26,27,28,29,30,31!"_s;
    QCOMPARE(page->EvalText(ReadCalendar()), december);

    const auto click = [&](const char *id) {
        page->Eval(u"document.getElementById('%1').click()"_s.arg(QLatin1StringView(id)));
    };
    click("nextmonth");
    QCOMPARE(page->EvalText(ReadCalendar()),
             u"2012/1 1,2,3,4,5,6,7/8,9,10,11,12,13,14/15,16,17,18,19,20,21/22,23,24,25,26,27,28/29,30,31,,,,"_s);
    click("nextmonth");
    QCOMPARE(page->EvalText(ReadCalendar()),
             u"2012/2 ,,,1,2,3,4/5,6,7,8,9,10,11/12,13,14,15,16,17,18/19,20,21,22,23,24,25/26,27,28,29,,,"_s);
    click("prevmonth");
    click("prevmonth");
    click("prevmonth");
    QCOMPARE(page->EvalText(ReadCalendar()),
             u"2011/11 ,,1,2,3,4,5/6,7,8,9,10,11,12/13,14,15,16,17,18,19/20,21,22,23,24,25,26/27,28,29,30,,,"_s);
    click("prevmonth");
    for (int i = 0; i < 13; ++i) {
        click("nextmonth");
    }
    QVERIFY(page->EvalText(ReadCalendar()).startsWith(u"2012/11 "_s));
    click("presentmonth");
    QCOMPARE(page->EvalText(ReadCalendar()), december);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarLinksWorkFromTheKeyboard()
{
    auto page = OpenPage(CalendarPage(u" "_s, u" "_s), JapanTime(2011, 12, 31, 23, 30));
    QVERIFY(page);
    // Real key presses through a shown view: the links must take focus by Tab and act on Enter and Space.
    QWebEngineView view;
    view.setPage(page.get());
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget *keys = view.focusProxy();
    QVERIFY(keys);
    keys->setFocus();
    const auto focused = [&] { return page->EvalText(u"document.activeElement.id"_s); };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(keys, key, modifiers);
    };

    press(Qt::Key_Tab);
    QTRY_COMPARE(focused(), u"prevmonth"_s);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QTRY_COMPARE(focused(), u"nextmonth"_s);
    press(Qt::Key_Return);
    QTRY_VERIFY(page->EvalText(ReadCalendar()).startsWith(u"2012/1 "_s));
    press(Qt::Key_Space);
    QTRY_VERIFY(page->EvalText(ReadCalendar()).startsWith(u"2012/2 "_s));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(focused(), u"prevmonth"_s);
    press(Qt::Key_Space);
    QTRY_VERIFY(page->EvalText(ReadCalendar()).startsWith(u"2012/1 "_s));
    press(Qt::Key_Tab);
    QTRY_COMPARE(focused(), u"presentmonth"_s);
    press(Qt::Key_Return);
    QTRY_VERIFY(page->EvalText(ReadCalendar()).startsWith(u"2011/12 "_s));
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarTellsScreenReaders()
{
    auto page = OpenPage(CalendarPage(u"{dayOfWeek:0}"_s, u" "_s), JapanTime(2011, 5, 10, 12, 0));
    QVERIFY(page);
    // Links are buttons with a spoken purpose, each its own.
    const QString links = u"['prevmonth','presentmonth','nextmonth'].map(function (id) {"
                          "  var e = document.getElementById(id);"
                          "  return [e.getAttribute('role'), e.tabIndex, e.getAttribute('aria-label')].join(' ');"
                          "}).join('|')"_s;
    QCOMPARE(page->EvalText(links), u"button 0 前月を表示|button 0 今月を表示|button 0 翌月を表示"_s);

    // A closed day says so in words; today is marked as the current date.
    const QString cell = u"(function (day) { var cells = document.getElementById('days').getElementsByTagName('td');"
                         "  for (var i = 0; i < cells.length; i++)"
                         "    if (cells[i].firstChild && cells[i].firstChild.nodeValue === day)"
                         "      return cells[i].textContent + ' ' + cells[i].getAttribute('aria-current');"
                         "  return '-'; })"_s;
    QCOMPARE(page->EvalText(cell + u"('8')"_s), u"8休業日 null"_s);
    QCOMPARE(page->EvalText(cell + u"('9')"_s), u"9 null"_s);
    QCOMPARE(page->EvalText(cell + u"('10')"_s), u"10 date"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarCalledBeforeTheDocumentIsParsed()
{
    const QString page = u"<html><head><script src=\"pelmora.js\"></script><script>"_s +
                         QuorvelCall(QString(), u"{dayOfWeek:0}"_s, u" "_s) + u"</script></head><body>"_s +
                         CalendarTable(QString()) + u"</body></html>"_s;
    auto browser = OpenPage(page, JapanTime(2011, 5, 10, 12, 0));
    QVERIFY(browser);
    QCOMPARE(browser->EvalText(ReadCalendar()),
             u"2011/5 1*,2,3,4,5,6,7/8*,9,10!,11,12,13,14/15*,16,17,18,19,20,21/22*,23,24,25,26,27,28/"
             "29*,30,31,,,,"_s);
    browser->Eval(u"document.getElementById('nextmonth').click()"_s);
    QVERIFY(browser->EvalText(ReadCalendar()).startsWith(u"2011/6 "_s));
    VERIFY_NO_SCRIPT_ERRORS(browser);
}

void TestPelmoraJs::calendarsRunIndependently()
{
    // Two calendars with their own rules; a third whose elements are all missing but its table body.
    const QString page = u"<html><head><script src=\"pelmora.js\"></script></head><body>"_s + CalendarTable(u"a-"_s) +
                         CalendarTable(u"b-"_s) + u"<table><tbody id=\"c-days\"></tbody></table><script>"_s +
                         QuorvelCall(u"a-"_s, u"{dayOfWeek:0}"_s, u" "_s) +
                         QuorvelCall(u"b-"_s, u"{dayOfWeek:6}"_s, u" "_s) + QuorvelCall(u"c-"_s, u" "_s, u" "_s) +
                         u"PELMORA.Quorvel({html:{days:'nosuch'},holidays:[],exceptions:[]}).run();"
                         "PELMORA.Quorvel({}).run();</script></body></html>"_s;
    auto browser = OpenPage(page, JapanTime(2011, 5, 10, 12, 0));
    QVERIFY(browser);
    const QString mayB =
        u"2011/5 1,2,3,4,5,6,7*/8,9,10!,11,12,13,14*/15,16,17,18,19,20,21*/22,23,24,25,26,27,28*/29,30,31,,,,"_s;
    QCOMPARE(browser->EvalText(ReadCalendar(u"b-"_s)), mayB);

    browser->Eval(u"document.getElementById('a-nextmonth').click()"_s);
    QCOMPARE(browser->EvalText(ReadCalendar(u"a-"_s)),
             u"2011/6 ,,,1,2,3,4/5*,6,7,8,9,10,11/12*,13,14,15,16,17,18/19*,20,21,22,23,24,25/26*,27,28,29,30,,"_s);
    QCOMPARE(browser->EvalText(ReadCalendar(u"b-"_s)), mayB);
    QCOMPARE(browser->EvalText(ReadCalendar(u"c-"_s)),
             u"-/- 1,2,3,4,5,6,7/8,9,10!,11,12,13,14/15,16,17,18,19,20,21/22,23,24,25,26,27,28/29,30,31,,,,"_s);
    VERIFY_NO_SCRIPT_ERRORS(browser);
}

void TestPelmoraJs::calendarMonthsMoveTogether_data()
{
    QTest::addColumn<int>("months");
    QTest::newRow("two months") << 2;
    QTest::newRow("three months") << 3;
}

void TestPelmoraJs::calendarMonthsMoveTogether()
{
    QFETCH(int, months);
    auto page = OpenPage(CalendarPage(u"{dayOfWeek:0}"_s, u" "_s, false, u"months:%1"_s.arg(months)),
                         JapanTime(2011, 11, 30, 23, 59));
    QVERIFY(page);
    // The captions of every month shown, from the first on.
    const auto captions = [&] {
        QStringList shown;
        for (int i = 1; i <= months; ++i)
            shown.append(
                page->EvalText(ReadCalendar(QString(), i == 1 ? QString() : u"-%1"_s.arg(i))).section(u' ', 0, 0));
        return shown.join(u' ');
    };
    const QStringList from = {u"2011/10"_s, u"2011/11"_s, u"2011/12"_s, u"2012/1"_s, u"2012/2"_s, u"2012/3"_s};
    const auto expected = [&](int first) { return from.mid(first, months).join(u' '); };
    QCOMPARE(captions(), expected(1));
    QCOMPARE(page->EvalText(ReadCalendar(QString(), u"-2"_s)),
             u"2011/12 ,,,,1,2,3/4*,5,6,7,8,9,10/11*,12,13,14,15,16,17/18*,19,20,21,22,23,24/25*,26,27,28,29,30,31"_s);
    // One table per month, one navigation: the copies carry captions but no links.
    QCOMPARE(page->Eval(u"document.getElementsByTagName('table').length"_s).toInt(), months);
    QCOMPARE(page->Eval(u"document.querySelectorAll('.calendar-link').length"_s).toInt(), 3);
    QCOMPARE(page->Eval(u"document.body.textContent.indexOf('JavaScript') < 0"_s).toBool(), true);

    const auto click = [&](const QString &id) { page->Eval(u"document.getElementById('%1').click()"_s.arg(id)); };
    click(u"nextmonth"_s);
    QCOMPARE(captions(), expected(2));
    click(u"nextmonth"_s);
    QCOMPARE(captions(), expected(3));
    click(u"prevmonth"_s);
    click(u"prevmonth"_s);
    click(u"prevmonth"_s);
    QCOMPARE(captions(), expected(0));
    click(u"presentmonth"_s);
    QCOMPARE(captions(), expected(1));
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarWeekStartsOnMonday_data()
{
    QTest::addColumn<qint64>("clock");
    QTest::addColumn<QString>("expected");
    QTest::newRow("month starting on Sunday") << JapanTime(2011, 5, 10, 12, 0)
                                              << u"2011/5 ,,,,,,1*/2,3,4,5,6,7,8*/9,10!,11,12,13,14,15*/"
                                                 "16,17,18,19,20,21,22*/23,24,25,26,27,28,29*/30,31,,,,,"_s;
    QTest::newRow("month starting on Monday") << JapanTime(2011, 8, 1, 0, 0)
                                              << u"2011/8 1!,2,3,4,5,6,7*/8,9,10,11,12,13,14*/15,16,17,18,19,20,21*/"
                                                 "22,23,24,25,26,27,28*/29,30,31,,,,"_s;
    QTest::newRow("February in four rows") << JapanTime(2010, 2, 1, 9, 0)
                                           << u"2010/2 1!,2,3,4,5,6,7*/8,9,10,11,12,13,14*/15,16,17,18,19,20,21*/"
                                              "22,23,24,25,26,27,28*"_s;
}

void TestPelmoraJs::calendarWeekStartsOnMonday()
{
    QFETCH(qint64, clock);
    QFETCH(QString, expected);
    auto page = OpenPage(CalendarPage(u"{dayOfWeek:0}"_s, u" "_s, false, u"weekStart:1"_s), clock);
    QVERIFY(page);
    QCOMPARE(page->EvalText(ReadCalendar()), expected);
    // The weekend columns are the last two, whatever day the month begins on.
    QCOMPARE(page->EvalText(u"(function () { var r = document.getElementById('days').rows[1].cells;"
                            "  return [r[5].classList.contains('sat'), r[6].classList.contains('sun'),"
                            "    r[0].classList.contains('sun') || r[0].classList.contains('sat')].join(); })()"_s),
             u"true,true,false"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarLegendAndNames()
{
    const QString holidays = u"{dayOfWeek:0,name:'日曜'},{month:5,day:3,name:'憲法記念日'},"
                             "{year:2011,month:5,day:3,name:'臨時休業'},{month:5,day:5},{dayOfWeek:6}"_s;
    const QString exceptions = u"{year:2011,month:5,day:8,name:'母の日営業'},{year:2011,month:5,day:14}"_s;
    const QString legend = u"<span class=\"holiday\">　</span> 休業日 it's"_s;
    auto page =
        OpenPage(CalendarPage(holidays, exceptions, false,
                              u"months:2,legend:'<span class=\"holiday\">　</span> 休業日 it\\'s',names:true"_s),
                 JapanTime(2011, 5, 10, 12, 0));
    QVERIFY(page);
    // A date before an every-year day before a weekday; a rule without a name leaves the cell without a title.
    QCOMPARE(page->EvalText(ReadDay(1)), u"日曜|1休業日（日曜）"_s);
    QCOMPARE(page->EvalText(ReadDay(3)), u"臨時休業|3休業日（臨時休業）"_s);
    QCOMPARE(page->EvalText(ReadDay(5)), u"|5休業日"_s);
    QCOMPARE(page->EvalText(ReadDay(7)), u"|7休業日"_s);
    QCOMPARE(page->EvalText(ReadDay(8)), u"母の日営業|8"_s);
    QCOMPARE(page->EvalText(ReadDay(14)), u"|14"_s);
    QCOMPARE(page->EvalText(ReadDay(9)), u"|9"_s);
    QCOMPARE(page->EvalText(ReadDay(5, u"-2"_s)), u"日曜|5休業日（日曜）"_s);

    // Once, under the last month, as written.
    const QString legends = u"(function () { var l = document.querySelectorAll('.calendar-legend');"
                            "  return l.length + '|' + l[0].innerHTML + '|' +"
                            "    (l[0].previousElementSibling === document.getElementsByTagName('table')[1]); })()"_s;
    QCOMPARE(page->EvalText(legends), u"1|"_s + legend + u"|true"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);

    // Names in the rules but not asked for: nothing of them shows.
    auto plain = OpenPage(CalendarPage(holidays, exceptions), JapanTime(2011, 5, 10, 12, 0));
    QVERIFY(plain);
    QCOMPARE(plain->EvalText(ReadDay(3)), u"|3休業日"_s);
    QCOMPARE(plain->EvalText(ReadDay(8)), u"|8"_s);
    QCOMPARE(plain->Eval(u"document.querySelectorAll('.calendar-legend').length"_s).toInt(), 0);
    VERIFY_NO_SCRIPT_ERRORS(plain);
}

void TestPelmoraJs::calendarNamesRankTheNthWeekday()
{
    // Listed out of rank order, so that the rank and not the order decides.
    const QString holidays =
        u"{dayOfWeek:6,week:5,name:'最終土曜'},{dayOfWeek:6,name:'土曜'},"
        "{dayOfWeek:6,week:2,name:'第2土曜'},{month:5,day:14,name:'記念日'},{dayOfWeek:0,name:'日曜'}"_s;
    const QString exceptions = u"{dayOfWeek:0,name:'日曜営業'},{dayOfWeek:0,week:1,name:'第1日曜営業'}"_s;
    auto page = OpenPage(CalendarPage(holidays, exceptions, false, u"names:true"_s), JapanTime(2011, 5, 10, 12, 0));
    QVERIFY(page);
    QCOMPARE(page->EvalText(ReadDay(7)), u"土曜|7休業日（土曜）"_s);
    QCOMPARE(page->EvalText(ReadDay(14)), u"記念日|14休業日（記念日）"_s);
    QCOMPARE(page->EvalText(ReadDay(21)), u"土曜|21休業日（土曜）"_s);
    QCOMPARE(page->EvalText(ReadDay(28)), u"最終土曜|28休業日（最終土曜）"_s);
    QCOMPARE(page->EvalText(ReadDay(1)), u"第1日曜営業|1"_s);
    QCOMPARE(page->EvalText(ReadDay(8)), u"日曜営業|8"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarDayClasses()
{
    // Today the 10th; Sundays and 3 May closed, the 15th opened again; an exception of another year leaves the 3rd
    // closed.
    auto page = OpenPage(
        CalendarPage(u"{dayOfWeek:0},{month:5,day:3}"_s, u"{year:2011,month:5,day:15},{year:2012,month:5,day:3}"_s),
        JapanTime(2011, 5, 10, 0, 0));
    QVERIFY(page);
    QCOMPARE(page->EvalText(readClasses),
             u"1:sun past holiday 2:past 3:past holiday 4:past 5:past 6:past 7:sat past 8:sun past holiday 9:past "
             "10:today 11: 12: 13: 14:sat 15:sun open 16: 17: 18: 19: 20: 21:sat 22:sun holiday 23: 24: 25: 26: "
             "27: 28:sat 29:sun holiday 30: 31:"_s);
    page->Eval(u"document.getElementById('prevmonth').click()"_s);
    QVERIFY(page->EvalText(readClasses).startsWith(u"1:past 2:sat past 3:sun past holiday 4:past "_s));
    page->Eval(u"document.getElementById('nextmonth').click(); document.getElementById('nextmonth').click()"_s);
    QVERIFY(!page->EvalText(readClasses).contains(u"past"_s));
    QVERIFY(page->EvalText(readClasses).startsWith(u"1: 2: 3: 4:sat 5:sun holiday "_s));
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarObjectAndVersion()
{
    const QString page = u"<html><head><script src=\"pelmora.js\"></script></head><body>"_s + CalendarTable(QString()) +
                         u"<script>var calendar = "_s +
                         QuorvelCall(QString(), u"{dayOfWeek:0}"_s, u" "_s, u"months:2"_s) +
                         u"</script></body></html>"_s;
    auto browser = OpenPage(page, JapanTime(2011, 5, 10, 12, 0));
    QVERIFY(browser);
    QVERIFY(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+$"_s).match(browser->EvalText(u"PELMORA.version"_s)).hasMatch());
    // show() and showPresent() give the calendar back, so calls chain; a month beyond 12 runs into the next year.
    QCOMPARE(browser->Eval(u"calendar.show(2012, 13) === calendar"_s).toBool(), true);
    QVERIFY(browser->EvalText(ReadCalendar()).startsWith(u"2013/1 "_s));
    QVERIFY(browser->EvalText(ReadCalendar(QString(), u"-2"_s)).startsWith(u"2013/2 "_s));
    QCOMPARE(browser->Eval(u"calendar.show(2011, 0).year * 100 + calendar.month"_s).toInt(), 201012);
    QCOMPARE(browser->Eval(u"calendar.showPresent() === calendar"_s).toBool(), true);
    QVERIFY(browser->EvalText(ReadCalendar(QString(), u"-2"_s)).startsWith(u"2011/6 "_s));
    QCOMPARE(browser->EvalText(u"Object.keys(window).filter(function (k) { return /^(Zentick|PELMORA)$/.test(k); })"
                               ".sort().join()"_s),
             u"PELMORA,Zentick"_s);
    VERIFY_NO_SCRIPT_ERRORS(browser);
}

void TestPelmoraJs::dailyKindsShipDateAndArrival_data()
{
    QTest::addColumn<qint64>("clock");
    QTest::addColumn<QString>("closed");     // the html member, or empty for a call without it
    QTest::addColumn<QString>("repeatTail"); // the end of repeat
    QTest::addColumn<QString>("expected");

    const QString two = u",shipDays:2"_s;
    const struct
    {
        const char *name;
        qint64 clock;
        QString closed;
        QString repeatTail;
        QString expected;
    } rows[] = {
        {"before the cut-off", JapanTime(2027, 1, 12, 10, 0), closedMember, two,
         u"B 0|04|00|00 14時|本日@2027-01-12|1月14日(木)@2027-01-14"_s},
        {"after the cut-off, a noship day next", JapanTime(2027, 1, 12, 14, 0), closedMember, two,
         u"A 2|00|00|00 14時|1月14日(木)@2027-01-14|1月16日(土)@2027-01-16"_s},
        {"noship day with the closed text", JapanTime(2027, 1, 13, 10, 0), closedMember, two,
         u"C 1|04|00|00 14時|明日@2027-01-14|1月16日(土)@2027-01-16"_s},
        {"noship day without the closed text", JapanTime(2027, 1, 13, 10, 0), QString(), two,
         u"A 1|04|00|00 14時|明日@2027-01-14|1月16日(土)@2027-01-16"_s},
        {"Friday evening, a short Saturday next", JapanTime(2027, 1, 15, 18, 0), closedMember, two,
         u"A 0|16|30|00 10時30分|明日@2027-01-16|1月18日(月)@2027-01-18"_s},
        {"a dated short time before the weekly one", JapanTime(2027, 1, 16, 10, 0), closedMember, two,
         u"B 0|00|30|00 10時30分|本日@2027-01-16|1月18日(月)@2027-01-18"_s},
        {"a short day after its cut-off", JapanTime(2027, 1, 16, 11, 0), closedMember, two,
         u"A 2|03|00|00 14時|1月18日(月)@2027-01-18|1月20日(水)@2027-01-20"_s},
        {"closed Sunday", JapanTime(2027, 1, 17, 9, 0), closedMember, two,
         u"C 1|05|00|00 14時|明日@2027-01-18|1月20日(水)@2027-01-20"_s},
        {"Saturday's short cut-off", JapanTime(2027, 1, 30, 11, 0), closedMember, two,
         u"B 0|01|00|00 12時|本日@2027-01-30|2月1日(月)@2027-02-01"_s},
        {"noship over short", JapanTime(2027, 1, 20, 10, 0), closedMember, two,
         u"C 2|01|30|00 11時30分|1月22日(金)@2027-01-22|1月24日(日)@2027-01-24"_s},
        {"closed over noship and short", JapanTime(2027, 1, 21, 8, 0), closedMember, two,
         u"C 1|03|30|00 11時30分|明日@2027-01-22|1月24日(日)@2027-01-24"_s},
        {"the earliest of two short times", JapanTime(2027, 1, 22, 11, 0), closedMember, two,
         u"B 0|00|30|00 11時30分|本日@2027-01-22|1月24日(日)@2027-01-24"_s},
        {"an exception opens the day, its kind ignored", JapanTime(2027, 1, 23, 13, 0), closedMember, two,
         u"B 0|01|00|00 14時|本日@2027-01-23|1月25日(月)@2027-01-25"_s},
        {"a short rule without a usable time closes", JapanTime(2027, 1, 26, 10, 0), closedMember, two,
         u"C 1|04|00|00 14時|明日@2027-01-27|1月29日(金)@2027-01-29"_s},
        {"before a span", JapanTime(2027, 8, 12, 15, 0), closedMember, two,
         u"A 4|23|00|00 14時|8月17日(火)@2027-08-17|8月19日(木)@2027-08-19"_s},
        {"a dated short day in the week", JapanTime(2027, 12, 28, 11, 0), closedMember, two,
         u"B 0|01|00|00 12時|本日@2027-12-28|12月30日(木)@2027-12-30"_s},
        {"across the year's end", JapanTime(2027, 12, 30, 15, 0), closedMember, two,
         u"A 4|23|00|00 14時|1月4日(火)@2028-01-04|1月6日(木)@2028-01-06"_s},
        {"before the first date", JapanTime(2027, 1, 8, 10, 0), closedMember, two,
         u"A 3|04|00|00 14時|1月11日(月)@2027-01-11|1月13日(水)@2027-01-13"_s},
        {"no shipping days: no arrival", JapanTime(2027, 1, 12, 10, 0), closedMember, QString(),
         u"B 0|04|00|00 14時|本日@2027-01-12|"_s},
        {"fourteen shipping days", JapanTime(2027, 1, 12, 10, 0), closedMember, u",shipDays:14"_s,
         u"B 0|04|00|00 14時|本日@2027-01-12|1月26日(火)@2027-01-26"_s},
        {"shipping days out of range", JapanTime(2027, 1, 12, 10, 0), closedMember, u",shipDays:15"_s,
         u"B 0|04|00|00 14時|本日@2027-01-12|"_s},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.clock << row.closed << row.repeatTail << row.expected;
}

void TestPelmoraJs::dailyKindsShipDateAndArrival()
{
    QFETCH(qint64, clock);
    QFETCH(QString, closed);
    QFETCH(QString, repeatTail);
    QFETCH(QString, expected);
    auto page = OpenPage(CountdownPage(KindsCall(closed, repeatTail)), clock);
    QVERIFY(page);
    QCOMPARE(page->EvalText(readKinds), expected);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::dailyElementsFollowTheSwitches()
{
    auto page = OpenPage(CountdownPage(u"var countdown = "_s + KindsCall(closedMember, u",shipDays:2"_s) +
                                       dailyListeners),
                         JapanTime(2027, 1, 16, 10, 29, 59));
    QVERIFY(page);
    QCOMPARE(page->EvalText(readKinds), u"B 0|00|00|01 10時30分|本日@2027-01-16|1月18日(月)@2027-01-18"_s);
    // At the short day's cut-off the elements of the after-HTML count to Monday's.
    page->SetClock(JapanTime(2027, 1, 16, 10, 30));
    QTRY_COMPARE(page->EvalText(readKinds), u"A 2|03|30|00 14時|1月18日(月)@2027-01-18|1月20日(水)@2027-01-20"_s);
    QTRY_COMPARE(page->EvalText(u"window.heard.join()"_s), u"1/16 10:30>1/18 14:0"_s);
    // Sunday's midnight brings the closed-day text, and Monday's "明日" becomes "本日"; no cut-off passed, so
    // nothing is announced.
    page->SetClock(JapanTime(2027, 1, 17, 0, 0));
    QTRY_COMPARE(page->EvalText(readKinds), u"C 1|14|00|00 14時|明日@2027-01-18|1月20日(水)@2027-01-20"_s);
    page->SetClock(JapanTime(2027, 1, 18, 0, 0));
    QTRY_COMPARE(page->EvalText(readKinds), u"B 0|14|00|00 14時|本日@2027-01-18|1月20日(水)@2027-01-20"_s);
    // Past Tuesday's cut-off (the event names the one counted to, Monday's), over the 3rd Wednesday's noship day
    // and the closed Thursday to Friday's earlier cut-off.
    page->SetClock(JapanTime(2027, 1, 19, 14, 0));
    QTRY_COMPARE(page->EvalText(readKinds),
                 u"A 2|21|30|00 11時30分|1月22日(金)@2027-01-22|1月24日(日)@2027-01-24"_s);
    QCOMPARE(page->Eval(u"countdown.deadline === %1"_s.arg(JapanTime(2027, 1, 22, 11, 30))).toBool(), true);
    QTRY_COMPARE(page->EvalText(u"window.heard.join()"_s), u"1/16 10:30>1/18 14:0,1/18 14:0>1/22 11:30"_s);
    page->SetClock(JapanTime(2027, 1, 20, 0, 0));
    QTRY_VERIFY(page->EvalText(readKinds).startsWith(u"C 2|11|30|00 11時30分|1月22日(金)"_s));
    QCOMPARE(page->EvalText(u"window.heard.join()"_s), u"1/16 10:30>1/18 14:0,1/18 14:0>1/22 11:30"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarKindsOfDay_data()
{
    QTest::addColumn<bool>("names");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("expected"); // classes|title|text

    const struct
    {
        const char *name;
        int day;
        QString named;
        QString plain;
    } rows[] = {
        {"closed", 10, u"sun holiday|定休日|10休業日（定休日）"_s, u"sun holiday||10休業日"_s},
        {"noship", 13, u"noship|棚卸|13発送休み（棚卸）"_s, u"noship||13発送休み"_s},
        {"short", 30, u"sat short|土曜（12:00まで）|30土曜（12:00まで）"_s, u"sat short|12:00まで|3012:00まで"_s},
        {"a dated short time, the weekly name", 16, u"sat short|土曜（10:30まで）|16土曜（10:30まで）"_s,
         u"sat short|10:30まで|1610:30まで"_s},
        {"noship over a named short day", 20, u"noship||20発送休み"_s, u"noship||20発送休み"_s},
        {"closed over noship and short", 21, u"holiday||21休業日"_s, u"holiday||21休業日"_s},
        {"an exception with a kind opens", 23, u"sat open|臨時営業|23"_s, u"sat open||23"_s},
        {"open", 12, u"today||12"_s, u"today||12"_s},
    };
    for (bool names : {true, false}) {
        for (const auto &row : rows)
            QTest::addRow("%s, %s", row.name, names ? "named" : "plain")
                << names << row.day << (names ? row.named : row.plain);
    }
}

void TestPelmoraJs::calendarKindsOfDay()
{
    QFETCH(bool, names);
    QFETCH(int, day);
    QFETCH(QString, expected);
    const QString holidays =
        u"{dayOfWeek:0,name:'定休日'},{dayOfWeek:6,kind:'short',time:[12,0],name:'土曜'},"
        "{year:2027,month:1,day:16,kind:'short',time:[10,30]},{year:2027,month:1,day:13,kind:'noship',name:'棚卸'},"
        "{dayOfWeek:3,week:3,kind:'short',time:[11,0],name:'第3水曜'},{year:2027,month:1,day:20,kind:'noship'},"
        "{year:2027,month:1,day:21,kind:'noship',name:'棚卸'},{month:1,day:21},"
        "{dayOfWeek:4,week:3,kind:'short',time:[9,0],name:'第3木曜'},{year:2027,month:1,day:23}"_s;
    const QString exceptions = u"{year:2027,month:1,day:23,kind:'noship',name:'臨時営業'}"_s;
    auto page = OpenPage(CalendarPage(holidays, exceptions, false, names ? u"names:true"_s : QString()),
                         JapanTime(2027, 1, 12, 12, 0));
    QVERIFY(page);
    QCOMPARE(page->EvalText(ReadDayWithClasses(day, u"'past'"_s)), expected);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarNationalRule_data()
{
    QTest::addColumn<QString>("holidays");
    QTest::addColumn<QString>("exceptions");
    QTest::addColumn<qint64>("clock"); // shows its month
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("expected"); // classes without today and past|title|text

    const QString national = u"{national:true,name:'祝日'}"_s;
    const qint64 january = JapanTime(2027, 1, 15, 12, 0);
    const struct
    {
        const char *name;
        QString holidays;
        QString exceptions;
        qint64 clock;
        int day;
        QString expected;
    } rows[] = {
        {"named by the holiday, not the comment", national, u" "_s, january, 1, u"holiday|元日|1休業日（元日）"_s},
        {"a Happy Monday", national, u" "_s, january, 11, u"holiday|成人の日|11休業日（成人の日）"_s},
        {"an ordinary day", national, u" "_s, january, 12, u"||12"_s},
        {"a substitute holiday", national, u" "_s, JapanTime(2026, 5, 15, 12, 0), 6,
         u"holiday|振替休日|6休業日（振替休日）"_s},
        {"a citizens' holiday", national, u" "_s, JapanTime(2026, 9, 15, 12, 0), 22,
         u"holiday|国民の休日|22休業日（国民の休日）"_s},
        {"1948 before the law", national, u" "_s, JapanTime(1948, 5, 15, 12, 0), 5, u"||5"_s},
        {"1948 after the law", national, u" "_s, JapanTime(1948, 11, 15, 12, 0), 3,
         u"holiday|文化の日|3休業日（文化の日）"_s},
        {"2099", national, u" "_s, JapanTime(2099, 1, 15, 12, 0), 1, u"holiday|元日|1休業日（元日）"_s},
        {"after 2099 nothing", national, u" "_s, JapanTime(2100, 1, 15, 12, 0), 1, u"||1"_s},
        {"a date listed first names the day", u"{year:2027,month:1,day:1,name:'年始休業'},"_s + national, u" "_s,
         january, 1, u"holiday|年始休業|1休業日（年始休業）"_s},
        {"national listed first names the day", national + u",{year:2027,month:1,day:1,name:'年始休業'}"_s,
         u" "_s, january, 1, u"holiday|元日|1休業日（元日）"_s},
        {"national before an every-year day", u"{month:1,day:1,name:'正月'},"_s + national, u" "_s, january, 1,
         u"holiday|元日|1休業日（元日）"_s},
        {"a noship national rule", u"{national:true,kind:'noship'}"_s, u" "_s, january, 11,
         u"noship|成人の日|11発送休み（成人の日）"_s},
        {"a short day is not closed by a noship national day",
         u"{national:true,kind:'noship'},{dayOfWeek:1,kind:'short',time:[12,0]}"_s, u" "_s, january, 11,
         u"noship|成人の日|11発送休み（成人の日）"_s},
        {"a closed Monday wins over a short national day",
         u"{national:true,kind:'short',time:[12,0]},{dayOfWeek:1,name:'月曜'}"_s, u" "_s, january, 11,
         u"holiday|月曜|11休業日（月曜）"_s},
        {"national exceptions open holidays", u"{dayOfWeek:1}"_s, national, january, 11, u"open|成人の日|11"_s},
        {"national exceptions leave other days", u"{dayOfWeek:1}"_s, national, january, 18,
         u"holiday||18休業日"_s},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.holidays << row.exceptions << row.clock << row.day << row.expected;
}

void TestPelmoraJs::calendarNationalRule()
{
    QFETCH(QString, holidays);
    QFETCH(QString, exceptions);
    QFETCH(qint64, clock);
    QFETCH(int, day);
    QFETCH(QString, expected);
    auto page = OpenPage(CalendarPage(holidays, exceptions, false, u"names:true"_s), clock);
    QVERIFY(page);
    QCOMPARE(page->EvalText(ReadDayWithClasses(day, u"'past', 'today', 'sat', 'sun'"_s)), expected);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::nationalRuleEqualsThePrograms()
{
    // What the programs compute, "yyyy-MM-dd name" per holiday.
    QStringList expected;
    for (const TNationalHoliday &holiday : TNationalHolidays::NationalHolidays(1948, 2099))
        expected.append(holiday.date.toString(u"yyyy-MM-dd "_s) + holiday.name);
    QVERIFY(expected.size() > 2000);

    auto page = OpenPage(CalendarPage(u"{national:true,name:'祝日'}"_s, u" "_s, false, u"names:true"_s),
                         JapanTime(2027, 1, 15, 12, 0));
    QVERIFY(page);
    // Each month the calendar shows from 1947 to 2100: its closed cells with their titles.
    const QString readCells =
        u"(function () { var out = [], calendar = PELMORA.Quorvel({html:{days:'days'},holidays:[{national:true}],"
        "    exceptions:[],options:{names:true}});"
        "  function pad(n) { return (n < 10 ? '0' : '') + n; }"
        "  for (var y = 1947; y <= 2100; y++) for (var m = 1; m <= 12; m++) {"
        "    calendar.show(y, m);"
        "    var cells = document.getElementById('days').getElementsByTagName('td');"
        "    for (var i = 0; i < cells.length; i++) if (cells[i].classList.contains('holiday'))"
        "      out.push(y + '-' + pad(m) + '-' + pad(Number(cells[i].firstChild.nodeValue)) + ' ' +"
        "        cells[i].getAttribute('title'));"
        "  }"
        "  return out.join('\\n'); })()"_s;
    const QStringList cells = page->EvalText(readCells).split(u'\n');
    QCOMPARE(cells, expected);

    // The published lists where they exist (their names differ in wording; the dates must agree).
    QFile file(QStringLiteral(PELMORA_SOURCE_DIR "/tests/rules/data/published_holidays_1955_2020.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    file.readLine(); // the heading
    QStringList published;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QDate date = QDate::fromString(line.section(u',', 0, 0), u"yyyy/M/d"_s);
        if (date.isValid())
            published.append(date.toString(Qt::ISODate));
    }
    QVERIFY(published.size() > 900);
    QStringList computed;
    for (const QString &holiday : cells) {
        const int year = holiday.left(4).toInt();
        if (year >= 1955 && year <= 2020)
            computed.append(holiday.left(10));
    }
    QCOMPARE(computed, published);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarStatus_data()
{
    QTest::addColumn<qint64>("clock");
    QTest::addColumn<QString>("holidays");
    QTest::addColumn<QString>("expected"); // legend status|status after the call|next open day

    const QString rules = u"{dayOfWeek:0},{dayOfWeek:6,kind:'short',time:[12,0]},"
                          "{year:2027,month:1,day:13,kind:'noship'},{year:2027,month:1,day:18},"
                          "{year:2027,month:1,day:20,kind:'short',time:[9,30]}"_s;
    const QString everyDay = u"{dayOfWeek:0},{dayOfWeek:1},{dayOfWeek:2},{dayOfWeek:3},{dayOfWeek:4},"
                             "{dayOfWeek:5},{dayOfWeek:6}"_s;
    QTest::newRow("an open day, noship the next")
        << JapanTime(2027, 1, 12, 10, 0) << rules
        << u"本日は営業日です。@2027-01-12|本日は営業日です。@2027-01-12|1月13日(水)@2027-01-13"_s;
    QTest::newRow("a noship day") << JapanTime(2027, 1, 13, 10, 0) << rules
                                  << u"本日は発送休みです。@2027-01-13|本日は発送休みです。@2027-01-13|"
                                     "1月14日(木)@2027-01-14"_s;
    QTest::newRow("a short Saturday, two closed days next")
        << JapanTime(2027, 1, 16, 23, 59) << rules
        << u"本日は12:00までの営業です。@2027-01-16|本日は12:00までの営業です。@2027-01-16|1月19日(火)@2027-01-19"_s;
    QTest::newRow("a closed Sunday, just after Japan's midnight")
        << JapanTime(2027, 1, 17, 0, 0) << rules
        << u"本日は休業日です。@2027-01-17|本日は休業日です。@2027-01-17|1月19日(火)@2027-01-19"_s;
    QTest::newRow("a dated short time") << JapanTime(2027, 1, 20, 12, 0) << rules
                                        << u"本日は9:30までの営業です。@2027-01-20|本日は9:30までの営業です。@2027-01-20|"
                                           "1月21日(木)@2027-01-21"_s;
    QTest::newRow("no open day within a year")
        << JapanTime(2027, 1, 12, 10, 0) << everyDay
        << u"本日は休業日です。@2027-01-12|本日は休業日です。@2027-01-12|"_s;
}

void TestPelmoraJs::calendarStatus()
{
    QFETCH(qint64, clock);
    QFETCH(QString, holidays);
    QFETCH(QString, expected);
    auto page = OpenPage(StatusPage(holidays, u" "_s), clock);
    QVERIFY(page);
    QCOMPARE(page->EvalText(readStatus), expected);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarStatusAtMidnight()
{
    auto page = OpenPage(StatusPage(u"{dayOfWeek:0},{dayOfWeek:6,kind:'short',time:[12,0]}"_s, u" "_s),
                         JapanTime(2027, 1, 15, 23, 59, 59));
    QVERIFY(page);
    const QString today = u"document.querySelector('#days .today').firstChild.nodeValue"_s;
    QCOMPARE(page->EvalText(readStatus), u"本日は営業日です。@2027-01-15|本日は営業日です。@2027-01-15|"
                                         "1月16日(土)@2027-01-16"_s);
    QCOMPARE(page->EvalText(today), u"15"_s);
    page->SetClock(JapanTime(2027, 1, 16, 0, 0, 1));
    QTRY_COMPARE(page->EvalText(readStatus), u"本日は12:00までの営業です。@2027-01-16|"
                                             "本日は12:00までの営業です。@2027-01-16|1月18日(月)@2027-01-18"_s);
    QCOMPARE(page->EvalText(today), u"16"_s);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestPelmoraJs::calendarsShareTheStatusElements()
{
    // Calendar a closes Tuesdays, b every day but Thursday; each legend speaks for its own calendar, and the
    // page's elements for the first calendar.
    const QString page = u"<html><head><script src=\"pelmora.js\"></script></head><body>"
                         "<p class=\"pelmora-status\"></p>"_s +
                         CalendarTable(u"a-"_s) + CalendarTable(u"b-"_s) + u"<script>"_s +
                         QuorvelCall(u"a-"_s, u"{dayOfWeek:2}"_s, u" "_s,
                                     u"legend:'<b class=\"pelmora-next-open\"></b>'"_s) +
                         QuorvelCall(u"b-"_s,
                                     u"{dayOfWeek:0},{dayOfWeek:1},{dayOfWeek:2},{dayOfWeek:3},{dayOfWeek:5},"
                                     "{dayOfWeek:6}"_s,
                                     u" "_s, u"legend:'<b class=\"pelmora-next-open\"></b>'"_s) +
                         u"</script><p class=\"pelmora-next-open\"></p></body></html>"_s;
    auto browser = OpenPage(page, JapanTime(2027, 1, 12, 10, 0));
    QVERIFY(browser);
    QCOMPARE(browser->EvalText(readStatus),
             u"本日は休業日です。@2027-01-12|1月13日(水)@2027-01-13|1月14日(木)@2027-01-14|1月13日(水)@2027-01-13"_s);
    VERIFY_NO_SCRIPT_ERRORS(browser);
}

QTEST_MAIN(TestPelmoraJs)

#include "test_pelmora_js.moc"
