#ifndef TREMVALE_PLATFORM_DOS_CIVIL_CALENDAR_H_
#define TREMVALE_PLATFORM_DOS_CIVIL_CALENDAR_H_

#include <cstdint>

namespace tremvale {

// A date of the proleptic Gregorian calendar.
struct CivilDate {
  int64_t year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  bool operator==(const CivilDate&) const = default;
};

// The date `days` days after 1970-01-01 (before it, for a negative count).
CivilDate CivilDateOfDays(int64_t days);

// The days from 1970-01-01 to `date`, the inverse of CivilDateOfDays.
int64_t DaysOfCivilDate(const CivilDate& date);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_CIVIL_CALENDAR_H_
