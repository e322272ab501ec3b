#ifndef TREMVALE_PLATFORM_POSIX_TEMPORARY_FILES_H_
#define TREMVALE_PLATFORM_POSIX_TEMPORARY_FILES_H_

// The process's live temporary files, kept where a signal handler can
// remove them: fixed buffers, no allocation, nothing but unlink().

namespace tremvale {

// Records host path `path` as a live temporary file. Returns its slot, or
// -1 when the path is too long or every slot is taken.
int RegisterTemporaryFile(const char* path);

// Forgets the file of `slot` (after it was renamed or removed).
void ReleaseTemporaryFile(int slot);

// Removes every live temporary file. Safe inside a signal handler.
void RemoveTemporaryFiles();

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_TEMPORARY_FILES_H_
