#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "testing/program_runner.h"

namespace tremvale {

// What is the same on both hosts: starting, reading a piece of output and
// ending a program are the host's (program_runner.cc and
// windows_program_runner.cc).

ProgramResult RunProgram(const std::vector<std::string>& arguments, const ProgramOptions& options,
                         std::string_view input) {
  RunningProgram program(arguments, options);
  program.SendInput(input);
  int status = program.Finish();
  return {status, program.Output()};
}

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
