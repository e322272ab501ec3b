#ifndef TREMVALE_TESTING_PROGRAM_RUNNER_H_
#define TREMVALE_TESTING_PROGRAM_RUNNER_H_

// Runs the built tremvale executable in a child process, for the
// end-to-end tests: its own working directory, environment, standard input
// and limits, and its standard output captured.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tremvale {

struct ProgramOptions {
  std::filesystem::path directory;                 // the working directory
  std::map<std::string, std::string> environment;  // added to a clean TREMVALE_DRIVE_* set
  long fileSizeLimit = -1;                         // RLIMIT_FSIZE in bytes; -1 for none (POSIX only)
  bool closedInput = false;                        // started with descriptor 0 closed (POSIX only)
  std::string outputFile;                          // standard output to this file, not captured (POSIX only)
  bool outputReaderGone = false;                   // standard output a pipe nobody reads, SIGPIPE ignored (POSIX only)
  int terminalInput = -1;  // standard input this terminal, in a process group of its own, that stops can stop (POSIX only)
};

// A running tremvale process. Standard input is a pipe that the test feeds
// and closes; standard output and standard error are captured together.
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& arguments, const ProgramOptions& options);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Reads output until it contains `text`; false when the process ends or
  // the timeout passes first.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void SendInput(std::string_view text);
  void CloseInput();
  // Sends `signal`; on Windows the process is terminated whatever the signal.
  void Signal(int signal);
  // Closes the input, reads the rest of the output and waits for the end.
  // Returns the exit status, or 128 + the signal for a process killed by one.
  int Finish();

  const std::string& Output() const { return output_; }
  pid_t Pid() const { return pid_; }

 private:
  enum ReadResult { READ_GOT_DATA, READ_TIMED_OUT, READ_ENDED };
  ReadResult ReadSome(int timeoutMs);

  pid_t pid_ = -1;
#ifdef _WIN32
  // The child process and the parent's ends of its pipes (Windows handles).
  void* process_ = nullptr;
  void* inputHandle_ = nullptr;
  void* outputHandle_ = nullptr;
#endif
  int input_ = -1;
  int outputPipe_ = -1;
  std::string output_;
  int status_ = -1;
};

struct ProgramResult {
  int status = -1;
  std::string output;
};

// Runs tremvale to its end with `input` on its standard input.
ProgramResult RunProgram(const std::vector<std::string>& arguments, const ProgramOptions& options,
                         std::string_view input = "");

}  // namespace tremvale

#endif  // TREMVALE_TESTING_PROGRAM_RUNNER_H_
