#pragma once

#include "core/pelmora_error.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Helpers shared by the fuzz targets. The readers take file paths, so each input is written to a file in
// memory-backed storage and read from there, exactly as the programs read a file.
namespace FuzzSupport {

using namespace Qt::StringLiterals;

// The readers ask Qt for the program's folder, which needs an application object.
inline void StartApplication(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
}

// A folder of this process's own, so that parallel fuzzing jobs never share a file.
inline QString ScratchFolder()
{
    static const QString folder = [] {
        const QString base = QDir(u"/dev/shm"_s).exists() ? u"/dev/shm"_s : QDir::tempPath();
        const QString path = base + u"/pelmora-fuzz-"_s + QString::number(getpid());
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::abort();
    }
    return file.readAll();
}

// A broken property aborts, so libFuzzer keeps the input and the seed replay fails.
[[noreturn]] inline void Fail(const char *what, const QByteArray &first, const QByteArray &second)
{
    std::fprintf(stderr, "%s\n--- first (%lld bytes):\n%s\n--- second (%lld bytes):\n%s\n", what,
                 static_cast<long long>(first.size()), first.toHex(' ').constData(),
                 static_cast<long long>(second.size()), second.toHex(' ').constData());
    std::abort();
}

// A few bytes may ask for two million rules (a COUNT over missing sections reads as default rules), which the
// reader builds in under a second. Saving them writes some 70 bytes a rule, and a round trip of 145 MB takes
// minutes under the sanitizers while showing nothing that the few hundred sections an input can hold do not: a
// project with more rules than this is only read.
inline constexpr qsizetype RoundTripRuleLimit = 5000;

// The project file at path, opened and saved over itself as a user does, gives a file that saves again to the
// same bytes and reopens to the same project. A project that refuses the file has answered. Each project starts
// as a copy of fresh; same(a, b) compares two, describe(p) shows one when they differ, rules(p) counts the rules
// of its lists.
template <typename Project, typename Same, typename Describe, typename Rules>
void CheckSaveRoundTrip(const QString &path, const Project &fresh, Same &&same, Describe &&describe, Rules &&rules)
{
    Project opened = fresh;
    try {
        opened.Load(path);
    } catch (const EPelmoraError &) {
        return;
    }
    if (rules(opened) > RoundTripRuleLimit)
        return;
    opened.Save(path);
    const QByteArray saved = ReadFile(path);

    Project reopened = fresh;
    reopened.Load(path);
    if (!same(reopened, opened))
        Fail("the saved project reopened differently", describe(opened), describe(reopened));
    reopened.Save(path);
    const QByteArray savedAgain = ReadFile(path);
    if (savedAgain != saved)
        Fail("saving the saved project changed its bytes", saved, savedAgain);
}

} // namespace FuzzSupport
