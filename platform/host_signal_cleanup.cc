#include "platform/host_signal_cleanup.h"

#include <csignal>
#include <cstdlib>

#include "platform/host_temporary_files.h"
#include "platform/host_terminal_mode.h"

namespace tremvale {

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void CleanUp() {
  RemoveTemporaryFiles();
  RestoreTerminalMode();
}

// Runs with the signal's default action restored (SA_RESETHAND): raising
// it again ends the process once the handler returns.
void EndOnSignal(int signalNumber) {
  CleanUp();
  raise(signalNumber);
}

void CatchUnlessIgnored(int signalNumber) {
  struct sigaction previous;
  if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
    return;
  struct sigaction action = {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void InstallSignalCleanup() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  signal(SIGXFSZ, SIG_IGN);
  // SIGPIPE too: a run whose output goes to a reader that went away ends
  // there, as it always has, but leaves no temporary file.
  for (int signalNumber : kCaughtSignals)
    CatchUnlessIgnored(signalNumber);
  atexit(CleanUp);
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signalNumber : kCaughtSignals)
    sigaddset(&held, signalNumber);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tremvale
