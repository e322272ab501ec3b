#ifndef TREMVALE_TESTING_EXECUTABLE_RUNNER_H_
#define TREMVALE_TESTING_EXECUTABLE_RUNNER_H_

// Runs a built program in a child process, for the end-to-end tests of
// tremvale-prj: its own working directory and TREMVALE_DRIVE_* set, its
// standard output and standard error captured apart.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace tremvale {

struct ExecutableResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

struct ExecutableOptions {
  std::string directory;                           // the working directory; empty: this one
  std::map<std::string, std::string> environment;  // added to a clean TREMVALE_DRIVE_* set
  std::string input;                               // standard input (at most a pipe's worth)
};

// Runs `executable` with `arguments` to its end.
ExecutableResult RunExecutable(const std::string& executable, const std::vector<std::string>& arguments,
                               const ExecutableOptions& options = {});

// Starts it with its output thrown away; the caller waits with
// WaitExecutable.
pid_t StartExecutable(const std::string& executable, const std::vector<std::string>& arguments,
                      const ExecutableOptions& options = {});
int WaitExecutable(pid_t pid);

}  // namespace tremvale

#endif  // TREMVALE_TESTING_EXECUTABLE_RUNNER_H_
