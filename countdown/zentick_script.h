#pragma once

#include "core/script_base.h"
#include "rules/quorvel_holiday.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QTime>
#include <array>

// The daily cut-off: every day at the deadline's time of day, from the deadline's date on, on the days that no
// closed-day rule takes or that an exception opens again. Without Daily the lists are not written anywhere, nor
// are the closed-day text and the days of delivery.
struct TZentickRepeat
{
    bool Daily = false;
    THolidayList ClosedDays;
    THolidayList OpenDays; // exceptions to ClosedDays
    QString HtmlClosed{};  // shown on a day without a cut-off; the after-HTML when empty
    int ShipDays = 0;      // calendar days from shipping to arrival, 0 to 14; 0 shows no arrival

    friend bool operator==(const TZentickRepeat &, const TZentickRepeat &) = default;
};

// The countdown page: one call Zentick({...}) built from a deadline, five tag IDs, three HTML texts (four with a
// closed-day text) and the display texts of the digits. A value object, built anew for every preview and tag request.
class TZentickScript final : public TPelmoraBase
{
public:
    TZentickScript(const QDate &date, const QTime &time, const QString &idDay, const QString &idHour,
                   const QString &idMin, const QString &idSec, const QString &idRoot, const QString &htmlBefore,
                   const QString &htmlAfter, const QString &htmlNoScript, const std::array<QString, 10> &timeTexts,
                   const TZentickRepeat &repeat = {});
    TZentickScript(const TZentickScript &) = default;
    TZentickScript &operator=(const TZentickScript &) = default;
    ~TZentickScript() = default;

    QString MakeTimeTextList() const;
    QString MakeNodeIdList() const;
    // The member after html, without its leading comma; empty without a daily repeat.
    QString MakeRepeat() const;
    QString MakeScriptCall() const;
    void AppendScriptCall(TPageText &page) const;
    QString MakeNoScriptBlock() const;
    QString MakeHtmlTag(int encodingIndex) const override;
    // Raises EFileOpenError when the common script cannot be read.
    QString MakePreviewPage() const;
    // The same pages into a page text that may hand them on in pieces.
    void WriteHtmlTag(int encodingIndex, TPageText &page) const;
    void WritePreviewPage(TPageText &page) const;

    // prefix + key + suffix for each of "day", "hour", "min", "sec" and "root".
    static QMap<QString, QString> MakeIdMap(const QString &prefix, const QString &suffix);
    // Whether a tag of html carries the attribute id with this value: id="…", id='…' or id=… (the name in any
    // case), as the page's script will look the element up. An empty id is held by no element.
    static bool HtmlHasElementId(QStringView html, QStringView id);

    // Set once by the constructor; the pages are built from them as they stand.
    QDate Date;    // only the calendar date is used
    QTime Time;    // only hour and minute are used
    QString IdDay; // the five IDs are trimmed of characters 0 to 32
    QString IdHour;
    QString IdMin;
    QString IdSec;
    QString IdRoot;
    QString HtmlBefore; // the three HTML texts are kept exactly
    QString HtmlAfter;
    QString HtmlNoScript;
    std::array<QString, 10> TimeText; // display text of each digit
    TZentickRepeat Repeat;
    // Not set by the constructor: false gives the page as it always was.
    bool PageStyle = false;   // a page for today's browsers
    bool ServerClock = false; // the page counts by the clock of the server it comes from

private:
    void AppendRepeat(TPageText &page) const;
    // head, the no-script block, the call and the end, each ending in CR LF.
    void WritePage(const QString &head, TPageText &page) const;
};
