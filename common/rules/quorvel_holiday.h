#pragma once

#include <QList>
#include <QDate>
#include <QString>
#include <QTime>

class TIniDocument;

// What a closed-day rule makes of its days: closed, open for orders that ship later, or open until a time.
enum class TDayKind { Closed = 0, NoShip = 1, Short = 2 };

// One closed-day rule: a specific date, the same date every year, one weekday every week, the n-th (or last)
// such weekday of every month, or every national holiday. Which of them is not stored; it follows from National
// and then from which numbers are set (-1 = not used), tested in that order.
class TQuorvelHoliday
{
public:
    // Specific date; raises EDateConversionError unless it is a Gregorian date of the years 1 to 9999.
    TQuorvelHoliday(quint16 year, quint16 month, quint16 day, const QString &comment);
    // Every year; validated against the leap year 2000, so 29 February is accepted.
    TQuorvelHoliday(quint16 month, quint16 day, const QString &comment);
    // Every week; a weekday outside 0..6 becomes Sunday, so this one never fails.
    TQuorvelHoliday(int dayOfWeek, const QString &comment);

    // Every month on the n-th such weekday (1 to 4, 5 for the last). A week outside 1..5 gives an every-week rule,
    // a weekday outside 0..6 Sunday, as a project file reads them.
    static TQuorvelHoliday EveryMonth(int weekOfMonth, int dayOfWeek, const QString &comment);
    // The specific date of a QDate; raises EDateConversionError as the date's constructor does.
    static TQuorvelHoliday OnDate(const QDate &date, const QString &comment = {});
    // Every national holiday, as the page computes them; no date or weekday of its own.
    static TQuorvelHoliday NationalHolidays(const QString &comment = {});

    // Picks the constructor by the numbers that are set. The numbers are narrowed to 16 bits as the
    // constructors take them, so a year of 65537 becomes 1.
    static TQuorvelHoliday FromFields(int year, int month, int day, int dayOfWeek, const QString &comment);
    // The CSV import's line filter: a plausible month and day, or a weekday. Neither the year nor the length
    // of the month is looked at.
    static bool IsValidFields(int year, int month, int day, int dayOfWeek);
    // Without readKind the KIND and TIME keys are passed over, as for an exception, which only opens a day.
    static TQuorvelHoliday FromIni(const TIniDocument &ini, const QString &section, bool readKind = true);

    void WriteIni(TIniDocument &ini, const QString &section) const;
    QString GetDisplayText() const;
    QString GetJavaScript() const;
    // The same texts written at out, for callers that write many rules into one buffer; out must have room for
    // the longest text (a year of ten digits and a sign included). Returns the end of what was written. Into
    // bytes, the texts are written in UTF-8 (the literal is ASCII).
    static constexpr qsizetype MaxDisplayTextLength = 40;
    static constexpr qsizetype MaxJavaScriptLength = 80;
    static constexpr qsizetype MaxDisplayTextUtf8Length = 3 * MaxDisplayTextLength;
    char16_t *WriteDisplayText(char16_t *out) const;
    char *WriteDisplayText(char *out) const;
    char16_t *WriteJavaScript(char16_t *out) const;
    char *WriteJavaScript(char *out) const;

    bool IsNational() const { return National; }
    bool IsSpecificDate() const { return !National && Year != -1 && Month != -1 && Day != -1; }
    bool IsEveryYear() const { return !National && !IsSpecificDate() && Month != -1 && Day != -1; }
    bool IsEveryMonth() const
    {
        return !National && !IsSpecificDate() && !IsEveryYear() && DayOfWeek != -1 && WeekOfMonth != -1;
    }
    bool IsEveryWeek() const
    {
        return !National && !IsSpecificDate() && !IsEveryYear() && DayOfWeek != -1 && WeekOfMonth == -1;
    }
    // Short with an invalid time closes the day, as a file without a readable TIME does.
    TDayKind EffectiveKind() const
    {
        return Kind == TDayKind::Short && !Until.isValid() ? TDayKind::Closed : Kind;
    }

    friend bool operator==(const TQuorvelHoliday &, const TQuorvelHoliday &) = default;

    int Year = -1;
    int Month = -1;
    int Day = -1;
    int DayOfWeek = -1;
    // 1 to 4 for the n-th such weekday of the month, 5 for the last; -1 for every other kind.
    int WeekOfMonth = -1;
    QString Comment;
    TDayKind Kind = TDayKind::Closed;
    // The end of a short day (hour and minute); invalid for the other kinds.
    QTime Until;
    bool National = false;
};

// Numbers and a QString, which may be moved in memory: a long list grows in place instead of being copied.
Q_DECLARE_TYPEINFO(TQuorvelHoliday, Q_RELOCATABLE_TYPE);

// Rules in the order they were added; never sorted, duplicates allowed. QList gives the append, append-list,
// replace, removeAt, clear, count and iteration the lists are used with.
using THolidayList = QList<TQuorvelHoliday>;

// How many rules a list may hold: a COUNT above it in a file is taken for a damage, and no list grows past it, so
// every project saved opens again. A million imported rules fit with room.
inline constexpr int MaxHolidayListSize = 2000000;
// Raises EGeneralError when a list of that many rules could not be opened again.
void CheckHolidayListSize(qsizetype count, const QString &listName);
