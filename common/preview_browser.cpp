#include "preview_browser.h"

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

void TPreviewBrowser::ShowPreviewPage(QWebEngineView *browser, const QString &pageText)
{
    QWebEnginePage *page = browser->page();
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
    page->runJavaScript(u"document.open();document.write("_s + ToJsStringLiteral(pageText) + u");document.close();"_s);
}
