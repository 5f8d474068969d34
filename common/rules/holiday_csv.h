#pragma once

#include "rules/quorvel_holiday.h"

#include <QString>

#include <functional>

// Reads a closed-day CSV file: ANSI text without byte-order-mark detection, one rule a line as
// year,month,day,weekday,comment. Lines that give no plausible rule are skipped; a line that names no real
// date stops the whole read with EDateConversionError, and an unopenable file raises EFileOpenError.
THolidayList LoadHolidaysCsv(const QString &path);

// The same read, with how many lines it passed over: lines that gave no rule and hold more than spaces.
struct THolidayCsv
{
    THolidayList Rules;
    qsizetype SkippedLines = 0;
};
THolidayCsv ReadHolidaysCsv(const QString &path);

// data/holidays.csv in the program's folder: the closed days every new calendar and daily countdown start with.
QString DefaultHolidaysCsvPath();

// The same rules one by one, for callers that only pass them on: the rule comes with an empty Comment and its
// comment as a view that lives until visit returns. The rules before an invalid date have been visited when
// EDateConversionError is raised.
void ForEachHolidayCsv(const QString &path, const std::function<void(const TQuorvelHoliday &, QStringView)> &visit);

// One line per rule as the tool prints them: display text, tab, comment, tab, JavaScript literal, LF; UTF-8,
// given to write in pieces of some 64 KB, so that a file of a million rules is never held as lines.
void WriteHolidaysCsvAsLines(const QString &path, const std::function<void(QByteArrayView)> &write);
