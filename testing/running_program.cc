#include <chrono>
#include <string>
#include <string_view>

#include "testing/program_runner.h"

namespace tremvale {

// The same on both hosts: only the reading of a piece of output is the
// host's (ReadSome, in program_runner.cc and windows_program_runner.cc).
bool RunningProgram::WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (output_.find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ReadSome(static_cast<int>(left.count())) == READ_ENDED)
      return false;
  }
  return true;
}

}  // namespace tremvale
