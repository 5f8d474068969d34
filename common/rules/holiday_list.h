#pragma once

#include "rules/quorvel_holiday.h"

#include <QString>

class TIniDocument;
class TPageText;

// The rule lists as the project files hold them (a section with COUNT, then one section per rule named
// section_0, section_1, ...) and as the pages' calls write them. The calendar and the countdown share these, so
// a closed-day list reads and writes the same in both.

// COUNT of the section, 0 when missing; raises EGeneralError, naming the list, when it is above
// MaxHolidayListSize, so that a damaged file cannot order that many rules built.
int ReadHolidayListCount(const TIniDocument &ini, const QString &section, const QString &listName);
// Replaces list with count rules. The count, not the sections present, decides: a missing section still gives a
// (Sunday) rule. A rule with an invalid date raises EDateConversionError; list then holds the rules before it.
void ReadHolidayList(const TIniDocument &ini, const QString &section, int count, THolidayList &list);
void WriteHolidayList(TIniDocument &ini, const QString &section, const THolidayList &list);

// The literals joined by "," and nothing else, a single space for an empty list; with names, each comment is the
// literal's name (an empty comment adds none).
void AppendHolidayListLiteral(TPageText &out, const THolidayList &list, bool withNames = false);
QString MakeHolidayListLiteral(const THolidayList &list, bool withNames = false);
