#ifndef TREMVALE_PLATFORM_WINDOWS_CONSOLE_H_
#define TREMVALE_PLATFORM_WINDOWS_CONSOLE_H_

#include <windows.h>

#include <cstdio>
#include <string_view>

namespace tremvale {

// The console of a Windows process: text to a C stream, keys from an
// input handle. From a console a key is one keystroke, read in raw mode
// (no line input, no echo; the mode is restored after each wait and when
// the process is ended from outside); from a pipe or a file it is one
// byte, line ends (CR, LF) passed over. Waiting never spins the processor.
class WindowsConsole {
 public:
  WindowsConsole(HANDLE input, FILE* output);

  void Write(std::string_view text);
  // Writes out what is buffered. False when any write of the run failed
  // (the stream keeps its error once set).
  bool Flush();

  // True when a key, or the end of the input, waits. Waits a moment for
  // one; a key found stays unread for ReadKeyEcho.
  bool KeyAvailable();

  // Waits for a key, writes it to the output and returns it (0 to 255);
  // END_OF_INPUT once no more input can be read.
  int ReadKeyEcho();
  static constexpr int END_OF_INPUT = -1;

  static constexpr DWORD kKeyWaitMilliseconds = 50;

  // What the input is: a console, a pipe, or anything else (a file, NUL).
  enum class Kind { CONSOLE, PIPE, OTHER };

 private:
  enum class Next { KEY, NOTHING, END };

  // Fetches what is waiting within `timeout` milliseconds (INFINITE: as
  // long as it takes) into pending_.
  Next Fetch(DWORD timeout);
  Next FetchKeystroke(DWORD timeout);
  Next FetchByte(DWORD timeout);
  // Waits for bytes in the pipe; false when `timeout` ran out first. True
  // also when the pipe has ended, which the read then reports.
  bool WaitForPipe(DWORD timeout);

  HANDLE input_;
  FILE* output_;
  Kind kind_;
  int pending_ = -1;    // a key read by KeyAvailable, not yet handed out
  bool ended_ = false;  // the input reached its end or failed
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_CONSOLE_H_
