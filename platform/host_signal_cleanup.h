#ifndef TREMVALE_PLATFORM_HOST_SIGNAL_CLEANUP_H_
#define TREMVALE_PLATFORM_HOST_SIGNAL_CLEANUP_H_

#include <csignal>

namespace tremvale {

// Makes the process leave the host tidy however it ends: on every signal
// that ends a process by default (Ctrl-C, SIGTERM, SIGHUP, SIGUSR1,
// SIGALRM, ..., unless the process was started with the signal ignored;
// not the faults of the program itself) and at exit, live temporary files
// are removed and the terminal's mode is put back, then the signal ends
// the process as it would have. On Ctrl-Z (SIGTSTP) the terminal's mode
// is put back for the stop and the key mode on again when the process
// continues. SIGXFSZ is ignored, so that a write beyond the file-size
// limit fails with EFBIG instead of ending the process. Call once, early.
//
// The handlers are put in place only once there is something to clean up
// (see CatchEndingSignals): until then a signal's default action ends or
// stops the process just as the cleanup would, and a run that names no
// temporary file and never sets the terminal sets no handler at all.
void InstallSignalCleanup();

// Puts the cleanup's handlers in place, once, when InstallSignalCleanup
// was called: before the first temporary name (CleanupSignalsHeld does it)
// and before the terminal is first set to key mode.
void CatchEndingSignals();

// Holds back the signals that the cleanup catches while it lives, so that
// a step and its registration for cleanup (a temporary name and its slot)
// happen as one: the signal arrives before both or after both.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld();
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_SIGNAL_CLEANUP_H_
