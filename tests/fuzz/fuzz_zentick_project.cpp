#include "fuzz_support.h"
#include "zentick_project.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// Every field the file holds, in the file's own terms, so two loads can be compared whole.
QStringList Fields(const TZentickProject &project)
{
    QStringList fields{TZentickProject::FormatPeriod(project.Period),
                       project.IdDay,
                       project.IdHour,
                       project.IdMin,
                       project.IdSec,
                       project.IdRoot,
                       project.HtmlBefore,
                       project.HtmlAfter,
                       project.HtmlNoScript};
    for (const QString &text : project.TimeText)
        fields.append(text);
    fields.append(project.RepeatDaily ? u"daily"_s : u"once"_s);
    fields << project.HtmlClosed << QString::number(project.ShipDays)
           << (project.PageStyle ? u"modern page"_s : u"page"_s)
           << (project.ServerClock ? u"server clock"_s : u"visitor clock"_s);
    for (const THolidayList *list : {&project.ClosedDays, &project.OpenDays}) {
        fields.append(QString::number(list->size()));
        for (const TQuorvelHoliday &rule : *list)
            fields.append(rule.GetJavaScript() + u' ' + rule.Comment);
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::StartApplication(argc, argv);
    return 0;
}

// Opening a file and saving it over itself, as a user does, gives a file that saves again to the same bytes
// and reopens to the same project.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::ScratchFolder() + u"/input.ztkprj"_s;
    FuzzSupport::WriteFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    const auto same = [](const TZentickProject &a, const TZentickProject &b) { return Fields(a) == Fields(b); };
    const auto describe = [](const TZentickProject &project) { return Fields(project).join(u'|').toUtf8(); };
    const auto rules = [](const TZentickProject &project) {
        return project.ClosedDays.size() + project.OpenDays.size();
    };
    FuzzSupport::CheckSaveRoundTrip(path, TZentickProject(), same, describe, rules);
    return 0;
}
