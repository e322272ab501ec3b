#ifndef TREMVALE_PLATFORM_HOST_TERMINAL_MODE_H_
#define TREMVALE_PLATFORM_HOST_TERMINAL_MODE_H_

namespace tremvale {

// The terminal in key mode for the span of one key wait: every keystroke
// is delivered at once, without Enter, and the terminal does not echo it;
// Ctrl-C still interrupts. The destructor puts the saved mode back, and
// so does RestoreTerminalMode when the process ends on a signal meanwhile.
class TerminalKeyMode {
 public:
  // Does nothing when `descriptor` is no terminal.
  explicit TerminalKeyMode(int descriptor);
  ~TerminalKeyMode();
  TerminalKeyMode(const TerminalKeyMode&) = delete;
  TerminalKeyMode& operator=(const TerminalKeyMode&) = delete;

 private:
  bool active_ = false;  // this object saved the mode
};

// Puts back the mode saved by a live TerminalKeyMode, if any. Safe inside a
// signal handler.
void RestoreTerminalMode();

// For a stop (Ctrl-Z) in the middle of a key wait: the user's own mode is
// put back for the shell while the process is stopped, and the key mode
// on again when it continues; the wait itself goes on. Neither touches a
// terminal whose foreground is another job's. Safe inside a signal
// handler.
void LendTerminalMode();
void ResumeTerminalMode();

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_TERMINAL_MODE_H_
