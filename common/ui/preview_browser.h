#pragma once

#include <QString>

#include <optional>

class QWebEngineView;

// Shows a generated page in the preview without writing any file: an empty page is loaded and the page text is
// written whole into its document, so a page of any size arrives uncut.
class TPreviewBrowser
{
public:
    // With clockMs, the page's clock (Date.now() and new Date()) runs from that moment (milliseconds since the
    // epoch) instead of now; the page text itself is not touched. A page shown here before is rewritten in
    // place: no blank page in between, the scroll position kept, the old page's timers stopped.
    static void ShowPreviewPage(QWebEngineView *browser, const QString &pageText,
                                std::optional<qint64> clockMs = std::nullopt);

    // How long to wait for the empty page; a browser that never finishes must not hang the program.
    static constexpr int LoadTimeoutMs = 15000;
    // The page text as a JavaScript string literal of ASCII only, so no character can end it early.
    static QString ToJsStringLiteral(const QString &text);
    // The script run before the page is written: it sets the page's clock (the real one without clockMs).
    static QString ClockScript(std::optional<qint64> clockMs);
};
