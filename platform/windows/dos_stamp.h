#ifndef TREMVALE_PLATFORM_WINDOWS_DOS_STAMP_H_
#define TREMVALE_PLATFORM_WINDOWS_DOS_STAMP_H_

#include <windows.h>

#include <cstdint>

#include "platform/dos/find_record.h"

namespace tremvale {

// A Windows file time as a DOS directory entry shows it: packed date and
// time of day in local time (FileTimeToLocalFileTime, then
// FileTimeToDosDateTime). DOS dates run from 1980-01-01 to 2107-12-31: an
// earlier time reads as 1980-01-01 00:00:00, a later one as the last
// moment DOS can show.
void DosStampOfFileTime(const FILETIME& fileTime, uint16_t& date, uint16_t& time);

// A Windows file time (100-nanosecond ticks since 1601, UTC) as a full-
// precision modification time since 1970, for the up-to-date comparison.
ModificationTime ModificationTimeOfFileTime(const FILETIME& fileTime);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_DOS_STAMP_H_
