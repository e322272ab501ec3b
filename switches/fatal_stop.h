#ifndef TREMVALE_SWITCHES_FATAL_STOP_H_
#define TREMVALE_SWITCHES_FATAL_STOP_H_

#include <string_view>

namespace tremvale {

// The switch library's reaction to what it cannot go on from: it writes
// `message` on standard output and ends the process with status 1, as every
// fatal condition of the program does.
[[noreturn]] void StopWithMessage(std::string_view message);

// A heap block could not be had.
[[noreturn]] void StopForLackOfMemory();

inline constexpr std::string_view kLackOfMemoryMessage = "Not enough memory.\n";

}  // namespace tremvale

#endif  // TREMVALE_SWITCHES_FATAL_STOP_H_
