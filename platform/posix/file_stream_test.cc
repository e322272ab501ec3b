#include "platform/posix/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

TEST(FileStreamTest, KeepsAPositionAndTheFlagsOfACStream) {
  HostTestDirectory tree;
  tree.WriteFile("data.bin", "0123456789");
  std::unique_ptr<FileStream> stream = FileStream::Open(tree.PathOf("data.bin"), "r+b");
  ASSERT_TRUE(stream);
  char buffer[8] = {};
  EXPECT_TRUE(stream->Skip(3));
  EXPECT_EQ(stream->Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "3456");
  EXPECT_EQ(stream->Read(buffer, 8), 3u);  // the end of the file
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_FALSE(stream->HasError());
  EXPECT_TRUE(stream->Seek(1));
  EXPECT_FALSE(stream->AtEnd());
  EXPECT_EQ(stream->Write("ab", 2), 2u);
  EXPECT_TRUE(stream->Seek(20));  // past the end is no failure
  EXPECT_EQ(stream->Close(), 0);
  EXPECT_NE(stream->Close(), 0);
  EXPECT_EQ(stream->Read(buffer, 1), 0u);
  EXPECT_EQ(tree.ReadFile("data.bin"), "0ab3456789");
}

TEST(FileStreamTest, AFailedWriteShowsAsAnErrorAndInClose) {
  std::unique_ptr<FileStream> full = FileStream::Open("/dev/full", "wb");
  if (!full)
    GTEST_SKIP() << "no /dev/full on this host";
  std::string block(1 << 16, 'x');
  full->Write(block.data(), block.size());
  EXPECT_TRUE(full->HasError());
  EXPECT_NE(full->Close(), 0);
}

// A file open for reading lends its descriptor until the stream is used,
// and then never again: the stream's position is no longer the file's.
TEST(FileStreamTest, AFileOpenForReadingLendsItsDescriptorOnlyUntilItIsRead) {
  HostTestDirectory tree;
  tree.WriteFile("data.bin", "0123456789");
  std::unique_ptr<FileStream> unread = FileStream::Open(tree.PathOf("data.bin"), "rb");
  ASSERT_TRUE(unread);
  EXPECT_GE(unread->UntouchedDescriptor(), 0);
  EXPECT_FALSE(unread->HasError());
  EXPECT_FALSE(unread->AtEnd());
  EXPECT_FALSE(unread->ChangedSinceOpen());
  EXPECT_EQ(unread->Close(), 0);
  EXPECT_NE(unread->Close(), 0);
  EXPECT_EQ(unread->UntouchedDescriptor(), -1);
  EXPECT_TRUE(unread->HasError());

  // Opened so as never to wait, it waits again once read as a stream.
  std::unique_ptr<FileStream> read = FileStream::Open(tree.PathOf("data.bin"), "rb");
  ASSERT_TRUE(read);
  int descriptor = read->UntouchedDescriptor();
  ASSERT_GE(descriptor, 0);
  EXPECT_NE(fcntl(descriptor, F_GETFL) & O_NONBLOCK, 0);
  char buffer[4] = {};
  EXPECT_EQ(read->Read(buffer, 3), 3u);
  EXPECT_EQ(fcntl(descriptor, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(std::string(buffer, 3), "012");
  EXPECT_EQ(read->UntouchedDescriptor(), -1);
  EXPECT_TRUE(read->Seek(9));
  EXPECT_EQ(read->Read(buffer, 4), 1u);
  EXPECT_EQ(buffer[0], '9');
  EXPECT_FALSE(read->ChangedSinceOpen());
  EXPECT_EQ(read->Close(), 0);
}

TEST(FileStreamTest, OnlyFilesOpen) {
  HostTestDirectory tree;
  EXPECT_FALSE(FileStream::Open(tree.Path(), "rb"));
  EXPECT_FALSE(FileStream::Open(tree.PathOf("missing"), "rb"));
}

// A file swapped for a FIFO or a device after it was found must neither
// hang the run nor feed it without end.
TEST(FileStreamTest, OnlyRegularFilesOpenForReadingAndTheOpenNeverWaits) {
  HostTestDirectory tree;
  tree.WriteFile("real.c", "bytes");
  ASSERT_EQ(symlink(tree.PathOf("real.c").c_str(), tree.PathOf("link.c").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", tree.PathOf("zero.c").c_str()), 0);
  ASSERT_EQ(mkfifo(tree.PathOf("fifo.c").c_str(), 0600), 0);
  EXPECT_FALSE(FileStream::Open(tree.PathOf("zero.c"), "rb"));
  EXPECT_FALSE(FileStream::Open("/dev/null", "rb"));
  // With a writer present a FIFO opens at once, and is still no file.
  int writer = open(tree.PathOf("fifo.c").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  EXPECT_FALSE(FileStream::Open(tree.PathOf("fifo.c"), "rb"));
  close(writer);
  // Without one, an ordinary open would wait for ever.
  EXPECT_FALSE(FileStream::Open(tree.PathOf("fifo.c"), "rb"));

  std::unique_ptr<FileStream> linked = FileStream::Open(tree.PathOf("link.c"), "rb");
  ASSERT_TRUE(linked);
  char buffer[8] = {};
  EXPECT_EQ(linked->Read(buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "bytes");
}

}  // namespace
}  // namespace tremvale
