#ifndef TREMVALE_PLATFORM_WINDOWS_SHUTDOWN_H_
#define TREMVALE_PLATFORM_WINDOWS_SHUTDOWN_H_

// What a Windows process that is ended from outside (Ctrl+C, Ctrl+Break,
// the console closed) leaves behind: the console's input mode as it found
// it, and no temporary copy. A temporary copy carries a delete disposition
// from the moment it is made until the moment it is renamed over its
// target, so that Windows removes it whenever the process ends; only
// between those two moments must an ending wait, which the commit lock
// lets it do.

#include <windows.h>

namespace tremvale {

// Installs the console control handler (once).
void InstallShutdownCleanup();

// The console input mode that an ending restores on `input`, from now on
// until ForgetConsoleMode.
void RememberConsoleMode(HANDLE input, DWORD mode);
void ForgetConsoleMode();

// Held while a temporary copy is without its delete disposition: an
// ending waits for the copy to be renamed or marked again.
class CommitLock {
 public:
  CommitLock();
  ~CommitLock();
  CommitLock(const CommitLock&) = delete;
  CommitLock& operator=(const CommitLock&) = delete;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_SHUTDOWN_H_
