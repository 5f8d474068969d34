// Imports a closed-day CSV file of many lines into the calendar window through the import command, as the user
// does, with the memory the import adds at its peak, beside `pelmora rules` on the same file (a whole process)
// and Python's csv module reading and splitting it. Then scrolls to the end, saves, opens, and adds, changes
// and deletes one rule of the long list, and prints how long each took. Last, the preview of the long list up to
// the painted page: what the window's thread spends on a refresh, and how long until the page is there.

#include "bench_support.h"
#include "bench_window_support.h"
#include "quorvel_main_window.h"
#include "ui/dialogs.h"
#include "ui/preview_browser.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The three kinds of rule in turn, each with a comment of one kanji and the line number, in Shift_JIS.
QByteArray MakeCsv(int lines)
{
    const QByteArray kyu("\x8b\x78"); // 休
    QByteArray csv;
    csv.reserve(qsizetype(lines) * 18);
    for (int i = 0; i < lines; ++i) {
        const QByteArray month = QByteArray::number(1 + i % 12);
        const QByteArray day = QByteArray::number(1 + i % 28);
        if (i % 3 == 0)
            csv += QByteArray::number(2000 + i % 100) + ',' + month + ',' + day + ",,";
        else if (i % 3 == 1)
            csv += ',' + month + ',' + day + ",,";
        else
            csv += ",,," + QByteArray::number(i % 7) + ',';
        csv += kyu + QByteArray::number(i) + "\r\n";
    }
    return csv;
}

struct TProcessFigure
{
    double seconds = 0;
    qint64 peakKiB = -1; // the whole process's resident peak; -1 when not measured
};

// Runs a program with its output thrown away, as a shell script would; null when it cannot start or fails. The
// peak comes from GNU time where it is installed: the rusage of a child started from this process would count
// this process's own memory, which the child shares until it executes the program.
std::optional<TProcessFigure> RunProcess(const QString &workFolder, QStringList arguments)
{
    const QString time = u"/usr/bin/time"_s;
    const QString peakFile = QDir(workFolder).filePath(u"peak.txt"_s);
    const bool withTime = QFile::exists(time);
    if (withTime)
        arguments = QStringList{u"-f"_s, u"%M"_s, u"-o"_s, peakFile} + arguments;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    if (withTime)
        process.start(time, arguments);
    else
        process.start(arguments.takeFirst(), arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    TProcessFigure figure{timer.nsecsElapsed() / 1e9};
    QFile peak(peakFile);
    if (withTime && peak.open(QIODevice::ReadOnly))
        figure.peakKiB = peak.readAll().trimmed().split('\n').last().toLongLong();
    return figure;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// Runs a command that opens a modal dialog and closes the dialog with OK at once. Returns the seconds from OK
// to the end of the command: what the user waits for once the dialog is gone.
double AfterOk(QAction *action)
{
    QElapsedTimer sinceOk;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            sinceOk.start();
            dialog->accept();
        }
    });
    action->trigger();
    QCoreApplication::processEvents(); // the view's delayed layout and paint
    return sinceOk.isValid() ? sinceOk.nsecsElapsed() / 1e9 : -1;
}

// What a command showed that it was not expected to; printed beside its time, so that a failing command
// neither blocks the bench nor passes unseen.
QString g_unexpected;

// A command's time, pending layout and paint included. A message box other than the expected one is answered.
double Timed(const std::function<void()> &command, const QString &expectedMessage = {})
{
    TDialogs::SetNextAnswer(QMessageBox::Ok); // after the answers the caller set
    QElapsedTimer timer;
    timer.start();
    command();
    QCoreApplication::processEvents();
    const double seconds = timer.nsecsElapsed() / 1e9;
    g_unexpected = TDialogs::LastMessage() != expectedMessage ? TDialogs::LastMessage() : QString();
    TDialogs::ResetForTesting();
    return seconds;
}

// Runs the event loop as the program does until done() holds; false after the timeout. Not QTest's waits: they
// sleep between their rounds, and the browser engine's steps on this thread wait with them.
bool RunUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Runs a script in the page and waits for its answer; null after the timeout.
std::optional<QVariant> Evaluate(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
    if (!RunUntil([&] { return answer->has_value(); }, timeoutMs))
        return std::nullopt;
    return *answer;
}

// The longest time the window's thread gave no turn to a timer of 1 ms while it lived (what a keystroke would
// have waited for at worst), and all such times over 2 ms together (what the thread was busy with, the timer's
// own turns left out).
class TLongestStall
{
public:
    TLongestStall()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double gap = m_sinceLast.nsecsElapsed() / 1e9;
            m_longest = std::max(m_longest, gap);
            if (gap > 0.002)
                m_busy += gap;
            m_sinceLast.start();
        });
        m_sinceLast.start();
        m_timer.start(1);
    }
    double Seconds() const { return m_longest; }
    double BusySeconds() const { return m_busy; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    double m_longest = 0;
    double m_busy = 0;
};

// CPU time of the calling thread, in seconds.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

struct TPreviewFigure
{
    double call = 0;     // the call that asks for the page
    double painted = -1; // from the call to a frame drawn with the new page's calendar in it; -1: never
    double stall = 0;    // the window's longest stall from the call to then
    double busy = 0;     // its stalls over 2 ms together
    double cpu = 0;      // the window thread's CPU time from the call to then, the bench's own polling included
};

// Asks for the page with show() and waits until the new page's calendar has its days and a frame was drawn
// after that. The old page is marked first, so that it never passes for the new one.
TPreviewFigure ShowAndWaitPainted(QWebEngineView *browser, const std::function<void()> &show)
{
    TPreviewFigure figure;
    Evaluate(browser->page(), u"document.body && document.body.setAttribute('data-bench-old', '1'); 1"_s, 60000);
    const QString probe = u"(function () {"
                          "  var b = document.body;"
                          "  if (!b || b.hasAttribute('data-bench-old')) return 0;"
                          "  if (document.querySelectorAll('#days td').length < 28) return 0;"
                          "  if (b.getAttribute('data-bench-painted') === '1') return 2;"
                          "  if (!b.hasAttribute('data-bench-painted')) {"
                          "    b.setAttribute('data-bench-painted', '0');"
                          "    requestAnimationFrame(function () { requestAnimationFrame(function () {"
                          "      b.setAttribute('data-bench-painted', '1'); }); });"
                          "  }"
                          "  return 1;"
                          "})()"_s;
    const TLongestStall stall;
    const double cpuStart = ThreadCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    show();
    figure.call = timer.nsecsElapsed() / 1e9;
    while (timer.elapsed() < 120000) {
        const std::optional<QVariant> state = Evaluate(browser->page(), probe, 120000);
        if (state && state->toInt() == 2) {
            figure.painted = timer.nsecsElapsed() / 1e9;
            break;
        }
        RunUntil([] { return false; }, 2);
    }
    figure.cpu = ThreadCpuSeconds() - cpuStart;
    figure.stall = stall.Seconds();
    figure.busy = stall.BusySeconds();
    return figure;
}

// The median figures of a few refreshes made by show(); before each, prepare() (untimed).
void ReportRefreshes(const char *name, QWebEngineView *browser, const std::function<void()> &show,
                     const std::function<void()> &prepare = {})
{
    std::vector<double> calls, paints, stalls, busy, cpus;
    for (int round = 0; round < 3; ++round) {
        if (prepare)
            prepare();
        const TPreviewFigure figure = ShowAndWaitPainted(browser, show);
        if (figure.painted < 0) {
            std::printf("%s, refresh %d: the page was not painted\n", name, round + 1);
            continue;
        }
        calls.push_back(figure.call);
        paints.push_back(figure.painted);
        stalls.push_back(figure.stall);
        busy.push_back(figure.busy);
        cpus.push_back(figure.cpu);
    }
    if (paints.empty())
        return;
    std::printf("%s (median of %zu)\n", name, paints.size());
    std::printf("  %-38s %7.1f ms\n", "the call", Median(calls) * 1000);
    std::printf("  %-38s %7.1f ms\n", "the window's longest stall", Median(stalls) * 1000);
    std::printf("  %-38s %7.1f ms\n", "the window's stalls over 2 ms, together", Median(busy) * 1000);
    std::printf("  %-38s %7.1f ms\n", "the window thread's CPU time (+ polling)", Median(cpus) * 1000);
    std::printf("  %-38s %7.1f ms\n", "until painted", Median(paints) * 1000);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir config;
    PrepareWindowBench(config);
    QApplication application(argc, argv);
    StartWindowBench(u"Quorvel"_s);

    const int lines = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    constexpr int rounds = 5;
    QTemporaryDir dir;
    const QString csvPath = QDir(dir.path()).filePath(u"rules.csv"_s);
    {
        QFile file(csvPath);
        if (!dir.isValid() || !config.isValid() || !file.open(QIODevice::WriteOnly) || file.write(MakeCsv(lines)) < 0)
            return 1;
    }
    std::printf("%d lines, %.1f MB\n", lines, QFile(csvPath).size() / 1e6);

    const QString csvReader = uR"(
import csv
def work(path):
    with open(path, encoding='cp932', newline='') as f:
        return [row for row in csv.reader(f)]
best_of_three(work)
)"_s;
    const std::optional<BenchSupport::TAnchor> python = BenchSupport::RunPython(csvReader, csvPath);

    TFormQuorvelMain window;
    window.show();
    if (!QTest::qWaitFor([&] { return !window.statusBar()->currentMessage().isEmpty(); }, 60000)) {
        std::fprintf(stderr, "the window did not start\n");
        return 1;
    }
    auto *list = window.findChild<QTableView *>(u"ListViewHoliday"_s);
    const int defaults = list->model()->rowCount();

    // The tool and the window take turns, so that both see the machine alike; the ratio is taken round by round.
    // Each round imports into a new project; the memory is that of the first, before freed pages are reused.
    const QStringList toolCall{QStringLiteral(PELMORA_BIN_DIR "/pelmora"), u"rules"_s, csvPath};
    std::vector<double> importSeconds, toolSeconds, ratios;
    qint64 importAddedKiB = 0;
    qint64 processPeakKiB = 0;
    qint64 toolPeakKiB = -1;
    for (int round = 0; round < rounds; ++round) {
        const std::optional<TProcessFigure> tool = RunProcess(dir.path(), toolCall);
        if (round > 0) {
            TDialogs::SetNextAnswer(QMessageBox::Discard);
            Timed([&] { window.findChild<QAction *>(u"ActionFileNew"_s)->trigger(); }, u"変更を保存しますか？"_s);
        }
        const BenchSupport::TPeakScope peak;
        TDialogs::SetNextOpenFileName(csvPath);
        const double seconds = Timed([&] { window.findChild<QAction *>(u"ActionHolidayImport"_s)->trigger(); });
        importSeconds.push_back(seconds);
        if (tool) {
            toolSeconds.push_back(tool->seconds);
            toolPeakKiB = std::max(toolPeakKiB, tool->peakKiB);
            ratios.push_back(seconds / tool->seconds);
        }
        if (round == 0) {
            importAddedKiB = peak.AddedKiB();
            processPeakKiB = BenchSupport::StatusKiB("VmHWM");
        }
        if (list->model()->rowCount() != defaults + lines) {
            std::fprintf(stderr, "the import gave %d rows\n", list->model()->rowCount());
            return 1;
        }
    }

    const double imported = Median(importSeconds);
    std::printf("\n%-40s %10s %11s %10s\n", "import", "median", "peak", "window/x");
    std::printf("%-40s %7.0f ms %7lld MiB\n", "window: import command (+ layout, paint)", imported * 1000,
                importAddedKiB / 1024);
    std::printf("%-40s %10s %7lld MiB\n", "  the window process's peak, all in", "", processPeakKiB / 1024);
    if (ratios.size() == importSeconds.size() && toolPeakKiB >= 0)
        std::printf("%-40s %7.0f ms %7lld MiB %9.2fx\n", "pelmora rules (whole process)", Median(toolSeconds) * 1000,
                    toolPeakKiB / 1024, Median(ratios));
    else if (ratios.size() == importSeconds.size())
        std::printf("%-40s %7.0f ms %11s %9.2fx   (no /usr/bin/time for its peak)\n", "pelmora rules (whole process)",
                    Median(toolSeconds) * 1000, "", Median(ratios));
    else
        std::printf("pelmora rules: did not run (build the pelmora target)\n");
    if (python)
        std::printf("%-40s %7.0f ms %7lld MiB %9.2fx\n", "Python csv, rows listed (anchor, best)",
                    python->seconds * 1000, python->peakKiB / 1024, imported / python->seconds);
    else
        std::printf("Python csv (anchor): no python3 here\n");

    // The long list at work: the view scrolls, and one rule changes, without going through every row.
    std::printf("\n%-40s %10s   (%d rules in the list)\n", "with the long list", "time", list->model()->rowCount());
    // With the memory the command added at its peak, for the commands that go through the whole list.
    const auto report = [](const char *name, double seconds, qint64 peakKiB = -1) {
        std::printf("%-40s %7.1f ms", name, seconds * 1000);
        if (peakKiB >= 0)
            std::printf(" %7lld MiB added at the peak", peakKiB / 1024);
        if (!g_unexpected.isEmpty())
            std::printf("   it showed: %s", g_unexpected.toUtf8().constData());
        std::printf("\n");
        g_unexpected.clear();
    };
    report("scroll to the end", Timed([&] { list->scrollToBottom(); }));
    report("scroll to the top", Timed([&] { list->scrollToTop(); }));
    const QString projectPath = QDir(dir.path()).filePath(u"long.qvl"_s);
    TDialogs::SetNextSaveFileName(projectPath);
    std::optional<BenchSupport::TPeakScope> peak;
    peak.emplace();
    const double saved = Timed([&] { window.findChild<QAction *>(u"ActionFileSaveAs"_s)->trigger(); });
    report("save as", saved, peak->AddedKiB());
    std::printf("%-40s %7.1f MB\n", "  the project file", QFile(projectPath).size() / 1e6);
    TDialogs::SetNextOpenFileName(projectPath);
    peak.emplace();
    const double opened = Timed([&] { window.findChild<QAction *>(u"ActionFileOpen"_s)->trigger(); });
    report("open that project", opened, peak->AddedKiB());
    const int rows = list->model()->rowCount();
    report("add one rule (from OK)", AfterOk(window.findChild<QAction *>(u"ActionHolidayInsert"_s)));
    list->setCurrentIndex(list->model()->index(rows / 2, 0));
    report("change one rule (from OK)", AfterOk(window.findChild<QAction *>(u"ActionHolidayUpdate"_s)));
    TDialogs::SetNextAnswer(QMessageBox::Yes);
    report("delete one rule (from Yes)",
           Timed([&] { window.findChild<QAction *>(u"ActionHolidayDelete"_s)->trigger(); },
                 u"選択されている項目を削除します。\nよろしいですか？"_s));
    if (list->model()->rowCount() != rows) {
        std::fprintf(stderr, "the edits did not run as meant: %d rows\n", list->model()->rowCount());
        return 1;
    }

    // What follows an edit: the preview shows the calendar with the long list (half a second after the last
    // change), the page holding every rule.
    QSignalSpy shown(&window, &TMainFrame::PreviewShown);
    peak.emplace();
    QElapsedTimer previewTimer;
    previewTimer.start();
    const bool previewed = shown.wait(120000);
    if (previewed)
        report("preview of the long list (from the edit)", previewTimer.nsecsElapsed() / 1e9, peak->AddedKiB());
    else
        std::printf("preview of the long list: not shown\n");

    // Refreshes of the preview with the long list, each up to the painted page: as the window does them (the
    // preview command), then the hand-over of a page built beforehand, into the page shown (as every refresh
    // after the first) and into a browser showing another page (as the first).
    auto *browser = window.findChild<QWebEngineView *>(u"CppWebBrowser1"_s);
    QElapsedTimer buildTimer;
    buildTimer.start();
    const QString previewPage = window.MakeScriptFromControls().MakePreviewPage();
    std::printf("\n%-40s %7.1f ms   (%.1f M characters)\n", "preview page built", buildTimer.nsecsElapsed() / 1e6,
                previewPage.size() / 1e6);
    QAction *previewAction = window.findChild<QAction *>(u"ActionHtmlPreview"_s);
    ReportRefreshes("preview command", browser, [&] { previewAction->trigger(); });
    ReportRefreshes("hand-over of the built page, in place", browser,
                    [&] { TPreviewBrowser::ShowPreviewPage(browser, previewPage); });
    ReportRefreshes(
        "hand-over of the built page, a first load", browser,
        [&] { TPreviewBrowser::ShowPreviewPage(browser, previewPage); },
        [&] {
            browser->setHtml(u"<html><body>elsewhere</body></html>"_s);
            RunUntil([&] { return browser->url().scheme() == u"data"_s && !browser->page()->isLoading(); }, 60000);
        });

    std::printf("\nimport: median of %d rounds, the tool run just before each; peak = memory the first import adds at "
                "its peak over what the window held (the tool's: its whole process); window/x = the window's import "
                "time over the other's, for the tool the median of the rounds' ratios\n",
                rounds);
    TDialogs::SetNextAnswer(QMessageBox::Discard);
    return 0;
}
