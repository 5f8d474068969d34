#include "ui/preview_browser.h"
#include "ui/program_entry.h"

#include "../support/web_test_support.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

class TestPreviewBrowser : public QObject
{
    Q_OBJECT

private slots:
    void writesPageWhole_data();
    void writesPageWhole();
    void secondPageReplacesFirst();
    void runsInlineScripts();
    void jsStringLiteralIsAscii();
    void clockRunsFromChosenMoment();
    void rewriteInPlace_keepsScrollStopsOldTimers();

private:
    static QVariant Evaluate(QWebEngineView &view, const QString &script) { return EvaluateJs(view.page(), script); }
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
    const QString page = body.isEmpty() ? QString() : u"<html><body><pre id=\"t\">"_s + body.toHtmlEscaped() + u"</pre></body></html>"_s;
    TPreviewBrowser::ShowPreviewPage(&view, page);
    if (body.isEmpty()) {
        QCOMPARE(Evaluate(view, u"document.body ? document.body.innerHTML : ''"_s).toString(), QString());
    } else {
        QCOMPARE(Evaluate(view, u"document.getElementById('t').textContent"_s).toString(), body);
    }
    QCOMPARE(view.url(), QUrl(u"about:blank"_s));
}

void TestPreviewBrowser::secondPageReplacesFirst()
{
    QWebEngineView view;
    TPreviewBrowser::ShowPreviewPage(&view, u"<html><body><p id=\"first\">1</p></body></html>"_s);
    TPreviewBrowser::ShowPreviewPage(&view, u"<html><body><p id=\"second\">2</p></body></html>"_s);
    QCOMPARE(Evaluate(view, u"document.getElementById('first') === null"_s).toBool(), true);
    QCOMPARE(Evaluate(view, u"document.body.textContent"_s).toString(), u"2"_s);
}

void TestPreviewBrowser::runsInlineScripts()
{
    QWebEngineView view;
    TPreviewBrowser::ShowPreviewPage(
        &view, u"<html><head><script>var x = '日';</script></head><body><div id=\"r\"></div>"
               "<script>document.getElementById('r').textContent = x + '本';</script></body></html>"_s);
    QCOMPARE(Evaluate(view, u"document.getElementById('r').textContent"_s).toString(), u"日本"_s);
}

void TestPreviewBrowser::jsStringLiteralIsAscii()
{
    const QString literal = TPreviewBrowser::ToJsStringLiteral(u"a\"<\\日\n"_s);
    QCOMPARE(literal, u"\"a\\u0022\\u003c\\u005c\\u65e5\\u000a\""_s);
}

// 2011/03/05 9:29:00 in Japan.
constexpr qint64 kMoment = 1299284940000;

void TestPreviewBrowser::clockRunsFromChosenMoment()
{
    QWebEngineView view;
    const QString page = u"<html><head><script>var shown = Date.now();</script></head><body></body></html>"_s;
    TPreviewBrowser::ShowPreviewPage(&view, page, kMoment);
    const qint64 shown = Evaluate(view, u"shown"_s).toLongLong();
    QVERIFY2(shown >= kMoment && shown < kMoment + 60000, qPrintable(QString::number(shown - kMoment)));
    // It runs on, and every other use of Date stays as it was.
    QTRY_VERIFY(Evaluate(view, u"new Date().getTime() > shown"_s).toBool());
    QCOMPARE(Evaluate(view, u"new Date(2000, 0, 1).getFullYear()"_s).toInt(), 2000);
    QCOMPARE(Evaluate(view, u"new Date(0).getTime()"_s).toInt(), 0);
    QCOMPARE(Evaluate(view, u"Date.UTC(2011, 2, 5)"_s).toLongLong(), 1299283200000);
    QCOMPARE(Evaluate(view, u"new Date() instanceof Date && typeof Date() === 'string'"_s).toBool(), true);

    // At "now" again: the real clock, also when the page is written over in place.
    TPreviewBrowser::ShowPreviewPage(&view, page);
    QTRY_VERIFY(Evaluate(view, u"typeof shown === 'number'"_s).toBool());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(qAbs(Evaluate(view, u"shown"_s).toLongLong() - now) < 60000);
}

// A second page over the first: no blank page in between, the reader stays where they were, and the first
// page's timers no longer write into the second.
void TestPreviewBrowser::rewriteInPlace_keepsScrollStopsOldTimers()
{
    QWebEngineView view;
    view.resize(400, 300);
    view.show();
    const QString tall = u"<html><body><div style=\"height:5000px\"><p id=\"t\">%1</p></div>"
                         "<script>setInterval(function () { document.getElementById('t').textContent = '%1'; }, 20);"
                         "</script></body></html>"_s;
    TPreviewBrowser::ShowPreviewPage(&view, tall.arg(u"old"_s));
    QTRY_COMPARE(Evaluate(view, u"document.getElementById('t').textContent"_s).toString(), u"old"_s);
    Evaluate(view, u"window.scrollTo(0, 1200); 1"_s);
    QTRY_COMPARE(Evaluate(view, u"window.scrollY"_s).toInt(), 1200);

    QSignalSpy navigations(view.page(), &QWebEnginePage::loadStarted);
    TPreviewBrowser::ShowPreviewPage(&view, tall.arg(u"new"_s).replace(u"setInterval"_s, u"void"_s));
    QTRY_COMPARE(Evaluate(view, u"document.getElementById('t').textContent"_s).toString(), u"new"_s);
    QTest::qWait(200);
    QCOMPARE(Evaluate(view, u"document.getElementById('t').textContent"_s).toString(), u"new"_s);
    QCOMPARE(Evaluate(view, u"window.scrollY"_s).toInt(), 1200);
    QCOMPARE(navigations.count(), 0);
}

int main(int argc, char *argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    TestPreviewBrowser test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_preview_browser.moc"
