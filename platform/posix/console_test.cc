#include "platform/posix/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/posix/signal_cleanup.h"
#include "testing/processor_time.h"
#include "testing/pseudo_terminal.h"

namespace tremvale {
namespace {

// The console's output, read back from a temporary file.
class CapturedOutput {
 public:
  CapturedOutput() : file_(tmpfile()) {}
  ~CapturedOutput() { fclose(file_); }
  FILE* File() { return file_; }
  std::string Text() {
    fflush(file_);
    std::string text;
    rewind(file_);
    int c;
    while ((c = fgetc(file_)) != EOF)
      text += char(c);
    return text;
  }

 private:
  FILE* file_;
};

class Pipe {
 public:
  Pipe() {
    int ends[2];
    if (pipe(ends) == 0) {
      read_ = ends[0];
      write_ = ends[1];
    }
  }
  ~Pipe() {
    close(read_);
    CloseWriteEnd();
  }
  int ReadEnd() const { return read_; }
  void Send(std::string_view bytes) { EXPECT_EQ(write(write_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void CloseWriteEnd() {
    if (write_ >= 0)
      close(write_);
    write_ = -1;
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

TEST(ConsoleTest, KeysFromAPipeAreBytesWithLineEndsPassedOver) {
  Pipe input;
  CapturedOutput output;
  Console console(input.ReadEnd(), output.File());
  input.Send("\r\na\r\n\nb\xE9\n");
  input.CloseWriteEnd();
  EXPECT_TRUE(console.KeyAvailable());
  EXPECT_TRUE(console.KeyAvailable());  // the key stays unread
  EXPECT_EQ(console.ReadKeyEcho(), 'a');
  EXPECT_EQ(console.ReadKeyEcho(), 'b');
  EXPECT_EQ(console.ReadKeyEcho(), 0xE9);
  EXPECT_TRUE(console.KeyAvailable());  // the end of the input waits
  EXPECT_EQ(console.ReadKeyEcho(), Console::END_OF_INPUT);
  EXPECT_EQ(console.ReadKeyEcho(), Console::END_OF_INPUT);
  EXPECT_EQ(output.Text(), "ab\xE9");
}

TEST(ConsoleTest, TextWrittenBeforeAKeyIsReadIsOutFirst) {
  Pipe input;
  CapturedOutput output;
  Console console(input.ReadEnd(), output.File());
  console.Write("Abort, Retry, Fail?");
  input.Send("r");
  EXPECT_EQ(console.ReadKeyEcho(), 'r');
  EXPECT_EQ(output.Text(), "Abort, Retry, Fail?r");
}

TEST(ConsoleTest, WaitingForAKeyDoesNotSpin) {
  Pipe input;
  CapturedOutput output;
  Console console(input.ReadEnd(), output.File());
  input.Send("\r\n");
  double processorBefore = ProcessorSeconds();
  auto wallBefore = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i)
    EXPECT_FALSE(console.KeyAvailable());
  std::chrono::duration<double> waited = std::chrono::steady_clock::now() - wallBefore;
  EXPECT_GE(waited.count(), 0.2);
  EXPECT_LT(ProcessorSeconds() - processorBefore, 0.1);

  std::thread typist([&input] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    input.Send("y");
  });
  processorBefore = ProcessorSeconds();
  EXPECT_EQ(console.ReadKeyEcho(), 'y');
  EXPECT_LT(ProcessorSeconds() - processorBefore, 0.1);
  typist.join();
}

TEST(ConsoleTest, AnInputThatCannotBeReadEnds) {
  CapturedOutput output;
  int writeOnly = open("/dev/null", O_WRONLY);
  Console console(writeOnly, output.File());
  EXPECT_TRUE(console.KeyAvailable());
  EXPECT_EQ(console.ReadKeyEcho(), Console::END_OF_INPUT);
  close(writeOnly);
}

TEST(ConsoleTest, AKeyFromATerminalNeedsNoEnterAndIsNotEchoedByTheTerminal) {
  PseudoTerminal pty;
  if (!pty.Usable())
    GTEST_SKIP() << "no pseudo-terminal available";
  tcflag_t modes = pty.LocalModes();
  ASSERT_TRUE(modes & ICANON);
  ASSERT_TRUE(modes & ECHO);
  CapturedOutput output;
  Console console(pty.Terminal(), output.File());
  std::thread typist([&pty] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // while the console waits
    EXPECT_TRUE(pty.Type("y"));
  });
  EXPECT_EQ(console.ReadKeyEcho(), 'y');
  typist.join();
  EXPECT_EQ(pty.LocalModes(), modes);
  EXPECT_EQ(pty.Echoed(50), "");
  EXPECT_EQ(output.Text(), "y");

  EXPECT_TRUE(pty.Type("n"));  // typed before the console looks: still one key, no Enter
  EXPECT_TRUE(console.KeyAvailable());
  EXPECT_EQ(pty.LocalModes(), modes);
  EXPECT_EQ(console.ReadKeyEcho(), 'n');
}

// A child process that waits for one key on the pseudo-terminal, in its
// own process group so that a stop signal stops it.
class WaitingChild {
 public:
  explicit WaitingChild(PseudoTerminal& pty) : pty_(pty) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      InstallSignalCleanup();
      FILE* echo = fopen("/dev/null", "w");
      Console console(pty.Terminal(), echo ? echo : stdout);
      _exit(console.ReadKeyEcho() == 'y' ? 0 : 1);
    }
  }
  ~WaitingChild() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t Pid() const { return pid_; }
  // Whether the terminal reaches `inKeyMode` (no line editing) within a second.
  bool Awaits(bool inKeyMode) {
    for (int i = 0; i < 500; ++i) {
      if (((pty_.LocalModes() & ICANON) == 0) == inKeyMode)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // The status of the child's next stop or end; a child that neither
  // stops nor ends within five seconds is killed.
  int Next() {
    int status = 0;
    for (int i = 0; i < 2500; ++i) {
      if (waitpid(pid_, &status, WUNTRACED | WNOHANG) == pid_) {
        ended_ = !WIFSTOPPED(status);
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    ended_ = true;
    return status;
  }

 private:
  PseudoTerminal& pty_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Every signal that ends the program, not only those of the keyboard.
TEST(ConsoleTest, TheTerminalModeIsRestoredWhenASignalEndsTheWait) {
  PseudoTerminal pty;
  if (!pty.Usable())
    GTEST_SKIP() << "no pseudo-terminal available";
  tcflag_t modes = pty.LocalModes();
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, int(SIGRTMIN)}) {
    SCOPED_TRACE(strsignal(signalNumber));
    WaitingChild child(pty);
    EXPECT_TRUE(child.Awaits(true));
    kill(child.Pid(), signalNumber);
    int status = child.Next();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    EXPECT_EQ(pty.LocalModes(), modes);
  }
}

// Ctrl-Z at a prompt gives the shell its terminal back as the user set
// it; the prompt, continued, waits in key mode again. The same after a
// stop that cannot be caught, once the process continues.
TEST(ConsoleTest, TheTerminalModeIsRestoredForAStopAndTheKeyModeResumedAfterIt) {
  PseudoTerminal pty;
  if (!pty.Usable())
    GTEST_SKIP() << "no pseudo-terminal available";
  tcflag_t modes = pty.LocalModes();
  WaitingChild child(pty);
  ASSERT_TRUE(child.Awaits(true));
  kill(child.Pid(), SIGTSTP);
  int status = child.Next();
  ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << status;
  EXPECT_EQ(pty.LocalModes(), modes);
  kill(child.Pid(), SIGCONT);
  EXPECT_TRUE(child.Awaits(true));

  // Stopped by SIGSTOP, while a shell puts its own mode on the terminal.
  kill(child.Pid(), SIGSTOP);
  status = child.Next();
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  termios shellMode{};
  tcgetattr(pty.Terminal(), &shellMode);
  shellMode.c_lflag |= ICANON | ECHO;
  tcsetattr(pty.Terminal(), TCSANOW, &shellMode);
  kill(child.Pid(), SIGCONT);
  EXPECT_TRUE(child.Awaits(true));

  EXPECT_TRUE(pty.Type("y"));
  status = child.Next();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(pty.LocalModes(), modes);
}

}  // namespace
}  // namespace tremvale
