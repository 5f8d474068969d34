#include "../support/preview_test_support.h"
#include "../support/web_test_support.h"
#include "core/pelmora_error.h"
#include "ui/preview_browser.h"
#include "ui/program_entry.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrlQuery>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

class TestPreviewBrowser : public QObject
{
    Q_OBJECT

private slots:
    void writesPageWhole_data();
    void writesPageWhole();
    void laterPagesReplaceEarlier_data();
    void laterPagesReplaceEarlier();
    void runsInlineScripts();
    void documentTypeStaysFirst_data();
    void documentTypeStaysFirst();
    void builtPages_theLastAskedForIsShown_data();
    void builtPages_theLastAskedForIsShown();
    void builtPage_failureKeepsTheShownPage();
    void clockRunsFromChosenMoment();
    void rewriteInPlace_keepsScrollStopsOldTimers();
    void otherPagesCannotReachIt_data();
    void otherPagesCannotReachIt();
    void messages_onlyFromThePreviewsOwnPage_data();
    void messages_onlyFromThePreviewsOwnPage();

private:
    static QVariant Evaluate(QWebEngineView &view, const QString &script) { return EvaluateJs(view.page(), script); }
    static bool Show(QWebEngineView &view, const QString &page, std::optional<qint64> clockMs = std::nullopt)
    {
        TPreviewBrowser::ShowPreviewPage(&view, page, clockMs);
        return WaitForPreviewPage(&view);
    }
};

void TestPreviewBrowser::writesPageWhole_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("empty page") << QString();
    QTest::newRow("Japanese") << u"キャンペーン中！☆20%OFF☆ 残り𠮷"_s;
    QTest::newRow("quotes, backslashes, script end") << u"a\"b'c\\d </script> \u2028 e"_s;
    // Far beyond what a data: URL carries.
    QTest::newRow("five million characters") << QString(5'000'000, u'x');
}

void TestPreviewBrowser::writesPageWhole()
{
    QFETCH(QString, body);
    QWebEngineView view;
    const QString page =
        body.isEmpty() ? QString() : u"<html><body><pre id=\"t\">"_s + body.toHtmlEscaped() + u"</pre></body></html>"_s;
    // Loaded into the browser, then written over itself, as every later refresh is.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(Show(view, page));
        if (body.isEmpty()) {
            QCOMPARE(Evaluate(view, u"document.body ? document.body.innerHTML : ''"_s).toString(), QString());
        } else {
            QCOMPARE(Evaluate(view, u"document.getElementById('t').textContent"_s).toString(), body);
        }
    }
    QCOMPARE(view.url().scheme(), QString::fromLatin1(TPreviewBrowser::SchemeName));
}

void TestPreviewBrowser::laterPagesReplaceEarlier_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("afterFirst"); // "wait": until it has loaded, "leave": for a page not ours, or ""
    QTest::newRow("the second after the first has loaded") << 2 << u"wait"_s;
    QTest::newRow("the second while the first still loads") << 2 << QString();
    QTest::newRow("two more at once over a loaded one") << 3 << u"wait"_s;
    QTest::newRow("the second after the browser went elsewhere") << 2 << u"leave"_s;
}

// Whatever was still on its way, the browser ends on the page handed over last; and loaded means that page.
void TestPreviewBrowser::laterPagesReplaceEarlier()
{
    QFETCH(int, pages);
    QFETCH(QString, afterFirst);
    QWebEngineView view;
    const QString page = u"<html><body><p id=\"p%1\">%1</p></body></html>"_s;
    TPreviewBrowser::ShowPreviewPage(&view, page.arg(1));
    if (!afterFirst.isEmpty())
        QVERIFY(WaitForPreviewPage(&view));
    if (afterFirst == u"leave"_s) {
        // Waited for by its content: the first page's own load may still be finishing when this one starts.
        view.setHtml(u"<html><body>elsewhere</body></html>"_s);
        QVERIFY(RunEventLoopUntil(
            [&] {
                return view.url().scheme() != QString::fromLatin1(TPreviewBrowser::SchemeName) &&
                       Evaluate(view, u"document.body ? document.body.textContent : ''"_s).toString() ==
                           u"elsewhere"_s;
            },
            20000));
    }
    for (int i = 2; i <= pages; ++i)
        TPreviewBrowser::ShowPreviewPage(&view, page.arg(i));
    QVERIFY(!TPreviewBrowser::IsPageLoaded(&view));
    QVERIFY(WaitForPreviewPage(&view));
    QCOMPARE(Evaluate(view, u"document.body.textContent"_s).toString(), QString::number(pages));
    QCOMPARE(Evaluate(view, u"document.getElementById('p1') === null"_s).toBool(), true);
}

void TestPreviewBrowser::runsInlineScripts()
{
    QWebEngineView view;
    QVERIFY(Show(view, u"<html><head><script>var x = '日';</script></head><body><div id=\"r\"></div>"
                       "<script>document.getElementById('r').textContent = x + '本';</script></body></html>"_s));
    QCOMPARE(Evaluate(view, u"document.getElementById('r').textContent"_s).toString(), u"日本"_s);
}

// 2011/03/05 9:29:00 in Japan.
constexpr qint64 kMoment = 1299284940000;

void TestPreviewBrowser::documentTypeStaysFirst_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("pieceBytes"); // the page handed over as bytes in pieces of that size; 0: as text
    const QString publicId =
        u"\r\n<!doctype html public \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">"_s;
    QTest::newRow("none") << QString() << u"BackCompat"_s << 0;
    QTest::newRow("HTML5") << u"<!DOCTYPE html>"_s << u"CSS1Compat"_s << 0;
    QTest::newRow("after a line break, lower case, with a public id") << publicId << u"CSS1Compat"_s << 0;
    // The document type and the page's characters cut between pieces.
    QTest::newRow("none, in pieces") << QString() << u"BackCompat"_s << 3;
    QTest::newRow("after a line break, in pieces") << publicId << u"CSS1Compat"_s << 4;
    QTest::newRow("no document type, just a comment") << u"<!-- doctype -->"_s << u"BackCompat"_s << 0;
}

// The clock goes in before the page's first script, but after a document type: before it, the page would be
// shown in quirks mode. Nothing of it stays in the page.
void TestPreviewBrowser::documentTypeStaysFirst()
{
    QFETCH(QString, start);
    QFETCH(QString, mode);
    QFETCH(int, pieceBytes);
    QWebEngineView view;
    // Once loaded into the browser, once written over that.
    for (const QString &mark : {u"first"_s, u"second"_s}) {
        const QString page = start +
                             u"<html><head><script>var shown = Date.now(), word = '日本𠮷';</script>"
                             "</head><body>"_s +
                             mark + u"</body></html>"_s;
        if (pieceBytes == 0) {
            TPreviewBrowser::ShowPreviewPage(&view, page, kMoment);
        } else {
            const QByteArray bytes = page.toUtf8();
            TPreviewBrowser::TPageBytes pieces;
            for (qsizetype at = 0; at < bytes.size(); at += pieceBytes)
                pieces.append(bytes.mid(at, pieceBytes));
            TPreviewBrowser::ShowPreviewPage(&view, pieces, kMoment);
        }
        QVERIFY(WaitForPreviewPage(&view));
        QCOMPARE(Evaluate(view, u"document.body.textContent"_s).toString(), mark);
        QCOMPARE(Evaluate(view, u"word"_s).toString(), u"日本𠮷"_s);
        QCOMPARE(Evaluate(view, u"document.compatMode"_s).toString(), mode);
        const qint64 shown = Evaluate(view, u"shown"_s).toLongLong();
        QVERIFY2(shown >= kMoment && shown < kMoment + 60000, qPrintable(QString::number(shown - kMoment)));
        QCOMPARE(Evaluate(view, u"document.scripts.length"_s).toInt(), 1);
    }
}

namespace {

// Pages built on a worker thread that note that they were built; a build made to wait holds its worker until
// Release(), so that later pages are asked for while it builds.
class TBuilds
{
public:
    ~TBuilds() { Release(); } // no worker is left waiting when a check fails

    TPreviewBrowser::TPageBuild Page(const QString &name, bool waits = false)
    {
        return [state = m_state, name, waits] {
            if (waits)
                state->gate.acquire();
            {
                const QMutexLocker lock(&state->mutex);
                state->built.append(name);
            }
            return TPreviewBrowser::TPageBytes{
                (u"<html><body><p id=\"p\">"_s + name + u"</p></body></html>"_s).toUtf8()};
        };
    }
    void Release() { m_state->gate.release(1000); }
    QStringList Built() const
    {
        const QMutexLocker lock(&m_state->mutex);
        return m_state->built;
    }

private:
    struct TState
    {
        QMutex mutex;
        QStringList built;
        QSemaphore gate;
    };
    std::shared_ptr<TState> m_state = std::make_shared<TState>();
};

} // namespace

void TestPreviewBrowser::builtPages_theLastAskedForIsShown_data()
{
    QTest::addColumn<QStringList>("asked"); // build NAME, or "show NAME" handed over as it is
    QTest::addColumn<QStringList>("built");
    QTest::newRow("one after the slow one") << QStringList{u"B"_s} << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("of those waiting, only the last")
        << QStringList{u"B"_s, u"C"_s, u"D"_s} << QStringList{u"A"_s, u"D"_s};
    QTest::newRow("a page handed over meanwhile") << QStringList{u"show X"_s} << QStringList{u"A"_s};
    QTest::newRow("one waiting, then a page handed over") << QStringList{u"B"_s, u"show X"_s} << QStringList{u"A"_s};
    QTest::newRow("a page handed over, then one more built")
        << QStringList{u"show X"_s, u"C"_s} << QStringList{u"A"_s, u"C"_s};
}

// A slow build A is asked for over a shown page, then more pages while it builds: the browser ends on the page
// asked for last, no page built for nothing, and no earlier page is shown or reported shown after a later one.
void TestPreviewBrowser::builtPages_theLastAskedForIsShown()
{
    QFETCH(QStringList, asked);
    QFETCH(QStringList, built);
    QWebEngineView view;
    QVERIFY(Show(view, u"<html><body><p id=\"p\">old</p></body></html>"_s));
    TBuilds builds;
    QStringList shown;
    const auto build = [&](const QString &name, bool waits) {
        TPreviewBrowser::BuildPreviewPage(
            &view, builds.Page(name, waits), std::nullopt, [&shown, name] { shown.append(name); },
            [](std::exception_ptr) { QFAIL("no build fails here"); });
    };
    build(u"A"_s, true);
    for (const QString &page : asked) {
        if (page.startsWith(u"show "_s))
            TPreviewBrowser::ShowPreviewPage(&view, u"<html><body><p id=\"p\">%1</p></body></html>"_s.arg(page.mid(5)));
        else
            build(page, false);
    }
    QVERIFY(!TPreviewBrowser::IsPageLoaded(&view));
    builds.Release();
    QVERIFY(WaitForPreviewPage(&view));
    const QString last = asked.last().startsWith(u"show "_s) ? asked.last().mid(5) : asked.last();
    QCOMPARE(Evaluate(view, u"document.getElementById('p').textContent"_s).toString(), last);
    QCOMPARE(builds.Built(), built);
    QCOMPARE(shown, asked.last().startsWith(u"show "_s) ? QStringList() : QStringList{last});
}

// The build's error reaches the caller on the browser's thread; the page shown before stays, and counts as loaded.
void TestPreviewBrowser::builtPage_failureKeepsTheShownPage()
{
    QWebEngineView view;
    QVERIFY(Show(view, u"<html><body><p id=\"p\">old</p></body></html>"_s));
    const QThread *browserThread = QThread::currentThread();
    QString error;
    bool shown = false;
    TPreviewBrowser::BuildPreviewPage(
        &view, []() -> TPreviewBrowser::TPageBytes { throw EFileOpenError(u"/nowhere/pelmora.js"_s, u"ない"_s); },
        std::nullopt, [&] { shown = true; },
        [&](std::exception_ptr failure) {
            QCOMPARE(QThread::currentThread(), browserThread);
            try {
                std::rethrow_exception(failure);
            } catch (const EFileOpenError &caught) {
                error = UnexpectedErrorText(caught);
            }
        });
    QVERIFY(!TPreviewBrowser::IsPageLoaded(&view));
    QVERIFY(RunEventLoopUntil([&] { return !error.isEmpty(); }, 20000));
    QVERIFY2(error.contains(u"/nowhere/pelmora.js"_s), qPrintable(error));
    QVERIFY(!shown);
    QVERIFY(TPreviewBrowser::IsPageLoaded(&view));
    QCOMPARE(Evaluate(view, u"document.getElementById('p').textContent"_s).toString(), u"old"_s);
}

void TestPreviewBrowser::clockRunsFromChosenMoment()
{
    QWebEngineView view;
    const QString page = u"<html><head><script>var shown = Date.now();</script></head><body></body></html>"_s;
    QVERIFY(Show(view, page, kMoment));
    const qint64 shown = Evaluate(view, u"shown"_s).toLongLong();
    QVERIFY2(shown >= kMoment && shown < kMoment + 60000, qPrintable(QString::number(shown - kMoment)));
    // It runs on, and every other use of Date stays as it was.
    QTRY_VERIFY(Evaluate(view, u"new Date().getTime() > shown"_s).toBool());
    QCOMPARE(Evaluate(view, u"new Date(2000, 0, 1).getFullYear()"_s).toInt(), 2000);
    QCOMPARE(Evaluate(view, u"new Date(0).getTime()"_s).toInt(), 0);
    QCOMPARE(Evaluate(view, u"Date.UTC(2011, 2, 5)"_s).toLongLong(), 1299283200000);
    QCOMPARE(Evaluate(view, u"new Date() instanceof Date && typeof Date() === 'string'"_s).toBool(), true);

    // At "now" again: the real clock, in the same browser page.
    QVERIFY(Show(view, page));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(qAbs(Evaluate(view, u"shown"_s).toLongLong() - now) < 60000);
}

// A second page over the first: no new page in between, the reader stays where they were, and the first page's
// timers no longer write into the second.
void TestPreviewBrowser::rewriteInPlace_keepsScrollStopsOldTimers()
{
    QWebEngineView view;
    view.resize(400, 300);
    view.show();
    const QString tall = u"<html><body><div style=\"height:5000px\"><p id=\"t\">%1</p></div>"
                         "<script>setInterval(function () { document.getElementById('t').textContent = '%1'; }, 20);"
                         "</script></body></html>"_s;
    QVERIFY(Show(view, tall.arg(u"old"_s)));
    QTRY_COMPARE(Evaluate(view, u"document.getElementById('t').textContent"_s).toString(), u"old"_s);
    Evaluate(view, u"window.scrollTo(0, 1200); 1"_s);
    QTRY_COMPARE(Evaluate(view, u"window.scrollY"_s).toInt(), 1200);

    QSignalSpy navigations(view.page(), &QWebEnginePage::loadStarted);
    QVERIFY(Show(view, tall.arg(u"new"_s).replace(u"setInterval"_s, u"void"_s)));
    QCOMPARE(Evaluate(view, u"window.scrollY"_s).toInt(), 1200);
    QTest::qWait(200);
    QCOMPARE(Evaluate(view, u"document.getElementById('t').textContent"_s).toString(), u"new"_s);
    QCOMPARE(navigations.count(), 0);
}

void TestPreviewBrowser::otherPagesCannotReachIt_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("a page from a file") << true;
    QTest::newRow("a page from the web") << false;
}

// Another page in the same browser profile that knows a preview's address still gets nothing from it.
void TestPreviewBrowser::otherPagesCannotReachIt()
{
    QFETCH(bool, fromFile);
    QWebEngineView preview;
    QVERIFY(Show(preview, u"<html><body><p id=\"t\">secret</p></body></html>"_s));
    const QString address = preview.url().toString();

    QWebEngineView other;
    bool reached = false;
    connect(other.page(), &QWebEnginePage::loadingChanged, this, [&](const QWebEngineLoadingInfo &info) {
        if (info.url() == QUrl(address) && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            reached = true;
    });
    const QString html =
        u"<html><body><p id=\"t\">other</p><script>location.href = '%1';</script></body></html>"_s.arg(address);
    QTemporaryDir dir;
    if (fromFile) {
        QFile file(dir.filePath(u"other.html"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
        file.close();
        other.load(QUrl::fromLocalFile(file.fileName()));
    } else {
        other.setHtml(html, QUrl(u"http://example.com/"_s));
    }
    // It goes there, and finds an error page.
    QTRY_VERIFY_WITH_TIMEOUT(reached, 20000);
    QCOMPARE(other.url(), QUrl(address));
    const QString shown = Evaluate(other, u"document.body.textContent"_s).toString();
    QVERIFY2(!shown.contains(u"secret"_s) && !shown.contains(u"<no answer>"_s), qPrintable(shown.left(200)));
}

void TestPreviewBrowser::messages_onlyFromThePreviewsOwnPage_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("the preview's page") << u"preview"_s;
    QTest::newRow("the preview rewritten in place") << u"rewritten"_s;
    QTest::newRow("a page from a file") << u"file"_s;
    QTest::newRow("a page from the web") << u"web"_s;
    QTest::newRow("the browser sent to the address") << u"navigation"_s;
}

void TestPreviewBrowser::messages_onlyFromThePreviewsOwnPage()
{
    QFETCH(QString, from);
    QWebEngineView preview;
    QList<QUrlQuery> received;
    TPreviewBrowser::SetMessageHandler(&preview, [&](const QUrlQuery &query) { received.append(query); });
    const QString ask = u"var r = new XMLHttpRequest(); r.open('GET', '%1'); r.send(); 1"_s;
    QVERIFY(Show(preview, u"<html><body><p>one</p></body></html>"_s));
    if (from == u"preview"_s || from == u"rewritten"_s) {
        if (from == u"rewritten"_s)
            QVERIFY(Show(preview, u"<html><body><p>two</p></body></html>"_s));
        QCOMPARE(Evaluate(preview, ask.arg(u"message?action=day&date=2030-05-03"_s)).toInt(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 20000);
        QCOMPARE(received.first().queryItemValue(u"date"_s), u"2030-05-03"_s);
        QCOMPARE(received.first().queryItemValue(u"action"_s), u"day"_s);
        return;
    }
    const QUrl address = preview.url().resolved(QUrl(u"message?action=day&date=2030-05-03"_s));
    QWebEngineView other;
    bool reached = false;
    QWebEngineView &goes = from == u"navigation"_s ? preview : other;
    connect(goes.page(), &QWebEnginePage::loadingChanged, this, [&](const QWebEngineLoadingInfo &info) {
        if (info.url() == address && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            reached = true;
    });
    // Asked for by script, then gone to: neither reaches the handler.
    const QString html = u"<html><body><script>%1; setTimeout(function () { location.href = '%2'; }, 200);"
                         "</script></body></html>"_s.arg(ask.arg(address.toString()), address.toString());
    QTemporaryDir dir;
    if (from == u"file"_s) {
        QFile file(dir.filePath(u"other.html"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
        file.close();
        other.load(QUrl::fromLocalFile(file.fileName()));
    } else if (from == u"web"_s) {
        other.setHtml(html, QUrl(u"http://example.com/"_s));
    } else {
        preview.setUrl(address);
    }
    QTRY_VERIFY_WITH_TIMEOUT(reached, 20000);
    QTest::qWait(200); // a message would be on its way to the handler by now
    QVERIFY(received.isEmpty());
}

int main(int argc, char *argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    TestPreviewBrowser test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_preview_browser.moc"
