#include "platform/host_dos_stamp.h"

#include "platform/find_record.h"

namespace tremvale {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 1980 + 127;  // seven bits of year

}  // namespace

DosStamp DosStampOfHostTime(time_t hostTime) {
  tm local{};
  // A time too far out for the calendar lies beyond one end or the other.
  int year = localtime_r(&hostTime, &local) ? local.tm_year + 1900 : hostTime < 0 ? 0 : kLastYear + 1;
  if (year < kFirstYear)
    return {PackDosDate(kFirstYear, 1, 1), PackDosTime(0, 0, 0)};
  if (year > kLastYear)
    return {PackDosDate(kLastYear, 12, 31), PackDosTime(23, 59, 58)};
  // A leap second reads as the second before it.
  int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  return {PackDosDate(year, local.tm_mon + 1, local.tm_mday),
          PackDosTime(local.tm_hour, local.tm_min, seconds)};
}

}  // namespace tremvale
