// Imports a closed-day CSV file of many lines through the tool's path and through the reader the window's
// import uses, with the memory each adds at its peak, beside Python's csv module reading and splitting the
// same file.

#include "bench_support.h"
#include "core/pelmora_error.h"
#include "core/text_codec.h"
#include "rules/holiday_csv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The three kinds of rule in turn, with a short Japanese comment, as data/holidays.csv writes them.
QByteArray MakeCsv(int lines)
{
    QString text;
    text.reserve(qsizetype(lines) * 18);
    for (int i = 0; i < lines; ++i) {
        switch (i % 3) {
        case 0:
            text += u"%1,%2,%3,,休%4\r\n"_s.arg(2000 + i % 100).arg(1 + i % 12).arg(1 + i % 28).arg(i);
            break;
        case 1:
            text += u",%1,%2,,休%3\r\n"_s.arg(1 + i % 12).arg(1 + i % 28).arg(i);
            break;
        default:
            text += u",,,%1,休%2\r\n"_s.arg(i % 7).arg(i);
            break;
        }
    }
    return TTextCodec::Encode(text, TTextEncoding::Ansi);
}

struct TFigure
{
    double seconds = std::numeric_limits<double>::max();
    qint64 peakKiB = 0;
    qint64 items = 0;
};

TFigure Measure(int runs, const std::function<qint64()> &work)
{
    TFigure figure;
    for (int run = 0; run < runs; ++run) {
        const BenchSupport::TPeakScope peak;
        QElapsedTimer timer;
        timer.start();
        figure.items = work();
        figure.seconds = std::min(figure.seconds, timer.nsecsElapsed() / 1e9);
        figure.peakKiB = std::max(figure.peakKiB, peak.AddedKiB());
    }
    return figure;
}

void Print(const char *name, const TFigure &figure, const std::optional<BenchSupport::TAnchor> &anchor)
{
    std::printf("%-34s %9.1f ms %9lld KiB %9lld", name, figure.seconds * 1000, figure.peakKiB, figure.items);
    if (anchor)
        std::printf("   %6.2fx faster than Python csv\n", anchor->seconds / figure.seconds);
    else
        std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"rules.csv"_s);
    {
        QFile file(path);
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(MakeCsv(lines)) < 0)
            return 1;
    }
    std::printf("%d lines, %lld KiB\n", lines, QFile(path).size() / 1024);

    // The anchor: the same file decoded and split into rows by the csv module, best of three.
    const QString csvReader = uR"(
import csv
def work(path):
    with open(path, encoding='cp932', newline='') as f:
        return sum(1 for row in csv.reader(f))
best_of_three(work)
)"_s;
    const std::optional<BenchSupport::TAnchor> anchor = BenchSupport::RunPython(csvReader, path);
    try {
        std::printf("%-34s %12s %13s %9s\n", "work", "best", "peak added", "items");
        if (anchor)
            std::printf("%-34s %9.1f ms %9lld KiB\n", "Python csv (anchor)", anchor->seconds * 1000, anchor->peakKiB);
        else
            std::printf("Python csv (anchor): no python3 here\n");

        // The tool's path: `pelmora rules` prints these bytes.
        Print("tool: rules as lines (bytes)", Measure(3, [&] {
                  qint64 size = 0;
                  WriteHolidaysCsvAsLines(path, [&](QByteArrayView piece) { size += piece.size(); });
                  return size;
              }), anchor);
        // The reader the window's import appends from.
        Print("import reader: rule list (rules)", Measure(3, [&] { return LoadHolidaysCsv(path).size(); }), anchor);
        // The window's import (reader plus the rule list's view) goes here once that list is a model that can
        // be filled without a window.
    } catch (const EPelmoraError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("best of three runs; peak added = memory the work adds at its peak over what the process held\n");
    return 0;
}
