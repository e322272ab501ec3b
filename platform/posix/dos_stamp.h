#ifndef TREMVALE_PLATFORM_POSIX_DOS_STAMP_H_
#define TREMVALE_PLATFORM_POSIX_DOS_STAMP_H_

#include <cstdint>
#include <ctime>

namespace tremvale {

// A host file time as a DOS directory entry shows it: packed date and
// time of day in local time. DOS dates run from 1980-01-01 to 2107-12-31:
// an earlier time reads as 1980-01-01 00:00:00, a later one as the last
// moment DOS can show.
struct DosStamp {
  uint16_t date = 0;
  uint16_t time = 0;
};

DosStamp DosStampOfHostTime(time_t hostTime);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_DOS_STAMP_H_
