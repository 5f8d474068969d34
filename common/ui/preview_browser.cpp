#include "ui/preview_browser.h"

#include "core/script_base.h"

#include <QFutureWatcher>
#include <QHash>
#include <QIODevice>
#include <QPointer>
#include <QPromise>
#include <QStringList>
#include <QThreadPool>
#include <QUrlQuery>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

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

// A page's pieces read as one: the engine reads it on its own thread, and the pieces are never joined into a
// copy of the whole page.
class TPiecesDevice : public QIODevice
{
public:
    TPiecesDevice(TPreviewBrowser::TPageBytes pieces, QObject *parent)
        : QIODevice(parent)
        , m_pieces(std::move(pieces))
    {
        m_starts.reserve(m_pieces.size());
        for (const QByteArray &piece : std::as_const(m_pieces)) {
            m_starts.push_back(m_size);
            m_size += piece.size();
        }
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 at = pos();
        if (at >= m_size)
            return -1;
        qint64 done = 0;
        auto index = qsizetype(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin()) - 1;
        while (done < maxSize && index < m_pieces.size()) {
            const QByteArray &piece = m_pieces.at(index);
            const qint64 offset = at - m_starts[index];
            const qint64 count = std::min(maxSize - done, piece.size() - offset);
            std::memcpy(data + done, piece.constData() + offset, size_t(count));
            done += count;
            at += count;
            ++index;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    TPreviewBrowser::TPageBytes m_pieces;
    std::vector<qint64> m_starts;
    qint64 m_size = 0;
};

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
    quint64 SetPage(TPreviewBrowser::TPageBytes pageBytes, std::optional<qint64> clockMs)
    {
        ++m_serial;
        m_pieces = ServedPieces(std::move(pageBytes), clockMs);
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
    TPreviewBrowser::TPageBytes Pieces() const { return m_pieces; }
    void Shown(quint64 serial) { m_shownSerial = std::max(m_shownSerial, serial); }
    void SetMessageHandler(TPreviewBrowser::TPageMessage handler) { m_messageHandler = std::move(handler); }
    // Later, so that a handler that opens a menu or a dialog does not run inside the engine's request.
    void Message(const QUrlQuery &query)
    {
        QMetaObject::invokeMethod(
            this,
            [this, query] {
                if (m_messageHandler)
                    m_messageHandler(query);
            },
            Qt::QueuedConnection);
    }
    bool Loaded() const { return !m_building && m_shownSerial == m_serial; }

    // A page handed over now: whatever is still being built or waits for it comes too late.
    void HandedOver()
    {
        ++m_asked;
        m_waiting.reset();
    }
    void Build(TPreviewBrowser::TPageBuild build, std::optional<qint64> clockMs, std::function<void()> shown,
               std::function<void(std::exception_ptr)> failed);

private:
    struct TBuildRequest
    {
        TPreviewBrowser::TPageBuild build;
        std::optional<qint64> clockMs;
        std::function<void()> shown;
        std::function<void(std::exception_ptr)> failed;
        quint64 asked = 0;
    };
    struct TBuilt
    {
        TPreviewBrowser::TPageBytes bytes;
        std::exception_ptr error;
    };
    void StartBuild(TBuildRequest request);
    void Built(TBuildRequest request, TBuilt built);
    TPreviewBrowser::TPageBytes ServedPieces(TPreviewBrowser::TPageBytes pageBytes,
                                             std::optional<qint64> clockMs) const;

    QPointer<TPreviewSchemeHandler> m_handler;
    QString m_id;
    TPreviewBrowser::TPageBytes m_pieces;
    quint64 m_serial = 0;
    quint64 m_navigationSerial = 0;
    quint64 m_shownSerial = 0;
    quint64 m_asked = 0; // pages asked for, built or handed over
    bool m_building = false;
    std::optional<TBuildRequest> m_waiting;
    TPreviewBrowser::TPageMessage m_messageHandler;
};

void ShowPage(QWebEnginePage *page, TPreviewState *state, TPreviewBrowser::TPageBytes pageBytes,
              std::optional<qint64> clockMs);

void TPreviewState::Build(TPreviewBrowser::TPageBuild build, std::optional<qint64> clockMs, std::function<void()> shown,
                          std::function<void(std::exception_ptr)> failed)
{
    TBuildRequest request{std::move(build), clockMs, std::move(shown), std::move(failed), ++m_asked};
    // One at a time: builds side by side would each hold a page, and only the last one counts anyway.
    if (m_building)
        m_waiting = std::move(request);
    else
        StartBuild(std::move(request));
}

void TPreviewState::StartBuild(TBuildRequest request)
{
    m_building = true;
    auto built = std::make_shared<TBuilt>();
    auto promise = std::make_shared<QPromise<void>>();
    // The watcher goes with this state, so a page built for a closed window reaches nobody.
    auto *watcher = new QFutureWatcher<void>(this);
    TPreviewBrowser::TPageBuild build = std::move(request.build);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, built, request = std::move(request)] {
        watcher->deleteLater();
        Built(request, std::move(*built));
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, built, build = std::move(build)] {
        try {
            built->bytes = build();
        } catch (...) {
            built->error = std::current_exception();
        }
        promise->finish();
    });
}

void TPreviewState::Built(TBuildRequest request, TBuilt built)
{
    m_building = false;
    // The next build starts before anything is told: a message box about this one runs an event loop of its own.
    if (m_waiting) {
        TBuildRequest next = std::move(*m_waiting);
        m_waiting.reset();
        StartBuild(std::move(next));
        return;
    }
    if (request.asked != m_asked)
        return; // a page handed over meanwhile
    if (built.error) {
        request.failed(built.error);
        return;
    }
    ShowPage(qobject_cast<QWebEnginePage *>(parent()), this, std::move(built.bytes), request.clockMs);
    request.shown();
}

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
    TPreviewBrowser::TPageBytes pieces;
    if (path.size() == 3 && path.at(2) == u"message"_s) {
        // A page's word reaches the window only from a page of ours, not from a navigation the browser made.
        if (initiator.scheme() != QLatin1StringView(Scheme()) || initiator.host() != PageHost()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        state->Message(QUrlQuery(url));
    } else if (path.size() == 4 && path.at(2) == u"shown"_s)
        state->Shown(path.at(3).toULongLong());
    else
        pieces = state->Pieces(); // shared, not copied
    // The engine reads the device on its own thread until the job is gone.
    job->reply("text/html;charset=utf-8", new TPiecesDevice(std::move(pieces), job));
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

// Where the script of our own goes, in bytes: after a document type, which must stay first for the page to be
// shown in standards mode; at the start otherwise. A document type is looked for near the start only.
qsizetype ScriptPosition(const TPreviewBrowser::TPageBytes &pieces)
{
    constexpr qsizetype Near = 64 * 1024;
    QByteArray head;
    for (const QByteArray &piece : pieces) {
        head += piece.first(std::min(piece.size(), Near - head.size()));
        if (head.size() >= Near)
            break;
    }
    qsizetype start = 0;
    while (start < head.size() && std::strchr(" \t\n\r\f\v", head.at(start)) && head.at(start) != '\0')
        ++start;
    if (!QByteArrayView(head).sliced(start).startsWith("<!") ||
        QByteArrayView(head)
            .sliced(start + 2, std::min<qsizetype>(7, head.size() - start - 2))
            .compare("doctype", Qt::CaseInsensitive))
        return 0;
    const qsizetype end = head.indexOf('>', start);
    return end < 0 ? 0 : end + 1;
}

// The pieces as they are served, with a script of our own first: the clock, and the report once the page's own
// scripts have run (not waiting for its images). Only the piece the script goes into is cut, at a document type.
TPreviewBrowser::TPageBytes TPreviewState::ServedPieces(TPreviewBrowser::TPageBytes pageBytes,
                                                        std::optional<qint64> clockMs) const
{
    const QString report = u"document.addEventListener('DOMContentLoaded', function () {"
                           "  var r = new XMLHttpRequest(); r.open('GET', '%1'); r.send();"
                           "});"_s.arg(Url(u"shown/%1"_s.arg(m_serial)).toString());
    const QByteArray script =
        (u"<script>"_s + ClockScript(clockMs) + report + u"document.currentScript.remove();</script>"_s).toUtf8();
    qsizetype position = ScriptPosition(pageBytes);
    qsizetype index = 0;
    while (index < pageBytes.size() && position >= pageBytes.at(index).size() && position > 0) {
        position -= pageBytes.at(index).size();
        ++index;
    }
    if (position > 0) {
        const QByteArray cut = pageBytes.at(index);
        pageBytes[index] = cut.sliced(position);
        pageBytes.insert(index, cut.first(position));
        ++index;
    }
    pageBytes.insert(index, script);
    return pageBytes;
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

namespace {

TPreviewState *StateOf(QWebEnginePage *page)
{
    TPreviewBrowser::RegisterScheme(); // a program that forgot is told so by the engine
    TPreviewState *state = TPreviewState::Of(page);
    return state ? state : new TPreviewState(page, HandlerOf(page->profile()));
}

void ShowPage(QWebEnginePage *page, TPreviewState *state, TPreviewBrowser::TPageBytes pageBytes,
              std::optional<qint64> clockMs)
{
    const quint64 serial = state->SetPage(std::move(pageBytes), clockMs);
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

} // namespace

void TPreviewBrowser::ShowPreviewPage(QWebEngineView *browser, const QString &pageText, std::optional<qint64> clockMs)
{
    ShowPreviewPage(browser, Utf8Pieces([&](TPageText &page) {
                        // In slices, so that the page text is not copied whole before it is handed on.
                        constexpr qsizetype Slice = 64 * 1024;
                        const QStringView text(pageText);
                        for (qsizetype at = 0; at < text.size(); at += Slice)
                            page += text.sliced(at, std::min(Slice, text.size() - at));
                    }),
                    clockMs);
}

void TPreviewBrowser::ShowPreviewPage(QWebEngineView *browser, TPageBytes pageBytes, std::optional<qint64> clockMs)
{
    QWebEnginePage *page = browser->page();
    TPreviewState *state = StateOf(page);
    state->HandedOver();
    ShowPage(page, state, std::move(pageBytes), clockMs);
}

void TPreviewBrowser::BuildPreviewPage(QWebEngineView *browser, TPageBuild build, std::optional<qint64> clockMs,
                                       std::function<void()> shown, std::function<void(std::exception_ptr)> failed)
{
    StateOf(browser->page())->Build(std::move(build), clockMs, std::move(shown), std::move(failed));
}

TPreviewBrowser::TPageBytes TPreviewBrowser::Utf8Pieces(const std::function<void(TPageText &page)> &write)
{
    TPageBytes pieces;
    TPageText page([&pieces](const QString &piece) {
        QByteArray bytes = piece.toUtf8();
        bytes.squeeze(); // room for the worst case is left over otherwise, in every piece
        pieces.append(std::move(bytes));
    });
    write(page);
    page.Finish();
    return pieces;
}

void TPreviewBrowser::SetMessageHandler(QWebEngineView *browser, TPageMessage handler)
{
    StateOf(browser->page())->SetMessageHandler(std::move(handler));
}

bool TPreviewBrowser::IsPageLoaded(const QWebEngineView *browser)
{
    const TPreviewState *state = TPreviewState::Of(browser->page());
    return state && state->Loaded();
}

#include "preview_browser.moc"
