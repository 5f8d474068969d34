#pragma once

#include <QDateTime>

// The pages count by Japan's clock, the site's, wherever the machine stands: UTC+9, without daylight saving
// since 1951. "Today", "this year" and a moment the user picks are all Japan's.
constexpr int JapanOffsetSeconds = 9 * 3600;

// Now; date() and time() are Japan's wall clock.
QDateTime JapanNow();
QDate JapanToday();
// Any moment as Japan's clock shows it.
QDateTime ToJapanTime(const QDateTime &moment);
// The moment at which Japan's clock shows this date and time.
QDateTime FromJapanTime(QDate date, QTime time);

// Tests fix the clock at a moment (UTC, local or with an offset); an invalid one gives back the real clock.
void SetJapanClockForTesting(const QDateTime &moment);
