#pragma once

#include "core/japan_time.h"
#include "zentick_script.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>
#include <optional>

// The HTML texts of a new countdown, as a set so that a window can tell untouched texts from edited ones.
struct TZentickTexts
{
    QString HtmlBefore;
    QString HtmlAfter;
    QString HtmlNoScript;
    QString HtmlClosed{}; // empty for a single deadline

    friend bool operator==(const TZentickTexts &, const TZentickTexts &) = default;
};

// The document of the countdown program and its ".ztkprj" file (sections SYSTEM and PARAMETER).
class TZentickProject
{
public:
    static const QString DefaultIdDay;
    static const QString DefaultIdHour;
    static const QString DefaultIdMin;
    static const QString DefaultIdSec;
    static const QString DefaultIdRoot;
    static const QString DefaultHtmlBefore;
    static const QString DefaultHtmlAfter;
    static const QString DefaultHtmlNoScript;
    static const std::array<QString, 10> DefaultTimeText;

    // The closed days come from data/holidays.csv beside the program (none when it cannot be read: the countdown
    // has run without that file, and a single deadline needs no closed days).
    TZentickProject();

    static constexpr int MaxShipDays = 14;

    // The texts a new countdown starts with. A daily one's leave the cut-off and the ship day to the page's
    // elements, so that they follow any change of the time; only the no-script text names the cut-off's time
    // of day ("14時", "14時30分").
    static TZentickTexts DefaultTexts(bool repeatDaily, const QTime &cutOff = QTime(14, 0));
    // The next cut-off strictly after fromJapan (Japan wall time, held in UTC as Period is), on a day from
    // firstDate on that ships: open, or a short day, whose cut-off is then its own end instead of cutOff. Looks
    // 366 days past the first day it may use, as the page does; invalid when none comes.
    static QDateTime NextCutOff(const TZentickRepeat &repeat, const QTime &cutOff, const QDate &firstDate,
                                const QDateTime &fromJapan);
    // The rules of data/holidays.csv, or none when it cannot be read.
    static THolidayList DefaultClosedDays();

    // A missing file gives every fallback; an unreadable one raises EFileOpenError and changes nothing, and so do a
    // rule count above MaxHolidayListSize (EGeneralError) and a closed day that is no date (EDateConversionError).
    // A file without Repeat=daily gives the default closed days, ready for a switch to daily.
    void Load(const QString &fileName);
    // Keeps what the file holds besides our keys; raises EFileOpenError or EFileCreateError, and FileName
    // then stays as it was. Repeat, the closed-day text, the days of delivery and the two lists are written only
    // for a daily countdown, the text only when not empty and the days only above 0; PageStyle and ServerClock
    // only when set, after them.
    void Save(const QString &fileName);

    QDate GetDate() const;
    void SetDate(const QDate &date);
    QTime GetTime() const;
    void SetTime(const QTime &time);
    // Empty for anything but 0 to 9.
    QString GetTimeText(int digit) const;

    static QString HtmlToIniValue(const QString &html);
    static QString IniValueToHtml(QStringView value);

    // "2011/03/05 9:30:00", or "2011/03/06" at exactly midnight.
    static QString FormatPeriod(const QDateTime &period);
    // "yyyy/M/d", optionally followed by white space and "H:m" or "H:m:s"; nullopt for anything else or for
    // a date or time that does not exist.
    static std::optional<QDateTime> ParsePeriod(QStringView text);
    // Tomorrow at 00:00 by the calendar of Japan, the site's time.
    static QDateTime DefaultPeriod(const QDateTime &now = JapanNow());
    // The range of the window's date picker (Qt's date edit starts at the year 100); a date outside it is shown
    // clamped, and the command-line tool clamps the same way.
    static QDate FirstPickerDate() { return QDate(100, 1, 1); }
    static QDate LastPickerDate() { return QDate(9999, 12, 31); }

    QString FileName;
    // Wall-clock date and time as typed; held in UTC so that no daylight-saving rule can shift it.
    QDateTime Period;
    QString IdDay;
    QString IdHour;
    QString IdMin;
    QString IdSec;
    QString IdRoot;
    QString HtmlBefore;
    QString HtmlAfter;
    QString HtmlNoScript;
    std::array<QString, 10> TimeText;
    // Every day at the time of day of Period, from its date on, except on closed days.
    bool RepeatDaily = false;
    THolidayList ClosedDays;
    THolidayList OpenDays; // exceptions that open a closed day
    QString HtmlClosed;    // a daily countdown's text for a day without a cut-off
    int ShipDays = 0;      // 0 to MaxShipDays
    // The page's options, written only when set. A new project has the page for today's browsers; a file
    // without the key keeps the page it always had.
    bool PageStyle = false;
    bool ServerClock = false;

    TZentickRepeat Repeat() const { return {RepeatDaily, ClosedDays, OpenDays, HtmlClosed, ShipDays}; }
};

// The generator as the main window builds it from its controls right after the project was opened.
TZentickScript MakeScriptFromProject(const TZentickProject &project);
