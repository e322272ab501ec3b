#include "platform/host_terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace tremvale {

namespace {

// The mode to put back; kept where a signal handler can reach it.
termios savedMode;
int savedDescriptor = -1;
volatile std::sig_atomic_t modeSaved = 0;

}  // namespace

TerminalKeyMode::TerminalKeyMode(int descriptor) {
  termios mode;
  if (modeSaved || tcgetattr(descriptor, &mode) != 0)
    return;
  savedMode = mode;
  savedDescriptor = descriptor;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  modeSaved = 1;
  active_ = true;
  mode.c_lflag &= ~tcflag_t(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  tcsetattr(descriptor, TCSANOW, &mode);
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

}  // namespace tremvale
