/*
 * Writes text to a C stream and takes keys one byte at a time from a descriptor. Both key calls
 * flush the output first, then go through Fetch, which leaves its byte in pending_ until
 * ReadKeyEcho takes it. The end of input and the first output error are remembered for later
 * calls.
 */
#include "platform/posix/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/posix/signal_cleanup.h"
#include "platform/posix/terminal_mode.h"

namespace tremvale {

Console::Console(int input, FILE* output)
    : input_(input), output_(output), terminal_(isatty(input) != 0) {}

void Console::Write(std::string_view text) {
  if (fwrite(text.data(), 1, text.size(), output_) != text.size())
    NoteOutputFailure();
}

bool Console::Flush(int& error) {
  FlushOutput();
  error = outputError_;
  return outputError_ == 0;
}

void Console::FlushOutput() {
  if (fflush(output_) != 0)
    NoteOutputFailure();
}

// A stream's error stays set, so the first failure is the one reported.
void Console::NoteOutputFailure() {
  // Zero means no failure here, so EIO stands in when errno is unset.
  if (outputError_ == 0)
    outputError_ = errno != 0 ? errno : EIO;
}

bool Console::KeyAvailable() {
  FlushOutput();
  return Fetch(kKeyWaitMilliseconds) != Next::NOTHING;
}

int Console::ReadKeyEcho() {
  FlushOutput();
  if (Fetch(-1) != Next::KEY)
    return END_OF_INPUT;
  int key = pending_;
  pending_ = -1;
  if (fputc(key, output_) == EOF)
    NoteOutputFailure();
  FlushOutput();
  return key;
}

Console::Next Console::Fetch(int timeoutMilliseconds) {
  if (pending_ >= 0)
    return Next::KEY;
  if (ended_)
    return Next::END;
  // Lives until Fetch returns, so its destructor restores the terminal on each way out.
  std::optional<TerminalKeyMode> keyMode;
  if (terminal_) {
    CatchEndingSignals();  // a signal during the wait puts the terminal back
    keyMode.emplace(input_);
  }
  for (;;) {
    if (!WaitForInput(timeoutMilliseconds))
      return Next::NOTHING;
    unsigned char byte;
    ssize_t count = read(input_, &byte, 1);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
      continue;
    // Zero is the end of input; other read errors are treated alike, and no later call reads
    // again.
    if (count <= 0) {
      ended_ = true;
      return Next::END;
    }
    // Dropping a line end starts the wait over with the full timeout.
    if (!terminal_ && (byte == '\r' || byte == '\n'))
      continue;
    pending_ = byte;
    return Next::KEY;
  }
}

bool Console::WaitForInput(int timeoutMilliseconds) {
  pollfd waiting = {input_, POLLIN, 0};
  for (;;) {
    int ready = poll(&waiting, 1, timeoutMilliseconds);
    if (ready > 0)
      return true;
    // Any error but an interruption is left for the read to report.
    if (ready < 0 && errno != EINTR)
      return true;
    // A timed wait also ends here when a signal interrupts it; only an unlimited one polls again.
    if (timeoutMilliseconds >= 0)
      return false;
  }
}

}  // namespace tremvale
