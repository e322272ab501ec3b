/*
 * Reads keys one at a time from a console, a pipe or a file, and writes text to a C stream.
 * KeyAvailable and ReadKeyEcho both go through Fetch, which picks the keystroke or the byte reader
 * by the kind of input found at construction. A fetched key rests in pending_ until ReadKeyEcho
 * takes it, and ended_ makes the end of the input final.
 */
#include "platform/windows/console.h"

#include "platform/windows/shutdown.h"

namespace tremvale {

namespace {

// The console's input in raw mode for as long as it lives: keys arrive
// one by one, unechoed; Ctrl+C still reaches the control handler.
class ConsoleKeyMode {
 public:
  explicit ConsoleKeyMode(HANDLE input) : input_(input) {
    if (!GetConsoleMode(input_, &saved_))
      return;
    active_ = true;
    // Recorded before the mode changes, so that raw mode is not set while the old mode is still
    // unrecorded.
    RememberConsoleMode(input_, saved_);
    SetConsoleMode(input_, (saved_ & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT);
  }
  ~ConsoleKeyMode() {
    if (!active_)
      return;
    SetConsoleMode(input_, saved_);
    ForgetConsoleMode();
  }
  ConsoleKeyMode(const ConsoleKeyMode&) = delete;
  ConsoleKeyMode& operator=(const ConsoleKeyMode&) = delete;

 private:
  HANDLE input_;
  DWORD saved_ = 0;
  bool active_ = false;
};

// The byte that a keystroke's character is in the console's code page;
// -1 for a key without one (a shift key, an arrow) or one that the code
// page lacks.
int KeystrokeByte(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
    return -1;
  wchar_t character = record.Event.KeyEvent.uChar.UnicodeChar;
  if (character == 0)
    return -1;
  if (character < 0x80)
    return int(character);
  char bytes[8];
  BOOL lossy = FALSE;
  int count = WideCharToMultiByte(GetConsoleCP(), 0, &character, 1, bytes, sizeof bytes, nullptr, &lossy);
  // A key must fit one byte: a character that takes two or has only a substitute gives -1. The
  // cast keeps 0xE4 at 228; a negative value would pass for no key.
  return count == 1 && !lossy ? static_cast<unsigned char>(bytes[0]) : -1;
}

DWORD Remaining(ULONGLONG deadline) {
  ULONGLONG now = GetTickCount64();
  // Compared first because the unsigned difference would wrap: a deadline of 100 at time 103 gives
  // 0.
  return now >= deadline ? 0 : DWORD(deadline - now);
}

WindowsConsole::Kind KindOf(HANDLE input) {
  DWORD mode;
  if (input == nullptr || input == INVALID_HANDLE_VALUE)
    return WindowsConsole::Kind::OTHER;
  // The file type alone does not tell: NUL is a character device too, but it has no console mode.
  if (GetFileType(input) == FILE_TYPE_CHAR && GetConsoleMode(input, &mode))
    return WindowsConsole::Kind::CONSOLE;
  if (GetFileType(input) == FILE_TYPE_PIPE)
    return WindowsConsole::Kind::PIPE;
  return WindowsConsole::Kind::OTHER;
}

}  // namespace

WindowsConsole::WindowsConsole(HANDLE input, FILE* output)
    : input_(input), output_(output), kind_(KindOf(input)) {
  if (input_ == nullptr || input_ == INVALID_HANDLE_VALUE)
    ended_ = true;
}

void WindowsConsole::Write(std::string_view text) { fwrite(text.data(), 1, text.size(), output_); }

bool WindowsConsole::Flush() { return fflush(output_) == 0 && !ferror(output_); }

bool WindowsConsole::KeyAvailable() {
  fflush(output_);
  return Fetch(kKeyWaitMilliseconds) != Next::NOTHING;
}

int WindowsConsole::ReadKeyEcho() {
  fflush(output_);
  // An unlimited wait cannot end in NOTHING, so anything but KEY is the end of the input.
  if (Fetch(INFINITE) != Next::KEY)
    return END_OF_INPUT;
  int key = pending_;
  pending_ = -1;
  fputc(key, output_);
  fflush(output_);
  return key;
}

WindowsConsole::Next WindowsConsole::Fetch(DWORD timeout) {
  // A key already held is reported without reading, so repeated KeyAvailable calls cannot
  // overwrite it.
  if (pending_ >= 0)
    return Next::KEY;
  if (ended_)
    return Next::END;
  return kind_ == Kind::CONSOLE ? FetchKeystroke(timeout) : FetchByte(timeout);
}

WindowsConsole::Next WindowsConsole::FetchKeystroke(DWORD timeout) {
  ConsoleKeyMode keyMode(input_);
  // Set once for the whole loop, so that ignored events do not lengthen the wait: a mouse event
  // after 30 of 50 ms leaves 20 for the next.
  ULONGLONG deadline = timeout == INFINITE ? 0 : GetTickCount64() + timeout;
  for (;;) {
    DWORD wait = timeout == INFINITE ? INFINITE : Remaining(deadline);
    DWORD waited = WaitForSingleObject(input_, wait);
    if (waited == WAIT_TIMEOUT)
      return Next::NOTHING;
    INPUT_RECORD record;
    DWORD count = 0;
    if (waited != WAIT_OBJECT_0 || !ReadConsoleInputW(input_, &record, 1, &count)) {
      ended_ = true;
      return Next::END;
    }
    // Mouse, focus and size events, and key releases, are passed over.
    int key = count == 1 ? KeystrokeByte(record) : -1;
    if (key >= 0) {
      pending_ = key;
      return Next::KEY;
    }
  }
}

WindowsConsole::Next WindowsConsole::FetchByte(DWORD timeout) {
  ULONGLONG deadline = timeout == INFINITE ? 0 : GetTickCount64() + timeout;
  for (;;) {
    // Only a pipe with a time limit is polled; otherwise ReadFile itself does the waiting.
    if (kind_ == Kind::PIPE && timeout != INFINITE && !WaitForPipe(Remaining(deadline)))
      return Next::NOTHING;
    unsigned char byte;
    DWORD count = 0;
    if (!ReadFile(input_, &byte, 1, &count, nullptr) || count == 0) {
      ended_ = true;
      return Next::END;
    }
    if (byte == '\r' || byte == '\n')
      continue;
    pending_ = byte;
    return Next::KEY;
  }
}

bool WindowsConsole::WaitForPipe(DWORD timeout) {
  // A pipe cannot be waited on: it is looked at in short steps, which
  // sleep in between.
  constexpr DWORD kStep = 5;
  ULONGLONG deadline = GetTickCount64() + timeout;
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) || available > 0)
      return true;
    // Checked after the peek, so a timeout of 0 still looks at the pipe once.
    DWORD left = Remaining(deadline);
    if (left == 0)
      return false;
    Sleep(left < kStep ? left : kStep);
  }
}

}  // namespace tremvale
