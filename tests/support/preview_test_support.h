#pragma once

// For tests of windows and pages that show a page through the preview browser.

#include "ui/preview_browser.h"
#include "web_test_support.h"

#include <QWebEngineView>

// Waits until the page the preview was asked for last has loaded: the preview builds and loads it in the
// background, so a script run before that could still reach the page before it. False when it did not load in
// time.
inline bool WaitForPreviewPage(const QWebEngineView *view, int timeoutMs = 20000)
{
    if (RunEventLoopUntil([&] { return TPreviewBrowser::IsPageLoaded(view); }, timeoutMs))
        return true;
    qWarning("the preview page did not load");
    return false;
}

// A main window as StartMainWindow gives it, once the preview its start-up step showed has loaded too.
template <typename Window> std::unique_ptr<Window> StartPreviewedWindow(const QString &startupProject = QString())
{
    auto window = StartMainWindow<Window>(startupProject);
    WaitForPreviewPage(RequireChild<QWebEngineView>(window.get(), QStringLiteral("CppWebBrowser1")));
    return window;
}
