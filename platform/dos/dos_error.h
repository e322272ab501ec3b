#ifndef TREMVALE_PLATFORM_DOS_DOS_ERROR_H_
#define TREMVALE_PLATFORM_DOS_DOS_ERROR_H_

namespace tremvale {

// The DOS error numbers that the platform services report. Every service
// that can fail returns one of these (DOS_OK for success), and no caller
// may drop it unread; callers test for DOS_FILE_NOT_FOUND and
// DOS_ACCESS_DENIED, and name the rest in messages.
enum [[nodiscard]] DosError : int {
  DOS_OK = 0,
  DOS_FILE_NOT_FOUND = 2,   // no such file or path; also the end of a search
  DOS_PATH_NOT_FOUND = 3,   // a folder of the path is missing or is a file
  DOS_INVALID_HANDLE = 6,   // an operation on a file that is not open
  DOS_ACCESS_DENIED = 5,    // an entry of that name exists (making a directory)
  DOS_INVALID_DRIVE = 15,   // the drive letter is not mapped
  DOS_SEEK_ERROR = 25,      // a file could not be moved to a position
  DOS_WRITE_FAULT = 29,
  DOS_READ_FAULT = 30,
  DOS_GENERAL_FAILURE = 31,
  DOS_DISK_FULL = 39,
  DOS_CANNOT_MAKE = 82,     // a directory entry could not be made (denied, read-only)
  DOS_FILE_TOO_LARGE = 100, // beyond the host's file-size limit
  DOS_LINK_LEAVES_DRIVE = 120, // a link leads out of the drive being written
  DOS_SOURCE_CHANGED = 121,    // the file read changed while it was copied
};

// A short lower-case description for messages, such as "disk full".
const char* DosErrorText(int error);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_DOS_ERROR_H_
