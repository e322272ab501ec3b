/*
 * Converts between a count of days from 1970-01-01 and a calendar date, in integer arithmetic
 * without loops or tables; the two functions undo each other.
 */
#include "platform/dos/civil_calendar.h"

namespace tremvale {

// Both count by eras of 400 years (146,097 days) from 0000-03-01, so that
// the leap day ends a year.

CivilDate CivilDateOfDays(int64_t days) {
  days += 719468;  // from 0000-03-01
  // Division truncates towards zero, so a negative count is lowered first to round down: -1 gives
  // era -1 and day 146096 of it, never a negative day.
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  CivilDate date;
  date.day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  date.month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
  return date;
}

int64_t DaysOfCivilDate(const CivilDate& date) {
  // January and February count with the year before: 1970-01-01 becomes day 306 of 1969.
  int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace tremvale
