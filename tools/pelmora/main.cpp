// pelmora: renders the pages of the two programs and the closed days from project files, for scripts.

#include "core/command_line.h"
#include "core/file_utility.h"
#include "core/japan_time.h"
#include "core/pelmora_error.h"
#include "core/text_codec.h"
#include "quorvel_project.h"
#include "rules/closed_days_calendar.h"
#include "rules/holiday_csv.h"
#include "zentick_project.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const char Usage[] =
    "使い方:\n"
    "  pelmora tag PROJECT [--encoding EUC-JP|Shift_JIS|UTF-8] [--output FILE]\n"
    "  pelmora preview PROJECT [--output FILE]\n"
    "  pelmora rules CSVFILE [--output FILE]\n"
    "  pelmora ics PROJECT [--from YYYY-MM] [--months N] [--output FILE]\n"
    "  pelmora --help | --version\n"
    "\n"
    "  PROJECT は .ztkprj (カウントダウン) または .qvl (営業日カレンダー) のプロジェクトファイルです。\n"
    "  tag     HTMLタグを、HTMLタグ作成で保存したときと同じバイト列で出力します (既定は EUC-JP)。\n"
    "  preview プレビューページを UTF-8 で出力します。\n"
    "  rules   定休日の CSV ファイルを読み、規則ごとに「表示\\tコメント\\tJavaScript」を 1 行ずつ出力します。\n"
    "  ics     定休日を iCalendar 形式 (.ics) で出力します。.qvl と、繰り返しが毎日の .ztkprj が使えます。\n"
    "          --from の月 (既定は日本時間の今月) の1日から --months か月分 (1-36、既定 12)。\n"
    "          DTSTAMP は現在の UTC 時刻、環境変数 SOURCE_DATE_EPOCH があればその時刻です。\n";

struct TCall
{
    QString command;
    QString input;
    QString encoding = u"EUC-JP"_s;
    bool encodingGiven = false;
    QString output;
    // ics only: the first month, invalid for the current one.
    QDate from;
    int months = 12;
};

// YYYY-MM; invalid otherwise (the year 0000 and the month 13 too).
QDate ParseMonth(const QString &text)
{
    static const QRegularExpression pattern(u"^([0-9]{4})-([0-9]{2})$"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(match.capturedView(1).toInt(), match.capturedView(2).toInt(), 1);
}

// 1 to the most; 0 otherwise.
int ParseMonths(const QString &text)
{
    static const QRegularExpression pattern(u"^[0-9]{1,2}$"_s);
    const int months = pattern.match(text).hasMatch() ? text.toInt() : 0;
    return months <= ClosedDaysCalendarMaxMonths ? months : 0;
}

// Null when the call is wrong.
std::optional<TCall> ParseArguments(const QStringList &arguments)
{
    TCall call;
    QStringList positional;
    bool outputGiven = false;
    QString from;
    bool fromGiven = false;
    QString months;
    bool monthsGiven = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        auto takeValue = [&](const QString &option, QString &target, bool &given) -> bool {
            if (given)
                return false;
            given = true;
            if (argument == option) {
                if (++i >= arguments.size())
                    return false;
                target = arguments.at(i);
                return true;
            }
            target = argument.mid(option.size() + 1);
            return true;
        };
        if (argument == u"--encoding"_s || argument.startsWith(u"--encoding="_s)) {
            if (!takeValue(u"--encoding"_s, call.encoding, call.encodingGiven))
                return std::nullopt;
        } else if (argument == u"--output"_s || argument.startsWith(u"--output="_s)) {
            if (!takeValue(u"--output"_s, call.output, outputGiven) || call.output.isEmpty())
                return std::nullopt;
        } else if (argument == u"--from"_s || argument.startsWith(u"--from="_s)) {
            if (!takeValue(u"--from"_s, from, fromGiven))
                return std::nullopt;
        } else if (argument == u"--months"_s || argument.startsWith(u"--months="_s)) {
            if (!takeValue(u"--months"_s, months, monthsGiven))
                return std::nullopt;
        } else if (argument.startsWith(u"--"_s) && argument != u"--"_s) {
            return std::nullopt;
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 2)
        return std::nullopt;
    call.command = positional.at(0);
    call.input = positional.at(1);
    if (call.command != u"tag"_s && call.command != u"preview"_s && call.command != u"rules"_s &&
        call.command != u"ics"_s)
        return std::nullopt;
    if (call.encodingGiven && call.command != u"tag"_s)
        return std::nullopt;
    if ((fromGiven || monthsGiven) && call.command != u"ics"_s)
        return std::nullopt;
    if (fromGiven && !(call.from = ParseMonth(from)).isValid())
        return std::nullopt;
    if (monthsGiven && (call.months = ParseMonths(months)) == 0)
        return std::nullopt;
    return call;
}

std::optional<int> EncodingIndex(const QString &name)
{
    const QStringList names{u"EUC-JP"_s, u"Shift_JIS"_s, u"UTF-8"_s};
    for (int index = 0; index < names.size(); ++index) {
        if (name.compare(names.at(index), Qt::CaseInsensitive) == 0)
            return index;
    }
    return std::nullopt;
}

enum class TProjectKind { Countdown, Calendar };

TProjectKind ProjectKind(const QString &path)
{
    std::optional<TProjectKind> kind;
    if (path.endsWith(u".ztkprj"_s, Qt::CaseInsensitive))
        kind = TProjectKind::Countdown;
    else if (path.endsWith(u".qvl"_s, Qt::CaseInsensitive))
        kind = TProjectKind::Calendar;
    if (!kind)
        throw EGeneralError(
            u"プロジェクトファイル %1 の種類がわかりません。拡張子は .ztkprj または .qvl にしてください。"_s.arg(path));
    // Anything else than a regular file is refused by the reader, with its own reason.
    if (!QFileInfo::exists(path))
        throw EFileOpenError(path, u"ファイルが見つかりません。"_s);
    return *kind;
}

// The page's bytes. A countdown page is encoded as it is built, so that its long texts are not held again as a
// whole page; a calendar page's text is encoded once the project and its generator are gone.
QByteArray RenderProject(const TCall &call, int encodingIndex)
{
    const bool tag = call.command == u"tag"_s;
    const TTextEncoding encoding = TPelmoraBase::GetTagFileEncoding(encodingIndex);
    if (ProjectKind(call.input) == TProjectKind::Countdown) {
        TZentickProject project;
        project.Load(call.input);
        const TZentickScript script = MakeScriptFromProject(project);
        QByteArray bytes;
        // A preview is UTF-8 as QString writes it.
        TPageText page = tag ? TPageText::EncodedInto(encoding, bytes)
                             : TPageText([&](const QString &piece) { bytes += piece.toUtf8(); });
        if (tag)
            script.WriteHtmlTag(encodingIndex, page);
        else
            script.WritePreviewPage(page);
        page.Finish();
        return bytes;
    }
    const QString page = [&] {
        TQuorvelProject project;
        project.Load(call.input);
        const QString warning = CheckTagIdsMessage(project);
        if (!warning.isEmpty())
            throw EGeneralError(warning);
        const TQuorvelScript script = MakeScriptFromProject(project);
        return tag ? script.MakeHtmlTag(encodingIndex) : script.MakePreviewPage();
    }();
    return tag ? TTextCodec::Encode(page, encoding) : page.toUtf8();
}

// The moment of SOURCE_DATE_EPOCH (seconds since 1970 in UTC) when it is set, so that the same call gives the
// same bytes; the current time otherwise.
QDateTime CalendarStamp()
{
    if (!qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH"))
        return QDateTime::currentDateTimeUtc();
    const QString text = qEnvironmentVariable("SOURCE_DATE_EPOCH");
    static const QRegularExpression pattern(u"^[0-9]{1,12}$"_s);
    const QDateTime stamp =
        pattern.match(text).hasMatch() ? QDateTime::fromSecsSinceEpoch(text.toLongLong(), Qt::UTC) : QDateTime();
    if (!stamp.isValid() || stamp.date().year() > 9999)
        throw EGeneralError(u"環境変数 SOURCE_DATE_EPOCH の値「%1」は、1970年からの秒数として読めません。"_s.arg(text));
    return stamp;
}

QByteArray RenderClosedDays(const TCall &call)
{
    TClosedDaysCalendar calendar;
    calendar.Name = QFileInfo(call.input).completeBaseName();
    calendar.From = call.from.isValid() ? call.from : JapanToday();
    calendar.Months = call.months;
    calendar.Stamp = CalendarStamp();
    if (ProjectKind(call.input) == TProjectKind::Calendar) {
        TQuorvelProject project;
        project.Load(call.input);
        return MakeClosedDaysCalendar(project.Holidays, project.ExceptionalHolidays, calendar);
    }
    TZentickProject project;
    project.Load(call.input);
    // Any other countdown has no closed days: the file's lists are not read.
    if (!project.RepeatDaily)
        throw EGeneralError(
            u"カウントダウン %1 は繰り返しが「毎日」ではないので、定休日がありません。iCalendar形式で"
            "書き出せるのは、営業日カレンダーと、繰り返しが「毎日」のカウントダウンの定休日です。"_s.arg(call.input));
    return MakeClosedDaysCalendar(project.ClosedDays, project.OpenDays, calendar);
}

using TProduce = std::function<void(const TFileUtility::TWrite &)>;

void WriteOutput(const QString &path, const TProduce &produce)
{
    if (path.isEmpty()) {
        // Gathered first: standard output gets nothing from a call that fails on the way.
        QByteArray bytes;
        produce([&](QByteArrayView piece) { bytes.append(piece); });
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            throw EFileCreateError(u"-"_s, out.errorString());
        return;
    }
    TFileUtility::WriteFile(path, produce);
}

} // namespace

int main(int argc, char *argv[])
{
    TFileUtility::IgnoreFileSizeSignal();
    QCoreApplication application(argc, argv);
    InstallJapaneseTranslations(application); // the reasons Qt gives for a file that cannot be read or written
    const QStringList arguments = QCoreApplication::arguments();
    // Asked for, so on standard output with success; a wrong call shows the same text as an error.
    if (arguments.size() == 2 && (arguments.at(1) == u"--help"_s || arguments.at(1) == u"-h"_s)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (arguments.size() == 2 && (arguments.at(1) == u"--version"_s || arguments.at(1) == u"-v"_s)) {
        std::printf("pelmora %s\n", PelmoraVersion().toUtf8().constData());
        return 0;
    }
    const std::optional<TCall> call = ParseArguments(arguments);
    const std::optional<int> encodingIndex = call ? EncodingIndex(call->encoding) : std::nullopt;
    if (!call || !encodingIndex) {
        std::fputs(Usage, stderr);
        return 2;
    }
    try {
        if (call->command == u"rules"_s) {
            // The lines go on to the file as they are made; a million rules are not held as text.
            WriteOutput(call->output,
                        [&](const TFileUtility::TWrite &write) { WriteHolidaysCsvAsLines(call->input, write); });
        } else {
            const QByteArray bytes =
                call->command == u"ics"_s ? RenderClosedDays(*call) : RenderProject(*call, *encodingIndex);
            WriteOutput(call->output, [&](const TFileUtility::TWrite &write) { write(bytes); });
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", UnexpectedErrorText(error).toUtf8().constData());
        return 1;
    }
    return 0;
}
