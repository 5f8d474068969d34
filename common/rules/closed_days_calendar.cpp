#include "rules/closed_days_calendar.h"

#include "core/pelmora_error.h"
#include "rules/day_status.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype MaxLineOctets = 75;

// The octets of one content line folded (CRLF and one space, the space counted in its line), each line cut
// before a UTF-8 sequence so that a reader that unfolds before it decodes gets the text back.
void AppendFolded(QByteArray &out, QByteArrayView line)
{
    qsizetype room = MaxLineOctets;
    while (line.size() > room) {
        qsizetype cut = room;
        while (cut > 0 && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        out.append(line.first(cut));
        out.append("\r\n ");
        line = line.sliced(cut);
        room = MaxLineOctets - 1;
    }
    out.append(line);
    out.append("\r\n");
}

// A TEXT value. Other control characters have no escape and no place in TEXT, so they go.
QString EscapeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'\\':
            escaped += u"\\\\"_s;
            break;
        case u';':
            escaped += u"\\;"_s;
            break;
        case u',':
            escaped += u"\\,"_s;
            break;
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            escaped += u"\\n"_s;
            break;
        case u'\n':
            escaped += u"\\n"_s;
            break;
        default:
            if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7F))
                escaped += c;
        }
    }
    return escaped;
}

QByteArray KindTag(TDayKind kind)
{
    switch (kind) {
    case TDayKind::NoShip:
        return "noship";
    case TDayKind::Short:
        return "short";
    case TDayKind::Closed:
        break;
    }
    return "closed";
}

QString Summary(const TDayStatus &day)
{
    QString summary;
    switch (day.Kind) {
    case TDayKind::Closed:
        summary = u"休業日"_s;
        break;
    case TDayKind::NoShip:
        summary = u"発送休み"_s;
        break;
    case TDayKind::Short:
        summary = u"短縮営業 "_s + day.Until.toString(u"HH:mm"_s) + u"まで"_s;
        break;
    }
    if (!day.Name.isEmpty())
        summary += u' ' + day.Name;
    return summary;
}

QByteArray DateValue(const QDate &date)
{
    return date.toString(u"yyyyMMdd"_s).toLatin1();
}

} // namespace

QByteArray MakeClosedDaysCalendar(const THolidayList &closedDays, const THolidayList &openDays,
                                  const TClosedDaysCalendar &calendar)
{
    if (!calendar.From.isValid())
        throw EGeneralError(u"書き出す最初の月が正しくありません。"_s);
    if (calendar.Months < 1 || calendar.Months > ClosedDaysCalendarMaxMonths)
        throw EGeneralError(u"書き出す月数は1から%1までの間で指定してください。"_s.arg(ClosedDaysCalendarMaxMonths));
    const QDate first(calendar.From.year(), calendar.From.month(), 1);
    const QDate end = first.addMonths(calendar.Months);
    // A DATE value has four digits of year, and the day after the range is written too.
    if (first.year() < 1 || end.year() > 9999)
        throw EGeneralError(u"書き出せる月は9999年11月までです。"_s);
    const QDateTime stamp = calendar.Stamp.isValid() ? calendar.Stamp : QDateTime::currentDateTimeUtc();
    const QByteArray stampLine = "DTSTAMP:" + stamp.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s).toLatin1();
    const QByteArray uidTail =
        '-' + QCryptographicHash::hash(calendar.Name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16) +
        "@pelmora.kestrane.jp";

    QByteArray out;
    const auto line = [&](QByteArrayView text) { AppendFolded(out, text); };
    line("BEGIN:VCALENDAR");
    line("VERSION:2.0");
    line("PRODID:-//Kestrane//Pelmora//JA");
    line("CALSCALE:GREGORIAN");
    line("X-WR-CALNAME:" + EscapeText(calendar.Name).toUtf8());
    line("X-WR-TIMEZONE:Asia/Tokyo");

    const auto event = [&](const QDate &from, const QDate &to, const TDayStatus &day) {
        line("BEGIN:VEVENT");
        line("UID:" + DateValue(from) + '-' + KindTag(day.Kind) + uidTail);
        line(stampLine);
        line("DTSTART;VALUE=DATE:" + DateValue(from));
        line("DTEND;VALUE=DATE:" + DateValue(to));
        line("SUMMARY:" + EscapeText(Summary(day)).toUtf8());
        line("TRANSP:TRANSPARENT");
        line("END:VEVENT");
    };
    const TDayMatcher matcher(closedDays, openDays);
    QDate runStart;
    TDayStatus run;
    for (QDate date = first; date <= end; date = date.addDays(1)) {
        // The day past the range closes the last run, whatever it is itself.
        const TDayStatus day = date < end ? matcher.StatusOf(date) : TDayStatus();
        if (runStart.isValid() && day == run)
            continue;
        if (runStart.isValid())
            event(runStart, date, run);
        runStart = day.Closed ? date : QDate();
        run = day;
    }
    line("END:VCALENDAR");
    return out;
}
