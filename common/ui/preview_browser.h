#pragma once

#include <QString>

#include <optional>

class QWebEngineView;

// Shows a generated page in the preview without writing any file: the page's bytes are served to the browser
// from memory under a scheme of the program's own, so a page of any size arrives uncut, and the window's thread
// only encodes it and hands it over; it never waits for the browser.
class TPreviewBrowser
{
public:
    // The browser engine takes schemes only before it starts: call this before the QApplication exists
    // (PrepareWebEngine does). More calls do nothing.
    static void RegisterScheme();

    // With clockMs, the page's clock (Date.now() and new Date()) runs from that moment (milliseconds since the
    // epoch) instead of now; the page text itself is not touched. Returns at once and the page loads meanwhile.
    // A page shown here before is rewritten in place: no blank page in between, the scroll position kept, the old
    // page's timers stopped.
    static void ShowPreviewPage(QWebEngineView *browser, const QString &pageText,
                                std::optional<qint64> clockMs = std::nullopt);

    // Whether the page handed over last is shown, its scripts run; not an earlier one still on its way.
    static bool IsPageLoaded(const QWebEngineView *browser);

    static constexpr char SchemeName[] = "pelmora-preview";
};
