#pragma once

#include "rules/holiday_list.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// The closed days of some months as an iCalendar file (RFC 5545), for the calendars staff and customers keep.
struct TClosedDaysCalendar
{
    // X-WR-CALNAME, and the seed of every UID: the project file's name without its extension.
    QString Name;
    // The first month (its day is not looked at), and how many months (1 to 36).
    QDate From;
    int Months = 12;
    // DTSTAMP of every event, written in UTC; the current time when invalid. Fixed, it makes the bytes repeatable.
    QDateTime Stamp;
};

constexpr int ClosedDaysCalendarMaxMonths = 36;

// One VEVENT per run of consecutive days closed with the same kind (and time) and name, as the page shows them:
// exceptions applied, national holidays computed. CRLF, UTF-8 without a byte-order mark, folded at 75 octets.
// A UID depends only on the name, the run's first day and its kind, so a calendar that imports the file again
// updates its events instead of doubling them: YYYYMMDD-KIND-HASH@pelmora.kestrane.jp, KIND closed, noship or
// short, HASH the first 16 hex digits of the SHA-1 of the name in UTF-8. A short day's time is left out, so that
// a changed time updates the event. Control characters other than tab and line ends are left out of the texts:
// TEXT has no escape for them. Raises EGeneralError for an invalid From, Months outside 1 to 36 or a range past
// November 9999 (DTEND, the day after it, has a four-digit year).
QByteArray MakeClosedDaysCalendar(const THolidayList &closedDays, const THolidayList &openDays,
                                  const TClosedDaysCalendar &calendar);
