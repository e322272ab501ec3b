/*
 * Checks a host file stream's position, its end and error flags, its results after Close and what
 * Open refuses.
 */
#include "platform/host_file_stream.h"

#include <gtest/gtest.h>

#include "platform/host_test_directory.h"

namespace tremvale {
namespace {

TEST(HostFileStreamTest, KeepsAPositionAndTheFlagsOfACStream) {
  HostTestDirectory tree;
  tree.WriteFile("data.bin", "0123456789");
  std::unique_ptr<HostFileStream> stream = HostFileStream::Open(tree.PathOf("data.bin"), "r+b");
  ASSERT_TRUE(stream);
  char buffer[8] = {};
  EXPECT_TRUE(stream->Skip(3));
  EXPECT_EQ(stream->Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "3456");
  // Skipping 3 and reading 4 left the position at 7, so just "789" remains of the 8 asked for.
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
  // The seek to 20 was followed by no write, so the length is still 10.
  EXPECT_EQ(tree.ReadFile("data.bin"), "0ab3456789");
}

TEST(HostFileStreamTest, AFailedWriteShowsAsAnErrorAndInClose) {
  std::unique_ptr<HostFileStream> full = HostFileStream::Open("/dev/full", "wb");
  if (!full)
    GTEST_SKIP() << "no /dev/full on this host";
  // Writes to /dev/full fail for lack of space, and 65536 bytes are more than a usual stream
  // buffer can hold back until Close.
  std::string block(1 << 16, 'x');
  full->Write(block.data(), block.size());
  EXPECT_TRUE(full->HasError());
  EXPECT_NE(full->Close(), 0);
}

TEST(HostFileStreamTest, OnlyFilesOpen) {
  HostTestDirectory tree;
  EXPECT_FALSE(HostFileStream::Open(tree.Path(), "rb"));
  EXPECT_FALSE(HostFileStream::Open(tree.PathOf("missing"), "rb"));
}

}  // namespace
}  // namespace tremvale
