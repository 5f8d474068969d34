#pragma once

#include "rules/quorvel_holiday.h"

#include <QDate>
#include <QList>
#include <QRect>
#include <QTime>
#include <optional>

class QUrlQuery;

// A day clicked in the preview, as the preview's page reports it: the date, and the day's cell in the page's
// own pixels, for the menu to open under it.
struct TDayClick
{
    QDate Date;
    QRect Cell;
};

// What the menu of a clicked day can make of it.
enum class TDayChoice { Close, NoShip, Short, Open };

// The lists' edit for one choice: rows to remove from each list (ascending), and a rule to append to each.
struct TDayEdit
{
    QList<int> ClosedRemoved;
    QList<int> ExceptionsRemoved;
    std::optional<TQuorvelHoliday> ClosedAdded;
    std::optional<TQuorvelHoliday> ExceptionAdded;
    // False when no edit of this day's own rules gets there: a rule of the exceptions that is not dated keeps the
    // day open. The edit is empty then.
    bool Reaches = true;

    bool IsEmpty() const
    {
        return ClosedRemoved.isEmpty() && ExceptionsRemoved.isEmpty() && !ClosedAdded && !ExceptionAdded;
    }
};

class TQuorvelDayClick
{
public:
    // The script the preview's page carries for the clicks: after the common script, before the calendar runs.
    static QString PageScript();

    // The page's report checked: a known action, a date a dated rule can hold, a cell of a sensible size.
    // Anything else is nullopt; the page shows a project's texts, so its word is not trusted.
    static std::optional<TDayClick> Parse(const QUrlQuery &query);

    // What the menu offers for that day: Open on a closed day (of any kind), the kinds of closing on an open one.
    static QList<TDayChoice> Choices(const THolidayList &closedDays, const THolidayList &exceptions, const QDate &date);

    // Opening removes the day's own dated closed-day rules when that alone opens it, and appends a dated exception
    // otherwise. Closing removes the day's dated exceptions, which would keep it open, and appends a dated rule of
    // the kind unless the day is then of that kind already. until is the end of a short day.
    static TDayEdit Plan(const THolidayList &closedDays, const THolidayList &exceptions, const QDate &date,
                         TDayChoice choice, const QTime &until = {});
};
