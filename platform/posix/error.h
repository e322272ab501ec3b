#ifndef TREMVALE_PLATFORM_POSIX_ERROR_H_
#define TREMVALE_PLATFORM_POSIX_ERROR_H_

// The DOS error numbers that host failures (errno values) stand for.

#include "platform/dos/dos_error.h"

namespace tremvale {

// Writing or flushing file data failed.
DosError DosErrorOfWrite(int hostError);

// Making a directory failed: 2 and 5 only for a missing parent and an
// existing name, so that a denied directory is never taken for either.
DosError DosErrorOfMakeDirectory(int hostError);

// Opening a file failed: 2 for no such file or path, 5 for an entry that
// is no regular file or that the host refuses, 31 for anything else.
DosError DosErrorOfOpen(int hostError);

// Creating a file failed.
DosError DosErrorOfCreate(int hostError);

// Renaming a finished file over its target failed.
DosError DosErrorOfReplace(int hostError);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_ERROR_H_
