// Saves and opens countdown projects of one long HTML text, with the time and the memory each step adds at its
// peak over what was held before, beside the file's size: the project alone (save, open, save again over the
// file), then the window (open, save) as the user does it. Three texts: one line that is its own value
// ("plain"), short lines of four kinds, one of them quoted ("lines"), and lines of one character each, which the
// file holds as a comma text of very many items ("items"). The window's open lasts until the preview is handed
// the project's page.
//
//   bench_zentick_files [SAVE_MB [OPEN_MB [KIND,...]]]     (defaults 120, 100 and plain,lines,items)
//
// OPEN_MB 0 leaves the window out.

#include "bench_support.h"
#include "bench_window_support.h"
#include "ui/dialogs.h"
#include "zentick_main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// About megabytes of file: "plain" one line of tags without a space, comma or quote; "comma" lines of two kinds,
// one needing quotes.
QString MakeHtml(const QString &kind, int megabytes)
{
    const qsizetype wanted = qsizetype(megabytes) * 1000 * 1000;
    QString html;
    html.reserve(wanted + 64);
    if (kind == u"plain"_s) {
        const QString piece = u"<b>sale</b><i>now</i>"_s;
        while (html.size() < wanted)
            html += piece;
        return html;
    }
    // In the file, each with its comma: <li>item</li>, <br>, x and "<a href=""x.html"">link</a>"; or x, y and z
    // with such a quoted line after every seventh.
    const bool items = kind == u"items"_s;
    const QString lines[] = {u"<li>item</li>\r\n"_s, u"<br>\r\n"_s, u"x\r\n"_s, u"<a href=\"x.html\">link</a>\r\n"_s};
    const qsizetype lineBytes[] = {14, 5, 2, 31};
    const QString letters[] = {u"x\r\n"_s, u"y\r\n"_s, u"z\r\n"_s};
    qsizetype fileBytes = 0;
    for (int i = 0; fileBytes < wanted; ++i) {
        if (!items) {
            html += lines[i % 4];
            fileBytes += lineBytes[i % 4];
        } else if (i % 8 == 7) {
            html += lines[3];
            fileBytes += lineBytes[3];
        } else {
            html += letters[i % 3];
            fileBytes += 2;
        }
    }
    return html;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TFigure
{
    double seconds = 0;
    qint64 addedKiB = 0;
    QString failure;
};

TFigure Measure(const std::function<void()> &work)
{
    TDialogs::ResetForTesting();
    TDialogs::SetNextAnswer(QMessageBox::Ok); // an error box is answered, and its text printed
    const BenchSupport::TPeakScope peak;
    QElapsedTimer timer;
    timer.start();
    QString failure;
    try {
        work();
    } catch (const std::exception &error) {
        failure = UnexpectedErrorText(error);
    }
    QCoreApplication::processEvents();
    TFigure figure{timer.nsecsElapsed() / 1e9, peak.AddedKiB(), failure};
    if (figure.failure.isEmpty())
        figure.failure = TDialogs::LastMessage();
    TDialogs::ResetForTesting();
    return figure;
}

void Report(const char *step, const TFigure &figure, qint64 fileBytes)
{
    std::printf("  %-42s %8.2f s %7lld MiB added at the peak (%4.1f x the file)", step, figure.seconds,
                figure.addedKiB / 1024, figure.addedKiB * 1024.0 / double(fileBytes));
    if (!figure.failure.isEmpty())
        std::printf("   it said: %s", figure.failure.toUtf8().constData());
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir config;
    PrepareWindowBench(config);
    QApplication application(argc, argv);
    StartWindowBench(u"Zentick"_s);
    const int saveMb = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 120;
    const int openMb = argc > 2 ? std::max(0, QString::fromLocal8Bit(argv[2]).toInt()) : 100;
    const QStringList kinds =
        argc > 3 ? QString::fromLocal8Bit(argv[3]).split(u',') : QStringList{u"plain"_s, u"lines"_s, u"items"_s};
    QTemporaryDir dir;
    if (!dir.isValid() || !config.isValid())
        return 1;

    bool sameBytes = true;
    for (const QString &kind : kinds) {
        const QString path = QDir(dir.path()).filePath(kind + u".ztkprj"_s);
        const QString again = QDir(dir.path()).filePath(kind + u"-again.ztkprj"_s);
        {
            TZentickProject project;
            project.HtmlBefore = MakeHtml(kind, saveMb);
            std::printf("%s, about %d MB: the project in memory\n", kind.toUtf8().constData(), saveMb);
            const TFigure saved = Measure([&] { project.Save(path); });
            Report("project: save (new file)", saved, QFile(path).size());
        }
        const qint64 bytes = QFile(path).size();
        std::printf("  the file: %.1f MB\n", bytes / 1e6);
        {
            TZentickProject project;
            Report("project: open", Measure([&] { project.Load(path); }), bytes);
            QFile::copy(path, again);
            Report("project: save over the file", Measure([&] { project.Save(again); }), bytes);
            sameBytes = sameBytes && ReadAll(again) == ReadAll(path);
        }
        QFile::remove(again);
        if (openMb == 0) {
            QFile::remove(path);
            continue;
        }

        // The open case is a file of its own size.
        const QString openPath = QDir(dir.path()).filePath(kind + u"-open.ztkprj"_s);
        {
            TZentickProject project;
            project.HtmlBefore = MakeHtml(kind, openMb);
            project.Save(openPath);
        }
        const qint64 openBytes = QFile(openPath).size();
        {
            TFormZentickMain window;
            window.show();
            if (!QTest::qWaitFor([&] { return !window.statusBar()->currentMessage().isEmpty(); }, 60000)) {
                std::fprintf(stderr, "the window did not start\n");
                return 1;
            }
            std::printf("  window, a file of %.1f MB:\n", openBytes / 1e6);
            // Up to the opened project's page handed to the preview: it may be built after the command. From there
            // the browser's own processes read it, sharing the bytes this one holds.
            const TFigure opened = Measure([&] {
                QSignalSpy shown(&window, &TMainFrame::PreviewShown);
                TDialogs::SetNextOpenFileName(openPath);
                window.findChild<QAction *>(u"ActionFileOpen"_s)->trigger();
                if (shown.isEmpty() && !shown.wait(120000))
                    throw std::runtime_error("the preview was not handed its page in two minutes");
            });
            Report("window: open (+ the preview's page)", opened, openBytes);
            std::printf("  %-42s %8s   %7lld MiB\n", "  the window process now", "", BenchSupport::StatusKiB("VmRSS") / 1024);
            QFile::copy(openPath, again);
            const QByteArray before = ReadAll(openPath);
            const TFigure saved = Measure([&] {
                TDialogs::SetNextSaveFileName(again);
                window.findChild<QAction *>(u"ActionFileSaveAs"_s)->trigger();
            });
            Report("window: save as over a copy", saved, openBytes);
            sameBytes = sameBytes && ReadAll(again) == before;
            window.setWindowModified(false);
        }
        QFile::remove(again);
        QFile::remove(openPath);
        QFile::remove(path);
    }
    std::printf("\nevery save gave the bytes the file had: %s\n", sameBytes ? "yes" : "NO");
    std::printf("added at the peak = the process's resident peak during the step over its size before it\n");
    return sameBytes ? 0 : 1;
}
