#include "ui/preview_browser.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

QString TPreviewBrowser::ToJsStringLiteral(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    QString literal;
    literal.reserve(text.size() + text.size() / 4 + 2);
    literal += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f && u != u'"' && u != u'\\' && u != u'<') {
            literal += c;
        } else {
            // "<" too, so that "</script>" inside the text can never close anything on the way.
            literal += u"\\u"_s;
            literal += QLatin1Char(hex[(u >> 12) & 0xf]);
            literal += QLatin1Char(hex[(u >> 8) & 0xf]);
            literal += QLatin1Char(hex[(u >> 4) & 0xf]);
            literal += QLatin1Char(hex[u & 0xf]);
        }
    }
    literal += u'"';
    return literal;
}

QString TPreviewBrowser::ClockScript(std::optional<qint64> clockMs)
{
    // The real Date is kept once per browser page, so that a later preview at "now" gets it back. A chosen
    // moment keeps running from when the page is written, as a clock would.
    QString script = u"(function () {"
                     "  if (!window.__previewRealDate)"
                     "    Object.defineProperty(window, '__previewRealDate', { value: Date });"
                     "  var RealDate = window.__previewRealDate;"
                     "  window.Date = RealDate;"_s;
    if (clockMs) {
        script += u"  var start = %1, realStart = RealDate.now();"
                  "  function now() { return start + (RealDate.now() - realStart); }"
                  "  function PreviewDate() {"
                  "    if (!(this instanceof PreviewDate)) return new RealDate(now()).toString();"
                  "    if (arguments.length === 0) return new RealDate(now());"
                  "    var args = [null];"
                  "    for (var i = 0; i < arguments.length; i++) args.push(arguments[i]);"
                  "    return new (Function.prototype.bind.apply(RealDate, args))();"
                  "  }"
                  "  PreviewDate.prototype = RealDate.prototype;"
                  "  PreviewDate.now = now;"
                  "  PreviewDate.UTC = RealDate.UTC;"
                  "  PreviewDate.parse = RealDate.parse;"
                  "  window.Date = PreviewDate;"_s.arg(*clockMs);
    }
    script += u"})();"_s;
    return script;
}

void TPreviewBrowser::ShowPreviewPage(QWebEngineView *browser, const QString &pageText, std::optional<qint64> clockMs)
{
    QWebEnginePage *page = browser->page();
    const QString write = ClockScript(clockMs) + u"document.open();document.write("_s + ToJsStringLiteral(pageText) +
                          u");document.close();"_s;
    // Our own page already: written over in place. The timers of the old page would go on writing into the new
    // one, so they stop first (their numbers count up from 1).
    if (page->property("pelmoraPreview").toBool() && page->url() == QUrl(u"about:blank"_s)) {
        page->runJavaScript(u"(function () {"
                            "  var x = window.scrollX, y = window.scrollY;"
                            "  var last = setTimeout(function () {}, 0);"
                            "  for (var i = 1; i <= last; i++) { clearTimeout(i); clearInterval(i); }"_s +
                            write +
                            u"  window.scrollTo(x, y);"
                            "})();"_s);
        return;
    }
    QEventLoop loop;
    bool loaded = false;
    const auto connection = QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(LoadTimeoutMs, &loop, &QEventLoop::quit);
    page->setUrl(QUrl(u"about:blank"_s));
    // Commands of the window stay live while the browser loads.
    loop.exec();
    QObject::disconnect(connection);
    if (!loaded)
        return;
    page->setProperty("pelmoraPreview", true);
    page->runJavaScript(write);
}
