#pragma once

#include <QString>

class QWebEngineView;

// Shows a generated page in the preview without writing any file: an empty page is loaded and the page text is
// written whole into its document, so a page of any size arrives uncut.
class TPreviewBrowser
{
public:
    static void ShowPreviewPage(QWebEngineView *browser, const QString &pageText);

    // How long to wait for the empty page; a browser that never finishes must not hang the program.
    static constexpr int LoadTimeoutMs = 15000;
    // The page text as a JavaScript string literal of ASCII only, so no character can end it early.
    static QString ToJsStringLiteral(const QString &text);
};
