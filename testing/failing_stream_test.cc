/*
 * Checks that each failure shows where a caller would look for it: short counts with the error
 * flag, the result of Close, or ChangedSinceOpen. It also checks that a limit which is not reached
 * changes nothing.
 */
#include "testing/failing_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tremvale {
namespace {

MemoryStream::Bytes BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string TextOf(const MemoryStream::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(FailingStreamTest, ReadFailureSetsTheErrorNotTheEnd) {
  FailingStream stream(BytesOf("ABCDEF"));
  stream.FailReadsAfter(3);
  char buffer[8];
  EXPECT_EQ(stream.Read(buffer, 2), 2u);
  // One byte of the three is left, so this read gets only "C" and fails while "DEF" is still
  // unread.
  EXPECT_EQ(stream.Read(buffer, 2), 1u);
  EXPECT_TRUE(stream.HasError());
  EXPECT_FALSE(stream.AtEnd());
  stream.ClearError();
  EXPECT_FALSE(stream.HasError());
  EXPECT_EQ(stream.Read(buffer, 1), 0u);  // the medium stays bad
  EXPECT_TRUE(stream.HasError());
}

TEST(FailingStreamTest, WriteFailureKeepsOnlyTheBytesBeforeIt) {
  // The stream shares this buffer, so the test can look at what was stored.
  auto bytes = std::make_shared<MemoryStream::Bytes>();
  FailingStream stream(bytes);
  stream.FailWritesAfter(3);
  EXPECT_EQ(stream.Write("ABCDE", 5), 3u);
  EXPECT_TRUE(stream.HasError());
  EXPECT_EQ(TextOf(*bytes), "ABC");
  // The first write took 3 of its 5 bytes and used up the budget, so nothing more gets in.
  EXPECT_EQ(stream.Write("F", 1), 0u);
}

TEST(FailingStreamTest, CloseFailure) {
  FailingStream stream;
  stream.FailClose();
  EXPECT_EQ(stream.Write("A", 1), 1u);
  EXPECT_NE(stream.Close(), DOS_OK);
  // Close reports a fault, but the byte written before it is still in the buffer.
  EXPECT_EQ(TextOf(*stream.SharedBytes()), "A");
}

TEST(FailingStreamTest, ReadsToTheEndWithinItsLimitMeetTheEndAndNoError) {
  FailingStream stream(BytesOf("AB"));
  stream.FailReadsAfter(5);
  char buffer[8];
  // The read asks for 8, but only 2 bytes exist, which is within the limit of 5.
  EXPECT_EQ(stream.Read(buffer, 8), 2u);
  EXPECT_TRUE(stream.AtEnd());
  EXPECT_FALSE(stream.HasError());
}

TEST(FailingStreamTest, ReportsAChangeWhileOpen) {
  FailingStream stream(BytesOf("AB"));
  EXPECT_FALSE(stream.ChangedSinceOpen());
  stream.ReportChanged();
  EXPECT_TRUE(stream.ChangedSinceOpen());
}

}  // namespace
}  // namespace tremvale
