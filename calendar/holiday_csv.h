#pragma once

#include "quorvel_holiday.h"

#include <QString>

// Reads a closed-day CSV file: ANSI text without byte-order-mark detection, one rule a line as
// year,month,day,weekday,comment. Lines that give no plausible rule are skipped; a line that names no real
// date stops the whole read with EDateConversionError, and an unopenable file raises EFileOpenError.
THolidayList LoadHolidaysCsv(const QString &path);
