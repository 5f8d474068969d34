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
    // The first day of the first month, and how many months (1 to 36).
    QDate From;
    int Months = 12;
    // DTSTAMP of every event; written in UTC.
    QDateTime Stamp;
};

constexpr int ClosedDaysCalendarMaxMonths = 36;

// One VEVENT per run of consecutive days closed with the same kind (and time) and name, as the page shows them:
// exceptions applied, national holidays computed. CRLF, UTF-8 without a byte-order mark, folded at 75 octets.
// A UID depends only on the name, the run's first day and its kind, so a calendar that imports the file again
// updates its events instead of doubling them.
QByteArray MakeClosedDaysCalendar(const THolidayList &closedDays, const THolidayList &openDays,
                                  const TClosedDaysCalendar &calendar);
