/*
 * Runs WindowsConsole on real inputs: an anonymous pipe, a console's input buffer, a file on disk
 * and a null handle. The fixtures create the input and put bytes or key records into it; the tests
 * then compare the keys that come back. Echoed keys go to a temporary file, whose text shows
 * exactly what was written.
 */
#include "platform/windows/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/host_test_directory.h"
#include "platform/windows/host_path.h"

namespace tremvale {
namespace {

// The console's output, kept in a temporary file to be read back.
class Output {
 public:
  // tmpfile opens its stream in binary mode, so an echoed '\r' is read back unchanged.
  Output() : file_(tmpfile()) {}
  ~Output() { fclose(file_); }
  FILE* File() const { return file_; }
  std::string Text() const {
    // A stream that was written to must be flushed or repositioned before it is read.
    fflush(file_);
    rewind(file_);
    std::string text;
    // `c` is an int so that a byte of 0xFF is not taken for EOF.
    for (int c; (c = fgetc(file_)) != EOF;)
      text += char(c);
    return text;
  }

 private:
  FILE* file_;
};

class WindowsConsolePipeTest : public testing::Test {
 protected:
  WindowsConsolePipeTest() { EXPECT_TRUE(CreatePipe(&reader_, &writer_, nullptr, 0)); }
  ~WindowsConsolePipeTest() override {
    CloseWriter();
    CloseHandle(reader_);
  }
  void Send(std::string_view bytes) {
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer_, bytes.data(), DWORD(bytes.size()), &written, nullptr));
  }
  void CloseWriter() {
    // Null marks the writer as closed, so the destructor does not close it again after a test has
    // done so.
    if (writer_ != nullptr)
      CloseHandle(writer_);
    writer_ = nullptr;
  }

  HANDLE reader_ = nullptr;
  HANDLE writer_ = nullptr;
  Output output;
};

TEST_F(WindowsConsolePipeTest, KeysFromAPipeAreBytesWithLineEndsPassedOverAndEchoed) {
  WindowsConsole console(reader_, output.File());
  EXPECT_FALSE(console.KeyAvailable()) << "nothing sent yet";
  // The first CR LF is dropped on the way to 'f', the second only when ReadKeyEcho goes on to 'R'.
  Send("\r\nf\r\nR");
  EXPECT_TRUE(console.KeyAvailable());
  EXPECT_TRUE(console.KeyAvailable()) << "the key stays unread";
  EXPECT_EQ(console.ReadKeyEcho(), 'f');
  EXPECT_EQ(console.ReadKeyEcho(), 'R');
  EXPECT_EQ(output.Text(), "fR");
}

TEST_F(WindowsConsolePipeTest, TheEndOfThePipeIsReportedAndWaitsNoMore) {
  WindowsConsole console(reader_, output.File());
  // A byte above 127 must come back as 228, not as a negative number. The '\n' stays in the pipe
  // and is passed over before the end is found.
  Send("\xE4\n");
  // Closing the only write end makes the read fail once the pipe is empty; with it open, the
  // second ReadKeyEcho would wait forever.
  CloseWriter();
  EXPECT_EQ(console.ReadKeyEcho(), 0xE4);
  EXPECT_TRUE(console.KeyAvailable()) << "the end of the input is something to read";
  EXPECT_EQ(console.ReadKeyEcho(), WindowsConsole::END_OF_INPUT);
  EXPECT_EQ(console.ReadKeyEcho(), WindowsConsole::END_OF_INPUT);
  EXPECT_EQ(output.Text(), "\xE4");
}

// A console of the test's own, with keystrokes put into its input.
class WindowsConsoleKeystrokeTest : public testing::Test {
 protected:
  void SetUp() override {
    DWORD mode;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) && !AllocConsole())
      GTEST_SKIP() << "no console can be made here";
    // CONIN$ names the console's input even when standard input is redirected. Write access is
    // needed to put records into it.
    input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    if (input_ == INVALID_HANDLE_VALUE || !GetConsoleMode(input_, &mode))
      GTEST_SKIP() << "the console's input cannot be opened";
    // Events left from before would otherwise be read as the test's own keys.
    FlushConsoleInputBuffer(input_);
  }
  void TearDown() override {
    // TearDown also runs after SetUp has skipped, when the handle may never have been opened.
    if (input_ != INVALID_HANDLE_VALUE)
      CloseHandle(input_);
  }

  static INPUT_RECORD Key(wchar_t character, bool down) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    return record;
  }
  void Put(std::vector<INPUT_RECORD> records) {
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input_, records.data(), DWORD(records.size()), &written));
    ASSERT_EQ(written, records.size());
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
  Output output;
};

TEST_F(WindowsConsoleKeystrokeTest, AKeystrokeIsOneKeyWithoutEnterAndTheModeIsRestoredAfterTheWait) {
  DWORD before = 0;
  ASSERT_TRUE(GetConsoleMode(input_, &before));
  WindowsConsole console(input_, output.File());
  EXPECT_FALSE(console.KeyAvailable());
  INPUT_RECORD mouse{};
  mouse.EventType = MOUSE_EVENT;
  INPUT_RECORD shift = Key(0, true);  // a key without a character
  // The mouse and shift records must be passed over to reach 'r', and the release of 'r' to reach
  // Enter.
  Put({mouse, shift, Key(L'r', true), Key(L'r', false), Key(L'\r', true)});
  EXPECT_TRUE(console.KeyAvailable());
  EXPECT_EQ(console.ReadKeyEcho(), 'r');
  EXPECT_EQ(console.ReadKeyEcho(), '\r') << "Enter is a key of its own on a console";
  EXPECT_EQ(output.Text(), "r\r");
  DWORD after = 0;
  ASSERT_TRUE(GetConsoleMode(input_, &after));
  // The console object is still alive here, so the mode was put back by the end of each wait, not
  // by its destruction.
  EXPECT_EQ(after, before);
}

TEST(WindowsConsoleTest, KeysFromAFileAreItsBytesAndNoInputAtAllIsTheEnd) {
  HostTestDirectory tree;
  tree.WriteFile("KEYS.TXT", "a\r\nb");
  HANDLE file = CreateFileW(ApiPath(tree.PathOf("KEYS.TXT")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  Output output;
  {
    WindowsConsole console(file, output.File());
    EXPECT_EQ(console.ReadKeyEcho(), 'a');
    // This call passes over CR LF and holds 'b', which the next ReadKeyEcho returns without
    // another read.
    EXPECT_TRUE(console.KeyAvailable());
    EXPECT_EQ(console.ReadKeyEcho(), 'b');
    EXPECT_EQ(console.ReadKeyEcho(), WindowsConsole::END_OF_INPUT);
  }
  // WindowsConsole does not close the handle it is given; that stays with the caller.
  CloseHandle(file);
  // With a null handle the input counts as ended from construction, so neither call below waits.
  WindowsConsole closed(nullptr, output.File());
  EXPECT_TRUE(closed.KeyAvailable());
  EXPECT_EQ(closed.ReadKeyEcho(), WindowsConsole::END_OF_INPUT);
  EXPECT_EQ(output.Text(), "ab");
}

}  // namespace
}  // namespace tremvale
