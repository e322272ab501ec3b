/*
 * Runs a program through fork and execve, either with its output discarded (StartExecutable) or
 * with its input fed and both outputs collected (RunExecutable). Both prepare the environment
 * before the fork and have the child finish in Exec, which never returns. RunExecutable writes the
 * input, drains both outputs to their end and only then waits, so a program with much to say is
 * not left blocked on a full pipe.
 */
#include "testing/executable_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "testing/child_environment.h"


namespace tremvale {

namespace {


// In the child: the working directory, then the program; exits 127 when
// either fails.
[[noreturn]] void Exec(const std::string& executable, const std::vector<std::string>& arguments,
                       const ExecutableOptions& options, const std::vector<std::string>& variables) {
  // This comes before execve, so a relative executable path is looked up from the new directory.
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0)
    _exit(127);
  std::vector<char*> argv;
  // execve wants pointers to non-const char but does not change the strings, which stay owned by
  // the caller.
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& variable : variables)
    envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  execve(executable.c_str(), argv.data(), envp.data());
  // Reached only when execve fails. _exit skips the exit handlers and the stdio buffers that the
  // child copied from the test process.
  _exit(127);
}

}  // namespace

int WaitExecutable(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // An exit status of 3 gives 3; an end by SIGKILL, signal 9, gives 137.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

pid_t StartExecutable(const std::string& executable, const std::vector<std::string>& arguments,
                      const ExecutableOptions& options) {
  std::vector<std::string> variables = ChildEnvironment(options.environment);
  pid_t pid = fork();
  if (pid == 0) {
    // Reads from the null device meet the end at once and writes vanish; options.input is not used
    // here.
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    Exec(executable, arguments, options, variables);
  }
  return pid;
}

ExecutableResult RunExecutable(const std::string& executable, const std::vector<std::string>& arguments,
                               const ExecutableOptions& options) {
  std::vector<std::string> variables = ChildEnvironment(options.environment);
  signal(SIGPIPE, SIG_IGN);  // a program that ends before reading its input
  int in[2];
  int out[2];
  int err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
    std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    // If the child kept this write end, it would never see the end of its own input.
    close(in[1]);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    Exec(executable, arguments, options, variables);
  }
  close(in[0]);
  // A program may end before it reads its input (EPIPE): what it read is
  // all it asked for.
  if (!options.input.empty() && write(in[1], options.input.data(), options.input.size()) < 0 && errno != EPIPE)
    std::abort();
  // Closing the write end is what tells the program that its input is over.
  close(in[1]);
  // The parent's copies of the write ends must go too, or the reads below would never meet the end
  // of the streams.
  close(out[1]);
  close(err[1]);
  ExecutableResult result;
  // Both pipes are polled together, since a program could fill one while the test waited on the
  // other.
  pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (poll(streams, 2, -1) < 0)
      continue;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0)
        continue;
      char block[4096];
      // A closed pipe also wakes poll, and the read then returns 0. One read for each wakeup does
      // not block.
      ssize_t count = read(streams[i].fd, block, sizeof block);
      if (count > 0) {
        texts[i]->append(block, size_t(count));
      } else {
        close(streams[i].fd);
        // poll skips a negative descriptor and sets its revents to 0.
        streams[i].fd = -1;
        --open;
      }
    }
  }
  result.status = WaitExecutable(pid);
  return result;
}

}  // namespace tremvale
