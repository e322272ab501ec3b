#ifndef TREMVALE_TESTING_STANDARD_OUTPUT_TO_ERROR_H_
#define TREMVALE_TESTING_STANDARD_OUTPUT_TO_ERROR_H_

// A death test reads what the dying process writes on standard error, and
// the program's stop messages go to standard output: this makes the
// process's standard output its standard error, for C's stdio and for the
// descriptor alike.

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tremvale {

inline void SendStandardOutputToError() {
  std::fflush(stdout);
#ifdef _WIN32
  _dup2(_fileno(stderr), _fileno(stdout));
#else
  dup2(STDERR_FILENO, STDOUT_FILENO);
#endif
}

}  // namespace tremvale

#endif  // TREMVALE_TESTING_STANDARD_OUTPUT_TO_ERROR_H_
