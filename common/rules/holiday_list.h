#pragma once

#include "rules/quorvel_holiday.h"

#include <QString>

class TIniDocument;
class TPageText;

// The rule lists as the project files hold them (a section with COUNT, then one section per rule named
// section_0, section_1, ...) and as the pages' calls write them. The calendar and the countdown share these, so
// a closed-day list reads and writes the same in both.
//
// Every program works with the same pair of lists, under the names each place has always used for them:
//   the closed days:  Holidays (calendar project, [HOLIDAY]), ClosedDays (countdown, [CLOSED_DAY]),
//                     "holidays" (the page's call), 定休日 (the window);
//   the exceptions:   ExceptionalHolidays ([EXCEPTIONAL_HOLIDAY]), OpenDays ([OPEN_DAY]), "exceptions",
//                     定休日の例外; an exception opens a day that the closed days close.
// "Rules" means the entries of either list.

// Where a file keeps the pair: the two list sections.
struct THolidayListSections
{
    QString Holidays;
    QString ExceptionalHolidays;
};

// The sections of a calendar project file.
extern const THolidayListSections CalendarHolidayListSections;

// COUNT of the section, 0 when missing; raises EGeneralError, naming the list, when it is above
// MaxHolidayListSize, so that a damaged file cannot order that many rules built.
int ReadHolidayListCount(const TIniDocument &ini, const QString &section, const QString &listName);
// Replaces list with count rules. The count, not the sections present, decides: a missing section still gives a
// (Sunday) rule. A rule with an invalid date raises EDateConversionError; list then holds the rules before it.
// Without readKinds every rule is read as a closed day, as an exception list is: an exception only opens a day.
void ReadHolidayList(const TIniDocument &ini, const QString &section, int count, THolidayList &list,
                     bool readKinds = true);
void WriteHolidayList(TIniDocument &ini, const QString &section, const THolidayList &list);
// Both lists of a file: both counts are checked before either list changes, so a damaged count changes nothing;
// an invalid date then raises with the list being read holding the rules before it. The exceptions are read
// without kinds. The calendar's load and the
// countdown's reading of a calendar project both come through here.
void ReadHolidayLists(const TIniDocument &ini, const THolidayListSections &sections, THolidayList &holidays,
                      THolidayList &exceptionalHolidays);

// The literals joined by "," and nothing else, a single space for an empty list; with names, each comment is the
// literal's name (an empty comment adds none).
void AppendHolidayListLiteral(TPageText &out, const THolidayList &list, bool withNames = false);
QString MakeHolidayListLiteral(const THolidayList &list, bool withNames = false);
