/*
 * Checks how WindowsConsole reads keys from redirected input, a pipe or a file, and what it
 * echoes. Each test hands it an input handle and the stream of an Output, then compares the keys
 * read and the text echoed.
 */
#include "platform/windows_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/host_test_directory.h"
#include "platform/windows_host_path.h"

namespace tremvale {
namespace {

// The console's output, kept in a temporary file to be read back.
class Output {
 public:
  Output() : file_(tmpfile()) {}
  ~Output() { fclose(file_); }
  FILE* File() const { return file_; }
  // The flush and rewind are needed to go from writing to reading on one stream.
  std::string Text() const {
    fflush(file_);
    rewind(file_);
    std::string text;
    // `c` is an int so that the byte 0xFF is not mistaken for EOF.
    for (int c; (c = fgetc(file_)) != EOF;)
      text += char(c);
    return text;
  }

 private:
  FILE* file_;
};

class WindowsConsolePipeTest : public testing::Test {
 protected:
  // EXPECT is used because googletest's ASSERT macros cannot stand in a constructor.
  WindowsConsolePipeTest() { EXPECT_TRUE(CreatePipe(&reader_, &writer_, nullptr, 0)); }
  ~WindowsConsolePipeTest() override {
    CloseWriter();
    CloseHandle(reader_);
  }
  void Send(std::string_view bytes) {
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer_, bytes.data(), DWORD(bytes.size()), &written, nullptr));
  }
  // Closing the only write end lets the reader meet the end of the pipe once the bytes sent are
  // used up. Clearing the handle keeps the destructor from closing it twice.
  void CloseWriter() {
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
  // Six bytes but two keys: the line ends before "f" and "R" are neither returned nor echoed.
  Send("\r\nf\r\nR");
  EXPECT_TRUE(console.KeyAvailable());
  EXPECT_TRUE(console.KeyAvailable()) << "the key stays unread";
  EXPECT_EQ(console.ReadKeyEcho(), 'f');
  EXPECT_EQ(console.ReadKeyEcho(), 'R');
  EXPECT_EQ(output.Text(), "fR");
}

TEST_F(WindowsConsolePipeTest, TheEndOfThePipeIsReportedAndWaitsNoMore) {
  WindowsConsole console(reader_, output.File());
  Send("\xE4\n");
  CloseWriter();
  // The byte comes back as 228, not as the -28 a signed char would give.
  EXPECT_EQ(console.ReadKeyEcho(), 0xE4);
  EXPECT_TRUE(console.KeyAvailable()) << "the end of the input is something to read";
  EXPECT_EQ(console.ReadKeyEcho(), WindowsConsole::END_OF_INPUT);
  // Asked again, since the end must be reported each time and not just once.
  EXPECT_EQ(console.ReadKeyEcho(), WindowsConsole::END_OF_INPUT);
  EXPECT_EQ(output.Text(), "\xE4");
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
    EXPECT_TRUE(console.KeyAvailable());
    EXPECT_EQ(console.ReadKeyEcho(), 'b');
    EXPECT_EQ(console.ReadKeyEcho(), WindowsConsole::END_OF_INPUT);
  }
  CloseHandle(file);
  // A null handle stands for a process without any input; it adds nothing to the "ab" echoed
  // before.
  WindowsConsole closed(nullptr, output.File());
  EXPECT_TRUE(closed.KeyAvailable());
  EXPECT_EQ(closed.ReadKeyEcho(), WindowsConsole::END_OF_INPUT);
  EXPECT_EQ(output.Text(), "ab");
}

}  // namespace
}  // namespace tremvale
