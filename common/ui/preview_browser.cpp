#include "ui/preview_browser.h"

#include <QBuffer>
#include <QHash>
#include <QPointer>
#include <QStringEncoder>
#include <QStringList>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Functions, not globals: a test program may register the scheme before main, while globals may not be set up.
QByteArray Scheme()
{
    return QByteArray::fromRawData(TPreviewBrowser::SchemeName, sizeof TPreviewBrowser::SchemeName - 1);
}
QString PageHost()
{
    return u"page"_s;
}

class TPreviewState;

// Serves each preview's current page to that preview's own requests; any serial number of a preview gets its
// current page, so that going back or reloading from the browser's menu shows it too. A page, once its scripts
// have run, asks for ".../shown/SERIAL": that is how this side learns it is there.
class TPreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void Add(const QString &previewId, TPreviewState *state) { m_previews.insert(previewId, state); }
    void Remove(const QString &previewId) { m_previews.remove(previewId); }
    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QHash<QString, TPreviewState *> m_previews;
};

// What one browser page knows of its previews; it lives as long as the page.
class TPreviewState : public QObject
{
    Q_OBJECT

public:
    TPreviewState(QWebEnginePage *page, TPreviewSchemeHandler *handler)
        : QObject(page)
        , m_handler(handler)
        , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        setObjectName(u"PreviewState"_s);
        m_handler->Add(m_id, this);
    }
    ~TPreviewState() override
    {
        if (m_handler)
            m_handler->Remove(m_id);
    }

    static TPreviewState *Of(const QWebEnginePage *page)
    {
        return page->findChild<TPreviewState *>(u"PreviewState"_s, Qt::FindDirectChildrenOnly);
    }

    // The next page; its serial number tells its report apart from those of the pages before.
    quint64 SetPage(const QString &pageText, std::optional<qint64> clockMs)
    {
        ++m_serial;
        m_bytes = PageBytes(pageText, clockMs);
        return m_serial;
    }
    QUrl Url(const QString &what) const
    {
        QUrl url;
        url.setScheme(QString::fromLatin1(Scheme()));
        url.setHost(PageHost());
        url.setPath(u"/%1/%2"_s.arg(m_id, what));
        return url;
    }
    // Whether the browser shows a page of ours that can write the next one over itself: the page last loaded
    // into it is there, and the browser has not gone elsewhere since.
    bool ShowsOurPage(const QWebEnginePage *page) const
    {
        return m_navigationSerial > 0 && m_shownSerial >= m_navigationSerial &&
               page->url().toString().startsWith(Url(QString()).toString());
    }
    void Navigating(quint64 serial) { m_navigationSerial = serial; }
    QByteArray Bytes() const { return m_bytes; }
    void Shown(quint64 serial) { m_shownSerial = std::max(m_shownSerial, serial); }
    bool Loaded() const { return m_shownSerial == m_serial; }

private:
    QByteArray PageBytes(const QString &pageText, std::optional<qint64> clockMs) const;

    QPointer<TPreviewSchemeHandler> m_handler;
    QString m_id;
    QByteArray m_bytes;
    quint64 m_serial = 0;
    quint64 m_navigationSerial = 0;
    quint64 m_shownSerial = 0;
};

void TPreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    // The browser's own navigations have no initiator, a page of ours asking for the next one has ours. A page
    // from a file or the web never gets a preview, even with its address.
    const QUrl initiator = job->initiator();
    if (!(initiator.isEmpty() || initiator.scheme() == QLatin1StringView(Scheme())) || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QUrl url = job->requestUrl();
    const QStringList path = url.path().split(u'/');
    TPreviewState *state = path.size() >= 3 ? m_previews.value(path.at(1)) : nullptr;
    if (url.host() != PageHost() || !state) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *buffer = new QBuffer(job);
    if (path.size() == 4 && path.at(2) == u"shown"_s)
        state->Shown(path.at(3).toULongLong());
    else
        buffer->setData(state->Bytes()); // shared, not copied
    // The engine reads the buffer on its own thread until the job is gone.
    buffer->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", buffer);
}

TPreviewSchemeHandler *HandlerOf(QWebEngineProfile *profile)
{
    if (auto *handler = qobject_cast<const TPreviewSchemeHandler *>(profile->urlSchemeHandler(Scheme())))
        return const_cast<TPreviewSchemeHandler *>(handler);
    auto *handler = new TPreviewSchemeHandler(profile);
    profile->installUrlSchemeHandler(Scheme(), handler);
    return handler;
}

// The real Date is kept once per browser page, so that a later preview at "now" gets it back. A chosen moment
// keeps running from when the page is written, as a clock would.
QString ClockScript(std::optional<qint64> clockMs)
{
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

// Where the script of our own goes: after a document type, which must stay first for the page to be shown in
// standards mode; at the start otherwise.
qsizetype ScriptPosition(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (!text.sliced(start).startsWith(u"<!doctype", Qt::CaseInsensitive))
        return 0;
    const qsizetype end = text.indexOf(u'>', start);
    return end < 0 ? 0 : end + 1;
}

// The page in UTF-8, written straight into the one buffer it is served from, with a script of our own first:
// the clock, and the report once the page's own scripts have run (not waiting for its images).
QByteArray TPreviewState::PageBytes(const QString &pageText, std::optional<qint64> clockMs) const
{
    const QString report = u"document.addEventListener('DOMContentLoaded', function () {"
                           "  var r = new XMLHttpRequest(); r.open('GET', '%1'); r.send();"
                           "});"_s.arg(Url(u"shown/%1"_s.arg(m_serial)).toString());
    const QByteArray script =
        (u"<script>"_s + ClockScript(clockMs) + report + u"document.currentScript.remove();</script>"_s).toUtf8();
    const QStringView text(pageText);
    const qsizetype position = ScriptPosition(text);
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray bytes(encoder.requiredSpace(text.size()) + script.size(), Qt::Uninitialized);
    char *out = encoder.appendToBuffer(bytes.data(), text.first(position));
    std::memcpy(out, script.constData(), script.size());
    out = encoder.appendToBuffer(out + script.size(), text.sliced(position));
    bytes.truncate(out - bytes.constData());
    return bytes;
}

} // namespace

void TPreviewBrowser::RegisterScheme()
{
    if (!QWebEngineUrlScheme::schemeByName(Scheme()).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(Scheme());
    // A host gives the preview's pages an origin of their own, so that a page may ask for the next one; local
    // keeps pages from the web from loading it.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void TPreviewBrowser::ShowPreviewPage(QWebEngineView *browser, const QString &pageText, std::optional<qint64> clockMs)
{
    RegisterScheme(); // a program that forgot is told so by the engine
    QWebEnginePage *page = browser->page();
    TPreviewState *state = TPreviewState::Of(page);
    if (!state)
        state = new TPreviewState(page, HandlerOf(page->profile()));
    const quint64 serial = state->SetPage(pageText, clockMs);
    const QUrl pageUrl = state->Url(QString::number(serial));
    if (!state->ShowsOurPage(page)) {
        state->Navigating(serial);
        page->setUrl(pageUrl);
        return;
    }
    // Our own page already: it fetches the next one and writes it over itself, in one go, so there is no blank
    // page in between and the reader stays where they were. The old page's timers would go on writing into the
    // new one, so they stop first (their numbers count up from 1). A page asked for before and arriving late
    // gives way to the last one.
    page->runJavaScript(u"(function () {"
                        "  var serial = %1;"
                        "  window.__previewSerial = serial;"
                        "  var request = new XMLHttpRequest();"
                        "  request.open('GET', '%2');"
                        "  request.onload = function () {"
                        "    if (window.__previewSerial !== serial || request.status !== 200) return;"
                        "    var x = window.scrollX, y = window.scrollY;"
                        "    var last = setTimeout(function () {}, 0);"
                        "    for (var i = 1; i <= last; i++) { clearTimeout(i); clearInterval(i); }"
                        "    document.open(); document.write(request.responseText); document.close();"
                        "    window.scrollTo(x, y);"
                        "  };"
                        "  request.send();"
                        "})();"_s.arg(serial)
                            .arg(pageUrl.toString()));
}

bool TPreviewBrowser::IsPageLoaded(const QWebEngineView *browser)
{
    const TPreviewState *state = TPreviewState::Of(browser->page());
    return state && state->Loaded();
}

#include "preview_browser.moc"
