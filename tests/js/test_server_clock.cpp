// The common script's server clock: a page served over HTTP by a test server whose Date header the test sets,
// the same page from a file, and in the preview at a chosen moment; and the tags the programs make of a project.

#include "../support/preview_test_support.h"
#include "browser_page.h"
#include "core/program_folder.h"
#include "quorvel_project.h"
#include "ui/preview_browser.h"
#include "zentick_project.h"

#include <QFile>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

[[maybe_unused]] const bool sandboxSet = DisableSandboxForRoot();
[[maybe_unused]] const bool previewSchemeSet = (TPreviewBrowser::RegisterScheme(), true);

// How the server answers HEAD; GET of the page is always served.
enum class THead { Date, NoDate, Close, Hold };

// One page at "/", answered as a plain web host would, with each request counted. A held HEAD is answered only
// when the test releases it, so a test sees the page before and after the answer.
class TTestServer : public QObject
{
public:
    TTestServer(const QString &page, THead head, qint64 serverMs)
        : m_page(page.toUtf8())
        , m_head(head)
        , m_serverMs(serverMs)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl Url() const { return QUrl(u"http://127.0.0.1:%1/"_s.arg(m_server.serverPort())); }
    // Another file beside the page, as the tag's pelmora.js is.
    void Serve(const QByteArray &path, const QByteArray &body) { m_files.insert(path, body); }

    void Release()
    {
        m_head = THead::Date;
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {}))
            if (socket)
                Answer(socket, true, "/");
    }

    QStringList Requests; // "HEAD /" and so on, in order
    int Heads() const { return int(Requests.filter(u"HEAD "_s).size()); }

private:
    void Read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        qsizetype end;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> line = buffer.left(buffer.indexOf("\r\n")).split(' ');
            buffer.remove(0, end + 4);
            const QByteArray method = line.value(0);
            const QByteArray path = line.value(1);
            Requests << QString::fromLatin1(method + ' ' + path);
            if (method != "HEAD") {
                Answer(socket, false, path);
            } else if (m_head == THead::Close) {
                socket->abort();
                return;
            } else if (m_head == THead::Hold) {
                m_held << socket;
            } else {
                Answer(socket, true, path);
            }
        }
    }

    void Answer(QTcpSocket *socket, bool head, const QByteArray &path)
    {
        const bool page = path == "/";
        const bool found = page || m_files.contains(path);
        const QByteArray body = page ? m_page : m_files.value(path, QByteArray("not found"));
        QByteArray reply = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
        reply += path.endsWith(".js") ? "Content-Type: text/javascript\r\n"
                                      : "Content-Type: text/html; charset=utf-8\r\n";
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
        if (m_head != THead::NoDate) {
            const QDateTime server = QDateTime::fromMSecsSinceEpoch(m_serverMs, QTimeZone::utc());
            reply += "Date: " + QLocale::c().toString(server, u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s).toLatin1() + "\r\n";
        }
        reply += "\r\n";
        if (!head)
            reply += body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_page;
    QHash<QByteArray, QByteArray> m_files;
    THead m_head;
    qint64 m_serverMs;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_held;
};

QString CommonScriptText()
{
    QFile file(QStringLiteral(PELMORA_SOURCE_DIR "/js/pelmora.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const qint64 deadline = JapanTime(2011, 3, 5, 9, 30);
const QString units = u"<span id=\"d\"></span>|<span id=\"h\"></span>|<span id=\"m\"></span>|<span id=\"s\"></span>"_s;
const QString readUnits = u"document.getElementById('root').textContent"_s;

// tail: what follows the call's last member (repeat, when given).
QString CountdownCall(const QString &period, const QString &repeat, const QString &tail)
{
    return u"Zentick({period:[%1],nodeid:{day:'d',hour:'h',min:'m',sec:'s'},html:{root:'root',before:'B%2',"
           "after:'A%2',timetext:['0','1','2','3','4','5','6','7','8','9']}%3%4});"_s.arg(period, units, repeat, tail);
}

const QString singleCall = CountdownCall(u"2011,3,5,9,30"_s, QString(), u",clock:'server'"_s);

// The script inline, so the page is the only thing the server serves; in standards mode, as the modern page is.
QString Page(const QString &body)
{
    return u"<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><script>"_s + CommonScriptText() +
           u"</script></head><body>"_s + body + u"</body></html>"_s;
}

QString CountdownPage(const QString &call)
{
    return Page(u"<div id=\"root\">no-script</div><script>"_s + call + u"</script>"_s);
}

// A calendar with status elements and a countdown on one page; 13 January 2027 is closed.
const QString calendarAndCountdown =
    Page(u"<p class=\"pelmora-status\"></p><table><tbody id=\"days\"></tbody></table><div id=\"root\"></div><script>"
         "PELMORA.Quorvel({html:{days:'days'},holidays:[{year:2027,month:1,day:13}],exceptions:[],options:{months:1},"
         "clock:'server'}).run();"_s +
         CountdownCall(u"2027,1,13,0,30"_s, QString(), u",clock:'server'"_s) + u"</script>"_s);
const QString readToday = u"document.querySelector('#days .today').firstChild.nodeValue + ' ' + "
                          "document.querySelector('.pelmora-status').textContent + ' ' + "
                          "document.getElementById('root').textContent"_s;

// Every HEAD the page asks for, by either way of asking; with noFetch the page has only XMLHttpRequest.
QString AskCounter(bool noFetch)
{
    return u"(function (noFetch) {"
           "  var asked = { heads: 0 };"
           "  Object.defineProperty(window, '__asked', { value: asked });"
           "  var realFetch = window.fetch;"
           "  window.fetch = noFetch ? undefined : function (url, init) {"
           "    if (init && String(init.method).toUpperCase() === 'HEAD') asked.heads++;"
           "    return realFetch.apply(this, arguments);"
           "  };"
           "  var open = XMLHttpRequest.prototype.open;"
           "  XMLHttpRequest.prototype.open = function (method) {"
           "    if (String(method).toUpperCase() === 'HEAD') asked.heads++;"
           "    return open.apply(this, arguments);"
           "  };"
           "})(%1);"_s.arg(noFetch ? u"true"_s : u"false"_s);
}

std::unique_ptr<TBrowserPage> NewPage(QWebEngineProfile *profile, qint64 clockMs, bool noFetch = false)
{
    auto page = std::make_unique<TBrowserPage>(profile, clockMs);
    QWebEngineScript counter;
    counter.setName(u"ask-counter"_s);
    counter.setInjectionPoint(QWebEngineScript::DocumentCreation);
    counter.setWorldId(QWebEngineScript::MainWorld);
    counter.setSourceCode(AskCounter(noFetch));
    page->scripts().insert(counter);
    return page;
}

bool Navigate(TBrowserPage *page, const QUrl &url)
{
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    page->load(url);
    return finished.wait(30000) && finished.first().first().toBool();
}

// Long enough for an answer that has come to have been acted on; nothing is expected to change meanwhile.
void Settle(TBrowserPage *page)
{
    QTest::qWait(300);
    page->Eval(u"true"_s);
}

} // namespace

class TestServerClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void countdownTakesTheServersTime_data();
    void countdownTakesTheServersTime();
    void dailyCountdownPassesTheCutOff();
    void answerReplansAtOnce();
    void fromAFileNothingIsAsked();
    void previewMomentWins();
    void projectTagsTakeTheServersTime_data();
    void projectTagsTakeTheServersTime();

private:
    QWebEngineProfile *m_profile = nullptr;
};

void TestServerClock::initTestCase()
{
    QVERIFY2(!CommonScriptText().isEmpty(), "js/pelmora.js is missing");
    m_profile = new QWebEngineProfile(this);
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_SOURCE_DIR)); // a new calendar's holidays
}

void TestServerClock::countdownTakesTheServersTime_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<qint64>("visitorLeft");
    QTest::addColumn<int>("head");
    QTest::addColumn<qint64>("serverAhead");
    QTest::addColumn<bool>("noFetch");
    QTest::addColumn<int>("heads");
    QTest::addColumn<QString>("expected");

    const qint64 minute = 60000;
    const qint64 hour = 60 * minute;
    const int date = int(THead::Date);
    const QString visitors = u"B0|01|00|00"_s;
    QTest::newRow("10 minutes ahead") << singleCall << hour << date << 10 * minute << false << 1 << u"B0|00|50|00"_s;
    QTest::newRow("10 minutes behind") << singleCall << hour << date << -10 * minute << false << 1 << u"B0|01|10|00"_s;
    QTest::newRow("40 seconds ahead") << singleCall << hour << date << 40000LL << false << 1 << u"B0|00|59|20"_s;
    QTest::newRow("20 seconds ahead: visitor's") << singleCall << hour << date << 20000LL << false << 1 << visitors;
    QTest::newRow("20 seconds behind: visitor's") << singleCall << hour << date << -20000LL << false << 1 << visitors;
    QTest::newRow("ended early, counts again")
        << singleCall << -5 * minute << date << -10 * minute << false << 1 << u"B0|00|05|00"_s;
    QTest::newRow("past the deadline") << singleCall << hour << date << 61 * minute << false << 1 << u"A|||"_s;
    QTest::newRow("without fetch") << singleCall << hour << date << 10 * minute << true << 1 << u"B0|00|50|00"_s;
    QTest::newRow("no Date: visitor's") << singleCall << hour << int(THead::NoDate) << 10 * minute << false << 1
                                        << visitors;
    QTest::newRow("no Date, without fetch")
        << singleCall << hour << int(THead::NoDate) << 10 * minute << true << 1 << visitors;
    QTest::newRow("closed unanswered: visitor's")
        << singleCall << hour << int(THead::Close) << 10 * minute << false << 1 << visitors;
    QTest::newRow("closed, without fetch")
        << singleCall << hour << int(THead::Close) << 10 * minute << true << 1 << visitors;
    QTest::newRow("never answered: visitor's")
        << singleCall << hour << int(THead::Hold) << 10 * minute << false << 1 << visitors;
    QTest::newRow("call without clock asks nothing") << CountdownCall(u"2011,3,5,9,30"_s, QString(), QString()) << hour
                                                     << date << 10 * minute << false << 0 << visitors;
}

void TestServerClock::countdownTakesTheServersTime()
{
    QFETCH(QString, call);
    QFETCH(qint64, visitorLeft);
    QFETCH(int, head);
    QFETCH(qint64, serverAhead);
    QFETCH(bool, noFetch);
    QFETCH(int, heads);
    QFETCH(QString, expected);

    const qint64 visitor = deadline - visitorLeft;
    TTestServer server(CountdownPage(call), THead(head), visitor + serverAhead);
    auto page = NewPage(m_profile, visitor, noFetch);
    QVERIFY(Navigate(page.get(), server.Url()));
    QVERIFY(RunEventLoopUntil([&] { return server.Heads() >= heads; }, 10000));
    Settle(page.get());
    QTRY_COMPARE(page->EvalText(readUnits), expected);
    // The page's own address, once, and nothing else but the page (and perhaps its icon).
    QCOMPARE(server.Heads(), heads);
    QCOMPARE(server.Requests.filter(u"HEAD"_s), heads ? QStringList{u"HEAD /"_s} : QStringList());
    QCOMPARE(page->Eval(u"__asked.heads"_s).toInt(), heads);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestServerClock::dailyCountdownPassesTheCutOff()
{
    // 13:55 by the visitor, 14:05 by the server: today's 14:00 cut-off has gone, tomorrow's is counted to.
    const QString call =
        CountdownCall(u"2027,1,11,14,0"_s, u",repeat:{daily:true,holidays:[],exceptions:[]}"_s, u",clock:'server'"_s);
    const qint64 visitor = JapanTime(2027, 1, 12, 13, 55);
    TTestServer server(CountdownPage(call), THead::Date, visitor + 600000);
    auto page = NewPage(m_profile, visitor);
    QVERIFY(Navigate(page.get(), server.Url()));
    QTRY_COMPARE(page->EvalText(readUnits), u"A0|23|55|00"_s);
    QCOMPARE(server.Heads(), 1);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestServerClock::answerReplansAtOnce()
{
    // 23:55 by the visitor, five past midnight by the server. Until the answer, the visitor's clock; with the
    // page's timers held, only the answer can bring the calendar's today and the countdown forward. The answer
    // takes 20 s by the visitor's clock and the server stamps it halfway.
    const qint64 visitor = JapanTime(2027, 1, 12, 23, 55);
    TTestServer server(calendarAndCountdown, THead::Hold, visitor + 610000);
    auto page = NewPage(m_profile, visitor);
    QVERIFY(Navigate(page.get(), server.Url()));
    QVERIFY(RunEventLoopUntil([&] { return server.Heads() >= 1; }, 10000));
    Settle(page.get());
    QCOMPARE(page->EvalText(readToday), u"12 本日は営業日です。 B0|00|35|00"_s);
    page->Eval(u"__testClock.holdTimers = true"_s);
    page->SetClock(visitor + 20000);
    server.Release();
    QTRY_COMPARE(page->EvalText(readToday), u"13 本日は休業日です。 B0|00|24|40"_s);
    QCOMPARE(server.Heads(), 1);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestServerClock::fromAFileNothingIsAsked()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(u"page.html"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(calendarAndCountdown.toUtf8());
    file.close();
    auto page = NewPage(m_profile, JapanTime(2027, 1, 12, 23, 55));
    QVERIFY(page->LoadFile(file.fileName()));
    Settle(page.get());
    QCOMPARE(page->EvalText(readToday), u"12 本日は営業日です。 B0|00|35|00"_s);
    QCOMPARE(page->Eval(u"__asked.heads"_s).toInt(), 0);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestServerClock::previewMomentWins()
{
    // The visitor's clock says an hour is left, the chosen moment ten minutes.
    auto page = NewPage(m_profile, deadline - 3600000);
    QWebEngineView view;
    view.setPage(page.get());
    TPreviewBrowser::ShowPreviewPage(&view, CountdownPage(singleCall), deadline - 600000);
    QVERIFY(WaitForPreviewPage(&view));
    Settle(page.get());
    QTRY_COMPARE(page->EvalText(readUnits), u"B0|00|10|00"_s);
    QCOMPARE(page->Eval(u"__asked.heads"_s).toInt(), 0);
    VERIFY_NO_SCRIPT_ERRORS(page);
}

void TestServerClock::projectTagsTakeTheServersTime_data()
{
    QTest::addColumn<bool>("calendar");
    QTest::addColumn<bool>("serverClock");
    QTest::addColumn<QString>("expected");
    // The countdown: minutes to the deadline; the calendar: today's day of the month.
    QTest::newRow("countdown by the server") << false << true << u"50"_s;
    QTest::newRow("countdown by the visitor") << false << false << u"60"_s;
    QTest::newRow("calendar by the server") << true << true << u"13"_s;
    QTest::newRow("calendar by the visitor") << true << false << u"12"_s;
}

// The tag the programs make of a project, uploaded with pelmora.js to a server ten minutes ahead of the visitor.
void TestServerClock::projectTagsTakeTheServersTime()
{
    QFETCH(bool, calendar);
    QFETCH(bool, serverClock);
    QFETCH(QString, expected);
    QString tag;
    qint64 visitor = 0;
    QString read;
    if (calendar) {
        TQuorvelProject project; // a new one: the page for today's browsers
        project.ServerClock = serverClock;
        tag = MakeScriptFromProject(project).MakeHtmlTag(2);
        visitor = JapanTime(2027, 1, 12, 23, 55);
        read = u"document.querySelector('#days .today').firstChild.nodeValue"_s;
    } else {
        TZentickProject project;
        project.SetDate(QDate(2031, 6, 2));
        project.SetTime(QTime(9, 30));
        project.ServerClock = serverClock;
        tag = MakeScriptFromProject(project).MakeHtmlTag(2);
        visitor = JapanTime(2031, 6, 2, 8, 30);
        read = u"String(Number(document.getElementById('day').textContent) * 1440 +"
               " Number(document.getElementById('hour').textContent) * 60 +"
               " Number(document.getElementById('min').textContent))"_s;
    }
    QVERIFY(tag.startsWith(u"<!DOCTYPE html>"_s));
    QCOMPARE(tag.contains(u"clock:'server'"_s), serverClock);
    TTestServer server(tag, THead::Date, visitor + 600000);
    server.Serve("/pelmora.js", CommonScriptText().toUtf8());
    auto page = NewPage(m_profile, visitor);
    QVERIFY(Navigate(page.get(), server.Url()));
    QCOMPARE(page->EvalText(u"document.compatMode"_s), u"CSS1Compat"_s);
    QVERIFY(RunEventLoopUntil([&] { return server.Heads() >= (serverClock ? 1 : 0); }, 10000));
    Settle(page.get());
    QTRY_COMPARE(page->EvalText(read), expected);
    QCOMPARE(server.Requests.filter(u"HEAD"_s), serverClock ? QStringList{u"HEAD /"_s} : QStringList());
    QVERIFY(server.Requests.contains(u"GET /pelmora.js"_s));
    VERIFY_NO_SCRIPT_ERRORS(page);
}

QTEST_MAIN(TestServerClock)

#include "test_server_clock.moc"
