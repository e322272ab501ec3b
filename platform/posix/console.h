#ifndef TREMVALE_PLATFORM_POSIX_CONSOLE_H_
#define TREMVALE_PLATFORM_POSIX_CONSOLE_H_

#include <cstdio>
#include <string_view>

namespace tremvale {

// The console of a host process: text to a C stream, keys from an input
// descriptor. From a terminal a key is one keystroke, without Enter and
// without the terminal's echo; from a pipe or a file it is one byte, line
// ends (CR, LF) passed over. Waiting for input never spins the processor.
class Console {
 public:
  Console(int input, FILE* output);

  void Write(std::string_view text);

  // Sends what is buffered to the output. True when every write so far
  // reached it; otherwise the host's error number of the first failure
  // is in `error`.
  bool Flush(int& error);

  // True when a key, or the end of the input, waits. Waits a moment for
  // one; a key found stays unread for ReadKeyEcho.
  bool KeyAvailable();

  // Waits for a key, writes it to the output and returns it (0 to 255);
  // END_OF_INPUT once no more input can be read.
  int ReadKeyEcho();
  static constexpr int END_OF_INPUT = -1;

  // How long KeyAvailable waits, in milliseconds.
  static constexpr int kKeyWaitMilliseconds = 50;

 private:
  enum class Next { KEY, NOTHING, END };

  // Reads what is waiting within `timeout` milliseconds (-1: as long as it
  // takes) into pending_, passing over line ends unless from a terminal.
  Next Fetch(int timeoutMilliseconds);
  // Waits for input to arrive; false when `timeout` ran out first.
  bool WaitForInput(int timeoutMilliseconds);
  // Flushes the output, keeping the first failure's error number.
  void FlushOutput();
  void NoteOutputFailure();

  int input_;
  FILE* output_;
  bool terminal_;
  int pending_ = -1;      // a key read by KeyAvailable, not yet handed out
  bool ended_ = false;    // the input reached its end or failed
  int outputError_ = 0;   // the host error of the first failed write
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_CONSOLE_H_
