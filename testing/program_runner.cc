/*
 * Starts the built program on pipes and lets a test feed it, signal it and read its output while
 * it runs. The constructor forks and applies the options in the child; ReadSome gathers output in
 * output_, and Finish drains the rest, reaps the child and keeps the result in status_. Standard
 * error shares the output pipe, so output_ mixes both streams unless an option sends standard
 * output elsewhere.
 */
#include "testing/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "testing/child_environment.h"

#ifndef TREMVALE_EXECUTABLE
#error "TREMVALE_EXECUTABLE must name the built program"
#endif


namespace tremvale {
namespace {

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& arguments, const ProgramOptions& options) {
  int inputPipe[2];
  int outputPipe[2];
  if (pipe(inputPipe) != 0 || pipe(outputPipe) != 0)
    std::abort();
  std::vector<std::string> environment = ChildEnvironment(options.environment);
  // envp and argv hold pointers into the strings of environment and args, so those vectors must
  // not change once the pointers are taken.
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {TREMVALE_EXECUTABLE};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    dup2(inputPipe[0], 0);
    dup2(outputPipe[1], 1);
    dup2(outputPipe[1], 2);
    close(inputPipe[0]);
    close(inputPipe[1]);
    close(outputPipe[0]);
    close(outputPipe[1]);
    if (options.closedInput)
      close(0);
    if (options.terminalInput >= 0) {
      setpgid(0, 0);
      if (dup2(options.terminalInput, 0) < 0)
        _exit(127);
    }
    // A pipe with no reader makes each write to standard output fail. SIGPIPE stays ignored across
    // execve, so the program sees the error instead of being killed by it.
    if (options.outputReaderGone) {
      int gone[2];
      if (pipe(gone) != 0 || dup2(gone[1], 1) < 0)
        _exit(127);
      close(gone[0]);
      close(gone[1]);
      signal(SIGPIPE, SIG_IGN);
    }
    if (!options.outputFile.empty()) {
      // Opened before chdir, so a relative outputFile is taken from the test's own directory.
      int output = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (output < 0 || dup2(output, 1) < 0)
        _exit(127);
      close(output);
    }
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0)
      _exit(127);
    if (options.fileSizeLimit >= 0) {
      // Setting the hard limit as well keeps an unprivileged program from raising it again.
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(inputPipe[0]);
  // While the parent held this write end, reading the output would never meet its end.
  close(outputPipe[1]);
  input_ = inputPipe[1];
  outputPipe_ = outputPipe[0];
  // A child that ends before reading its input must not kill the test.
  signal(SIGPIPE, SIG_IGN);
}

RunningProgram::~RunningProgram() {
  // The check on pid_ matters after a failed fork: kill with -1 would signal every process the
  // test may signal.
  if (status_ < 0 && pid_ > 0) {
    kill(pid_, SIGKILL);
    Finish();
  }
  if (outputPipe_ >= 0)
    close(outputPipe_);
}

RunningProgram::ReadResult RunningProgram::ReadSome(int timeoutMs) {
  pollfd waiting{outputPipe_, POLLIN, 0};
  int ready = poll(&waiting, 1, timeoutMs);
  if (ready < 0)
    return errno == EINTR ? READ_TIMED_OUT : READ_ENDED;
  if (ready == 0)
    return READ_TIMED_OUT;
  char buffer[4096];
  ssize_t got = read(outputPipe_, buffer, sizeof buffer);
  if (got <= 0)
    return READ_ENDED;
  output_.append(buffer, static_cast<size_t>(got));
  return READ_GOT_DATA;
}

void RunningProgram::SendInput(std::string_view text) {
  if (input_ >= 0 && write(input_, text.data(), text.size()) < 0) {
    // The child has gone; Finish reports how it ended.
  }
}

void RunningProgram::CloseInput() {
  if (input_ >= 0)
    close(input_);
  // Marks it closed, so that a second call cannot close an unrelated descriptor that got the same
  // number.
  input_ = -1;
}

void RunningProgram::Signal(int signal) { kill(pid_, signal); }

int RunningProgram::Finish() {
  // The child can be reaped only once, so later calls return the kept status.
  if (status_ >= 0)
    return status_;
  // A program that reads its input to the end would otherwise wait forever.
  CloseInput();
  // A run that hangs is a failure of its own: end it rather than the test suite.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits at most a second at a time, so the deadline is checked even when the program writes
  // nothing.
  while (ReadSome(1000) != READ_ENDED) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      break;
    }
  }
  int raw = 0;
  while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  // A run killed at the deadline by SIGKILL, signal 9, gives 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return status_;
}

}  // namespace tremvale
