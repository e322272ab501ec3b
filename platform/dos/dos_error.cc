/*
 * Turns an error number into a short lower-case phrase; the result is a string literal, so it
 * lives as long as the program and is not to be freed.
 */
#include "platform/dos/dos_error.h"

namespace tremvale {

const char* DosErrorText(int error) {
  switch (error) {
    case DOS_OK: return "no error";
    case DOS_FILE_NOT_FOUND: return "file not found";
    case DOS_PATH_NOT_FOUND: return "path not found";
    case DOS_ACCESS_DENIED: return "access denied";
    case DOS_INVALID_HANDLE: return "invalid handle";
    case DOS_INVALID_DRIVE: return "invalid drive";
    case DOS_SEEK_ERROR: return "seek error";
    case DOS_WRITE_FAULT: return "write fault";
    case DOS_READ_FAULT: return "read fault";
    case DOS_DISK_FULL: return "disk full";
    case DOS_CANNOT_MAKE: return "cannot make directory entry";
    case DOS_FILE_TOO_LARGE: return "file too large";
    case DOS_LINK_LEAVES_DRIVE: return "a link leads outside the drive";
    case DOS_SOURCE_CHANGED: return "source changed while it was copied";
    // Takes DOS_GENERAL_FAILURE, which has no case above, and every number without one, so the
    // result is never null.
    default: return "general failure";
  }
}

}  // namespace tremvale
