#include "switches/fatal_stop.h"

#include <cstdlib>
#include <iostream>

namespace tremvale {

void StopWithMessage(std::string_view message) {
  std::cout.write(message.data(), static_cast<std::streamsize>(message.size()));
  std::cout.flush();
  std::exit(1);
}

void StopForLackOfMemory() { StopWithMessage(kLackOfMemoryMessage); }

}  // namespace tremvale
