#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QUrlQuery;
class QWebEngineView;
class TPageText;

// Shows a generated page in the preview without writing any file: the page's bytes are served to the browser
// from memory under a scheme of the program's own, so a page of any size arrives uncut, and the window's thread
// only hands them over; it never waits for the browser. A long page is built on a worker thread meanwhile.
class TPreviewBrowser
{
public:
    // A page in UTF-8, piece after piece, as it was built: never joined into one block.
    using TPageBytes = QList<QByteArray>;
    // Runs on a worker thread: it holds copies of what it needs, never the window's objects.
    using TPageBuild = std::function<TPageBytes()>;

    // The browser engine takes schemes only before it starts: call this before the QApplication exists
    // (PrepareWebEngine does). More calls do nothing.
    static void RegisterScheme();

    // With clockMs, the page's clock (Date.now() and new Date()) runs from that moment (milliseconds since the
    // epoch) instead of now; the page text itself is not touched. Returns at once and the page loads meanwhile.
    // A page shown here before is rewritten in place: no blank page in between, the scroll position kept, the old
    // page's timers stopped.
    static void ShowPreviewPage(QWebEngineView *browser, const QString &pageText,
                                std::optional<qint64> clockMs = std::nullopt);
    static void ShowPreviewPage(QWebEngineView *browser, TPageBytes pageBytes,
                                std::optional<qint64> clockMs = std::nullopt);

    // Runs build on a worker thread and shows its page as ShowPreviewPage does, unless a later page was asked for
    // meanwhile: a page never replaces a newer one. One page is built at a time; of those asked for while it
    // builds, only the last is built next. Returns at once. On the browser's thread, shown() is called as the
    // page is handed over, or failed(error) with what build raised (the preview keeps its page then).
    static void BuildPreviewPage(QWebEngineView *browser, TPageBuild build, std::optional<qint64> clockMs,
                                 std::function<void()> shown, std::function<void(std::exception_ptr)> failed);

    // The page's text in UTF-8 pieces, as a page text hands them on.
    static TPageBytes Utf8Pieces(const std::function<void(TPageText &page)> &write);

    // Whether the page asked for last is shown, its scripts run; not an earlier one still on its way, and not
    // while a page is being built.
    static bool IsPageLoaded(const QWebEngineView *browser);

    // What a preview's own page tells its window: the page asks for "message?QUERY" beside its own address (an
    // XMLHttpRequest GET), and handler gets the query afterwards, on the browser's thread, never inside the
    // request. Only a page this scheme served reaches it, never one from a file or the web. A project's texts
    // are part of the page, so the handler takes the query for untrusted input. An empty handler ends it.
    using TPageMessage = std::function<void(const QUrlQuery &query)>;
    static void SetMessageHandler(QWebEngineView *browser, TPageMessage handler);

    static constexpr char SchemeName[] = "pelmora-preview";
};
