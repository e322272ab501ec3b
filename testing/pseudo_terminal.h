#ifndef TREMVALE_TESTING_PSEUDO_TERMINAL_H_
#define TREMVALE_TESTING_PSEUDO_TERMINAL_H_

// A pseudo-terminal for the tests of the console (POSIX only): the program
// reads its terminal side, the test types on its controller side and reads
// the terminal's modes.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace tremvale {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0)
      return;
    terminal_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    close(terminal_);
    close(controller_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Usable() const { return terminal_ >= 0; }
  int Terminal() const { return terminal_; }
  // True when all of `keys` was typed.
  bool Type(std::string_view keys) { return write(controller_, keys.data(), keys.size()) == ssize_t(keys.size()); }
  // What the terminal wrote back (its echo), waiting up to `milliseconds`.
  std::string Echoed(int milliseconds) {
    pollfd waiting = {controller_, POLLIN, 0};
    std::string echoed;
    while (poll(&waiting, 1, milliseconds) > 0) {
      char buffer[64];
      ssize_t count = read(controller_, buffer, sizeof buffer);
      if (count <= 0)
        break;
      echoed.append(buffer, size_t(count));
    }
    return echoed;
  }
  tcflag_t LocalModes() const {
    termios mode{};
    tcgetattr(terminal_, &mode);
    return mode.c_lflag;
  }

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

}  // namespace tremvale

#endif  // TREMVALE_TESTING_PSEUDO_TERMINAL_H_
