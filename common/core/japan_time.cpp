#include "core/japan_time.h"

namespace {

QDateTime &FixedClock()
{
    static QDateTime fixed;
    return fixed;
}

} // namespace

QDateTime ToJapanTime(const QDateTime &moment)
{
    return moment.toOffsetFromUtc(JapanOffsetSeconds);
}

QDateTime FromJapanTime(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::OffsetFromUTC, JapanOffsetSeconds);
}

QDateTime JapanNow()
{
    const QDateTime &fixed = FixedClock();
    return ToJapanTime(fixed.isValid() ? fixed : QDateTime::currentDateTimeUtc());
}

QDate JapanToday()
{
    return JapanNow().date();
}

void SetJapanClockForTesting(const QDateTime &moment)
{
    FixedClock() = moment;
}
