/*
 * Checks the memory stream's end-of-file flag, moves, gap filling and closed state. Each test
 * builds its own stream over a short text, and two helpers turn text into bytes and back so that
 * expectations can be written as strings.
 */
#include "platform/dos/memory_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace tremvale {
namespace {

MemoryStream::Bytes BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string TextOf(const MemoryStream::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(MemoryStreamTest, ReadsInOrderAndFlagsTheEndOnAShortRead) {
  MemoryStream stream(BytesOf("ABCDEF"));
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "ABCD");
  EXPECT_FALSE(stream.AtEnd());
  // Only two of the four bytes asked for remain, and that shortfall sets the flag.
  EXPECT_EQ(stream.Read(buffer, 4), 2u);
  EXPECT_EQ(std::string(buffer, 2), "EF");
  EXPECT_TRUE(stream.AtEnd());
  EXPECT_FALSE(stream.HasError());
  EXPECT_EQ(stream.Position(), 6u);
}

TEST(MemoryStreamTest, ReadingExactlyToTheEndDoesNotFlagIt) {
  MemoryStream stream(BytesOf("AB"));
  char buffer[2];
  EXPECT_EQ(stream.Read(buffer, 2), 2u);
  EXPECT_FALSE(stream.AtEnd());
  // Asking for nothing is not a short read, so the flag stays clear even at the end.
  EXPECT_EQ(stream.Read(buffer, 0), 0u);
  EXPECT_FALSE(stream.AtEnd());
  EXPECT_EQ(stream.Read(buffer, 1), 0u);
  EXPECT_TRUE(stream.AtEnd());
}

TEST(MemoryStreamTest, SeekPastTheEndSucceedsAndTheNextReadMeetsTheEnd) {
  MemoryStream stream(BytesOf("ABC"));
  char buffer[1];
  EXPECT_TRUE(stream.Seek(10));
  EXPECT_EQ(stream.Read(buffer, 1), 0u);
  EXPECT_TRUE(stream.AtEnd());
  EXPECT_TRUE(stream.Seek(1));  // a move clears the end-of-file flag
  EXPECT_FALSE(stream.AtEnd());
  EXPECT_EQ(stream.Read(buffer, 1), 1u);
  EXPECT_EQ(buffer[0], 'B');
}

TEST(MemoryStreamTest, SkipMovesForwardFromThePosition) {
  MemoryStream stream(BytesOf("ABCDEF"));
  char buffer[1];
  EXPECT_TRUE(stream.Seek(1));
  EXPECT_TRUE(stream.Skip(3));
  // 1 + 3 = 4 is the index of E; reading it moves the position to 5.
  EXPECT_EQ(stream.Read(buffer, 1), 1u);
  EXPECT_EQ(buffer[0], 'E');
  // The refused move must leave the position alone, as the next check shows.
  EXPECT_FALSE(stream.Skip(UINT64_MAX));  // would wrap around
  EXPECT_EQ(stream.Position(), 5u);
}

TEST(MemoryStreamTest, WritingPastTheEndExtendsWithZeros) {
  // The test keeps its own pointer to the bytes, to see what the stream writes into them.
  auto bytes = std::make_shared<MemoryStream::Bytes>(BytesOf("AB"));
  MemoryStream stream(bytes);
  EXPECT_TRUE(stream.Seek(4));
  EXPECT_EQ(stream.Write("XY", 2), 2u);
  // The length 6 is given because a string made from the bare literal would stop at the first
  // zero.
  EXPECT_EQ(TextOf(*bytes), std::string("AB\0\0XY", 6));
  EXPECT_TRUE(stream.Seek(1));
  EXPECT_EQ(stream.Write("Q", 1), 1u);  // overwrites in place
  EXPECT_EQ(TextOf(*bytes), std::string("AQ\0\0XY", 6));
  EXPECT_EQ(stream.Close(), DOS_OK);
}

TEST(MemoryStreamTest, CloseSucceedsOnceAndThenEverythingFails) {
  MemoryStream stream(BytesOf("AB"));
  char buffer[1];
  EXPECT_EQ(stream.Close(), DOS_OK);
  EXPECT_TRUE(stream.IsClosed());
  EXPECT_NE(stream.Close(), DOS_OK);
  EXPECT_EQ(stream.Read(buffer, 1), 0u);
  EXPECT_EQ(stream.Write("A", 1), 0u);
  EXPECT_FALSE(stream.Seek(0));
  EXPECT_FALSE(stream.Skip(1));
}

}  // namespace
}  // namespace tremvale
