#include "platform/windows/shutdown.h"

#include <atomic>

namespace tremvale {

namespace {

// What Windows reports for a process ended by Ctrl+C.
constexpr UINT kEndedByControlC = 0xC000013A;

struct Section {
  Section() { InitializeCriticalSection(&section); }
  CRITICAL_SECTION section;
};

CRITICAL_SECTION& CommitSection() {
  static Section commit;
  return commit.section;
}

std::atomic<HANDLE> savedInput{nullptr};
std::atomic<DWORD> savedMode{0};

void RestoreConsoleMode() {
  HANDLE input = savedInput.exchange(nullptr);
  if (input != nullptr)
    SetConsoleMode(input, savedMode.load());
}

// Runs on a thread of its own. The process ends here, without the C
// runtime's exit work, which could meet the main thread's locks.
BOOL WINAPI EndOnControl(DWORD) {
  EnterCriticalSection(&CommitSection());
  RestoreConsoleMode();
  TerminateProcess(GetCurrentProcess(), kEndedByControlC);
  return TRUE;
}

}  // namespace

void InstallShutdownCleanup() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  CommitSection();
  SetConsoleCtrlHandler(EndOnControl, TRUE);
}

void RememberConsoleMode(HANDLE input, DWORD mode) {
  savedMode.store(mode);
  savedInput.store(input);
}

void ForgetConsoleMode() { savedInput.store(nullptr); }

CommitLock::CommitLock() { EnterCriticalSection(&CommitSection()); }

CommitLock::~CommitLock() { LeaveCriticalSection(&CommitSection()); }

}  // namespace tremvale
