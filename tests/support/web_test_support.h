#pragma once

// Small pieces the tests that run real windows and pages share.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QObject>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

// Runs the event loop until done() holds, false when the time ran out first. Not QTest::qWaitFor: it sleeps
// between its rounds, and the browser engine's steps on this thread, one after the other, wait with it, so a page
// load takes seconds there.
inline bool RunEventLoopUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Runs a script in the page and waits for its value; nothing when no answer came in time. The answer lands in
// state the callback owns too, so a late one cannot write into a call that has returned.
inline std::optional<QVariant> TryEvaluateJs(QWebEnginePage *page, const QString &script, int timeoutMs = 20000)
{
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [state](const QVariant &value) {
        state->first = true;
        state->second = value;
    });
    if (!RunEventLoopUntil([&] { return state->first; }, timeoutMs))
        return std::nullopt;
    return state->second;
}

inline QVariant EvaluateJs(QWebEnginePage *page, const QString &script)
{
    const std::optional<QVariant> value = TryEvaluateJs(page, script);
    if (!value)
        qWarning("the page did not answer: %s", qPrintable(script));
    return value.value_or(QVariant(QStringLiteral("<no answer>")));
}

// The named child, or the test ends: a renamed widget must not pass as "nothing to check".
template <typename T> T *RequireChild(const QObject *parent, const QString &name)
{
    T *child = parent->findChild<T *>(name);
    if (!child)
        qFatal("no child %s", qPrintable(name));
    return child;
}

// The title as the window system shows it: "[*]" becomes "*" while the window is modified and vanishes otherwise.
inline QString ShownCaption(const QWidget *window)
{
    return window->windowHandle() ? window->windowHandle()->title() : QStringLiteral("<no window>");
}

// Shows a new main window and waits for its start-up step, which runs at the first idle moment and ends with a
// status text (for the calendar after its preview has been written).
// A project file, as the command line gives one, opens instead of the last project or a new one.
template <typename Window> std::unique_ptr<Window> StartMainWindow(const QString &startupProject = QString())
{
    auto window = std::make_unique<Window>();
    if (!startupProject.isEmpty())
        window->SetStartupProject(startupProject);
    window->show();
    if (!QTest::qWaitFor([&] { return !window->statusBar()->currentMessage().isEmpty(); }, 20000))
        qWarning("the start-up step did not finish");
    return window;
}

// Triggers the action and hands the modal dialog it opens to answer (which must close it). False when no dialog
// opened.
inline bool TriggerWithDialog(QObject *context, QAction *action, const std::function<void(QDialog *)> &answer)
{
    bool opened = false;
    QTimer::singleShot(0, context, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        answer(dialog);
    });
    action->trigger();
    QCoreApplication::processEvents(); // the guard fires now when no dialog opened
    return opened;
}

// While it lives, any modal dialog that opens is closed again at once, for keys whose command may open one.
class TModalDialogCloser
{
public:
    TModalDialogCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

// Closes the window with the next message box answered through TDialogs; a further box would really be shown, so
// it is counted and rejected here. Returns how many there were, or -1 when the window stayed open.
inline int CloseCountingFurtherBoxes(QWidget *window)
{
    int furtherBoxes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++furtherBoxes;
            box->reject();
        }
    });
    watch.start(20);
    const bool closed = window->close();
    watch.stop();
    return closed && !window->isVisible() ? furtherBoxes : -1;
}

// Each item of the window's menus, submenus too, that has no Alt letter or shares its letter with another item
// of the same menu, as "menu > item".
inline QStringList MenuItemsWithoutOwnLetter(QMenuBar *bar)
{
    QStringList faults;
    const auto letter = [](const QString &text) -> QChar {
        for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2)) {
            if (text.at(i + 1) != u'&')
                return text.at(i + 1).toUpper();
        }
        return {};
    };
    std::function<void(const QString &, const QList<QAction *> &)> walk = [&](const QString &path,
                                                                              const QList<QAction *> &items) {
        QList<QChar> taken;
        for (QAction *item : items) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            const QString text = item->text().section(u'\t', 0, 0);
            const QChar key = letter(text);
            if (key.isNull() || taken.contains(key))
                faults << path + QStringLiteral(" > ") + text;
            taken << key;
            if (QMenu *menu = item->menu()) {
                emit menu->aboutToShow(); // submenus filled on demand, such as the recent files
                walk(path + QStringLiteral(" > ") + text, menu->actions());
            }
        }
    };
    walk(QString(), bar->actions());
    return faults;
}
