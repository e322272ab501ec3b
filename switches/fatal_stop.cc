#include "switches/fatal_stop.h"

#include <cstdio>
#include <cstdlib>

namespace tremvale {

// Through C's stdio rather than an iostream: a program that holds an
// iostream initialises the standard streams and their locale at every
// start, which the copier's short runs would pay for every time.
void StopWithMessage(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  std::exit(1);
}

void StopForLackOfMemory() { StopWithMessage(kLackOfMemoryMessage); }

}  // namespace tremvale
