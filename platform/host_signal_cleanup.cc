#include "platform/host_signal_cleanup.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/host_temporary_files.h"
#include "platform/host_terminal_mode.h"

namespace tremvale {

namespace {

// Every signal whose default action ends the process, and which can be
// caught, except those of a fault in the program itself (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS), which a debugger or a sanitizer
// reports and whose handler could not go on safely anyway.
constexpr int kEndingSignals[] = {
    SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
    SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The ending signals, the real-time ones among them (which end a process
// too), as one set.
sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signalNumber : kEndingSignals)
    sigaddset(&signals, signalNumber);
#ifdef SIGRTMIN
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
    sigaddset(&signals, signalNumber);
#endif
  return signals;
}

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

void InstallHandler(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, nullptr);
}

// Ctrl-Z: the user's terminal mode for the shell while the process is
// stopped, then the stop itself, as the default action would have made
// it; once continued, the key mode again, and this handler for the next
// stop. The temporary files stay: the run goes on where it was.
void StopOnSignal(int signalNumber) {
  int savedErrno = errno;
  LendTerminalMode();
  InstallHandler(signalNumber, SIG_DFL, 0);
  sigset_t stop;
  sigset_t previous;
  sigemptyset(&stop);
  sigaddset(&stop, signalNumber);
  raise(signalNumber);
  sigprocmask(SIG_UNBLOCK, &stop, &previous);  // the stop, here
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  InstallHandler(signalNumber, StopOnSignal, SA_RESTART);
  ResumeTerminalMode();
  errno = savedErrno;
}

// Continued after a stop that nothing could catch (SIGSTOP), whose shell
// may have put its own mode on the terminal meanwhile.
void ResumeOnSignal(int) {
  int savedErrno = errno;
  ResumeTerminalMode();
  errno = savedErrno;
}

bool IsIgnored(int signalNumber) {
  struct sigaction previous;
  return sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN;
}

void CatchUnlessIgnored(int signalNumber, void (*handler)(int), int flags) {
  if (!IsIgnored(signalNumber))
    InstallHandler(signalNumber, handler, flags);
}

// Whether the process asked for the cleanup, and whether its handlers
// are in place yet.
bool cleanupWanted = false;
bool signalsCaught = false;

}  // namespace

void InstallSignalCleanup() {
  if (cleanupWanted)
    return;
  cleanupWanted = true;
  signal(SIGXFSZ, SIG_IGN);
  atexit(CleanUp);
}

// SIGPIPE too: a run whose output goes to a reader that went away ends
// there, as it always has, but leaves no temporary file.
void CatchEndingSignals() {
  if (!cleanupWanted || signalsCaught)
    return;
  signalsCaught = true;
  sigset_t ending = EndingSignals();
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
    if (sigismember(&ending, signalNumber) == 1)
      CatchUnlessIgnored(signalNumber, EndOnSignal, SA_RESETHAND);
  CatchUnlessIgnored(SIGTSTP, StopOnSignal, SA_RESTART);
  CatchUnlessIgnored(SIGCONT, ResumeOnSignal, SA_RESTART);
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  CatchEndingSignals();
  sigset_t held = EndingSignals();
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tremvale
