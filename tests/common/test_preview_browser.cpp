#include "preview_browser.h"
#include "program_entry.h"

#include "../support/web_test_support.h"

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

int main(int argc, char *argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    TestPreviewBrowser test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_preview_browser.moc"
