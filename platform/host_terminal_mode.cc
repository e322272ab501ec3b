#include "platform/host_terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace tremvale {

namespace {

// The mode to put back, and the key mode to put on again after a stop;
// kept where a signal handler can reach them.
termios savedMode;
termios keyMode;
int savedDescriptor = -1;
volatile std::sig_atomic_t modeSaved = 0;

// Whether the terminal may be set now: not by a process that a job
// control shell has put in the background, which would be stopped for
// trying, and would take the terminal from the job in front.
bool MaySetTerminal() {
  pid_t front = tcgetpgrp(savedDescriptor);
  return front < 0 || front == getpgrp();  // no controlling terminal: no jobs either
}

}  // namespace

TerminalKeyMode::TerminalKeyMode(int descriptor) {
  termios mode;
  if (modeSaved || tcgetattr(descriptor, &mode) != 0)
    return;
  savedMode = mode;
  mode.c_lflag &= ~tcflag_t(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  keyMode = mode;
  savedDescriptor = descriptor;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  modeSaved = 1;
  active_ = true;
  tcsetattr(descriptor, TCSANOW, &keyMode);
}

TerminalKeyMode::~TerminalKeyMode() {
  if (active_)
    RestoreTerminalMode();
}

void RestoreTerminalMode() {
  if (!modeSaved)
    return;
  tcsetattr(savedDescriptor, TCSANOW, &savedMode);
  modeSaved = 0;
}

void LendTerminalMode() {
  if (modeSaved && MaySetTerminal())
    tcsetattr(savedDescriptor, TCSANOW, &savedMode);
}

void ResumeTerminalMode() {
  if (modeSaved && MaySetTerminal())
    tcsetattr(savedDescriptor, TCSANOW, &keyMode);
}

}  // namespace tremvale
