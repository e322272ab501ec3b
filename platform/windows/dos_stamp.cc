#include "platform/windows/dos_stamp.h"

#include "platform/dos/find_record.h"

namespace tremvale {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 1980 + 127;  // seven bits of year

}  // namespace

void DosStampOfFileTime(const FILETIME& fileTime, uint16_t& date, uint16_t& time) {
  FILETIME local;
  SYSTEMTIME calendar;
  WORD dosDate, dosTime;
  bool converted = FileTimeToLocalFileTime(&fileTime, &local) && FileTimeToSystemTime(&local, &calendar);
  if (converted && calendar.wYear >= kFirstYear && calendar.wYear <= kLastYear &&
      FileTimeToDosDateTime(&local, &dosDate, &dosTime)) {
    date = dosDate;
    time = dosTime;
    return;
  }
  // Out of DOS's range, or beyond what the calendar converts (a time that
  // large lies after the range).
  bool early = converted ? calendar.wYear < kFirstYear : (fileTime.dwHighDateTime & 0x80000000u) != 0;
  date = early ? PackDosDate(kFirstYear, 1, 1) : PackDosDate(kLastYear, 12, 31);
  time = early ? PackDosTime(0, 0, 0) : PackDosTime(23, 59, 58);
}

ModificationTime ModificationTimeOfFileTime(const FILETIME& fileTime) {
  // The ticks between 1601-01-01 and 1970-01-01.
  constexpr int64_t kTicksTo1970 = 116444736000000000;
  constexpr int64_t kTicksPerSecond = 10000000;
  int64_t ticks = int64_t((uint64_t(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime) - kTicksTo1970;
  int64_t seconds = ticks / kTicksPerSecond;
  int64_t rest = ticks % kTicksPerSecond;
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  return ModificationTime{seconds, rest * 100};
}

}  // namespace tremvale
