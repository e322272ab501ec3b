/*
 * Runs a TrackedFile over in-memory streams and over a virtual DOS system, checking both the
 * returned DosError and the running offset after an operation. The offset and the stream's own
 * position are separate state, and several tests drive them apart on purpose. Where a test must
 * look at the stream itself, it keeps a raw pointer, because Attach hands ownership to the file.
 */
#include "project/tracked_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/memory_stream.h"
#include "testing/virtual_dos_system.h"
#include "testing/failing_stream.h"

namespace tremvale {
namespace {

// A tracked file over `size` bytes 0, 1, 2, ...; `stream` is left pointing
// at the stream so that a test can look at its position and flags.
void AttachCounting(TrackedFile& file, size_t size, MemoryStream** stream = nullptr) {
  // Values would repeat after 255, but with the sizes used here, 40 at most, each byte equals its
  // position.
  MemoryStream::Bytes bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(i);
  auto memory = std::make_unique<MemoryStream>(bytes);
  // The pointer is taken before the move empties `memory`; it stays usable only while `file` holds
  // this stream.
  if (stream)
    *stream = memory.get();
  file.Attach(std::move(memory));
}

TEST(TrackedFileTest, ReadOfZeroBytesSucceedsAndKeepsTheOffset) {
  TrackedFile file;
  AttachCounting(file, 8);
  ASSERT_EQ(file.Seek(3), DOS_OK);
  uint8_t buffer[1];
  // The stream delivers 0 bytes, which equals the count asked for, so this is not a short read.
  EXPECT_EQ(file.Read(buffer, 0), DOS_OK);
  EXPECT_EQ(file.Offset(), 3u);
}

TEST(TrackedFileTest, OffsetFollowsReadsAndCarriesPastSixteenBitsOnSkip) {
  TrackedFile file;
  AttachCounting(file, 40);
  ASSERT_EQ(file.Seek(32), DOS_OK);
  uint8_t word[2];
  ASSERT_EQ(file.Read(word, 2), DOS_OK);
  EXPECT_EQ(word[0], 32);
  ASSERT_EQ(file.Read(word, 2), DOS_OK);
  EXPECT_EQ(word[1], 35);
  EXPECT_EQ(file.Offset(), 36u);
  // 36 + 65535 is 65571; an offset of 16 bits would wrap to 35.
  EXPECT_EQ(file.Skip(0xFFFF), DOS_OK);  // moving past the end is no failure
  EXPECT_EQ(file.Offset(), 36u + 0xFFFF);
  EXPECT_EQ(file.Read(word, 1), DOS_READ_FAULT);  // but reading there is
}

TEST(TrackedFileTest, ShortReadFailsAndKeepsTheOffsetUntilTheNextSeek) {
  TrackedFile file;
  MemoryStream* stream = nullptr;
  AttachCounting(file, 10, &stream);
  ASSERT_EQ(file.Seek(6), DOS_OK);
  uint8_t buffer[10];
  // From position 6 only four bytes remain, so Read gets 4 instead of 10 and returns before adding
  // to the offset. Offset 6 and stream position 10 now disagree until Seek sets both.
  EXPECT_EQ(file.Read(buffer, 10), DOS_READ_FAULT);
  EXPECT_EQ(file.Offset(), 6u);
  EXPECT_EQ(stream->Position(), 10u);  // the four bytes that arrived moved the stream
  EXPECT_EQ(file.Seek(2), DOS_OK);
  EXPECT_EQ(file.Read(buffer, 2), DOS_OK);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(file.Offset(), 4u);
}

TEST(TrackedFileTest, ShortWriteFailsAndKeepsTheOffset) {
  auto bytes = std::make_shared<MemoryStream::Bytes>();
  auto stream = std::make_unique<FailingStream>(bytes);
  // The first write uses two of the three bytes allowed. The second gets one byte through before
  // failing, which leaves 1, 2, 1 in the shared buffer.
  stream->FailWritesAfter(3);
  TrackedFile file;
  file.Attach(std::move(stream));
  const uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(file.Write(data, 2), DOS_OK);
  EXPECT_EQ(file.Offset(), 2u);
  EXPECT_EQ(file.Write(data, 2), DOS_WRITE_FAULT);
  EXPECT_EQ(file.Offset(), 2u);
  EXPECT_EQ(*bytes, (MemoryStream::Bytes{1, 2, 1}));
}

TEST(TrackedFileTest, RewindClearsTheErrorIndicatorAndZeroesTheOffset) {
  TrackedFile file;
  auto owned = std::make_unique<FailingStream>();
  FailingStream* stream = owned.get();
  stream->FailWritesAfter(0);
  file.Attach(std::move(owned));
  const uint8_t data[1] = {7};
  // Starting from 5 makes the return to 0 visible, since the failed write leaves the offset alone.
  ASSERT_EQ(file.Seek(5), DOS_OK);
  EXPECT_EQ(file.Write(data, 1), DOS_WRITE_FAULT);
  ASSERT_TRUE(stream->HasError());
  EXPECT_EQ(file.Rewind(), DOS_OK);
  EXPECT_FALSE(stream->HasError());
  EXPECT_EQ(file.Offset(), 0u);
  EXPECT_EQ(stream->Position(), 0u);
}

TEST(TrackedFileTest, CloseZeroesTheOffsetAndReportsAFailedClose) {
  TrackedFile file;
  auto owned = std::make_unique<FailingStream>(MemoryStream::Bytes(4));
  owned->FailClose();
  file.Attach(std::move(owned));
  ASSERT_EQ(file.Seek(3), DOS_OK);
  // Close drops the stream whatever its result, so the file counts as closed even after a failure.
  EXPECT_NE(file.Close(), DOS_OK);
  EXPECT_EQ(file.Offset(), 0u);
  EXPECT_FALSE(file.IsOpen());

  TrackedFile clean;
  AttachCounting(clean, 4);
  ASSERT_EQ(clean.Seek(3), DOS_OK);
  EXPECT_EQ(clean.Close(), DOS_OK);
  EXPECT_EQ(clean.Offset(), 0u);
}

// Every operation on a file that is not open fails, while the offset still
// follows the rules of each operation.
TEST(TrackedFileTest, OperationsOnAClosedFileFailButStillSetTheOffset) {
  for (bool everOpened : {false, true}) {
    SCOPED_TRACE(everOpened ? "closed after use" : "never opened");
    TrackedFile file;
    if (everOpened) {
      AttachCounting(file, 8);
      ASSERT_EQ(file.Close(), DOS_OK);
    }
    uint8_t buffer[2] = {};
    EXPECT_EQ(file.Read(buffer, 2), DOS_INVALID_HANDLE);
    // Unlike on an open file, zero bytes fail here, because the handle is checked before the count
    // matters.
    EXPECT_EQ(file.Read(buffer, 0), DOS_INVALID_HANDLE);
    EXPECT_EQ(file.Write(buffer, 2), DOS_INVALID_HANDLE);
    // Seek and Skip change the offset before they check for a stream, hence 40 and then 42.
    EXPECT_EQ(file.Seek(40), DOS_INVALID_HANDLE);
    EXPECT_EQ(file.Offset(), 40u);
    EXPECT_EQ(file.Skip(2), DOS_INVALID_HANDLE);
    EXPECT_EQ(file.Offset(), 42u);
    EXPECT_EQ(file.Rewind(), DOS_INVALID_HANDLE);
    EXPECT_EQ(file.Offset(), 0u);
    // Moves the offset off 0 so that the reset in Close can be seen.
    EXPECT_EQ(file.Skip(5), DOS_INVALID_HANDLE);
    EXPECT_NE(file.Close(), DOS_OK);
    EXPECT_EQ(file.Offset(), 0u);
  }
}

TEST(TrackedFileTest, OpenReadsAFileOfTheSystemFromOffsetZero) {
  VirtualDosSystem system;
  system.AddFile("C:\\SRC\\DEMO.PRJ", "ABCDEF");
  TrackedFile file;
  ASSERT_EQ(file.Open(system, "c:\\src\\demo.prj", "rb"), DOS_OK);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Offset(), 0u);
  char buffer[3];
  ASSERT_EQ(file.Read(buffer, 3), DOS_OK);
  EXPECT_EQ(std::string(buffer, 3), "ABC");
  EXPECT_EQ(file.Offset(), 3u);
  EXPECT_EQ(file.Close(), DOS_OK);
}

TEST(TrackedFileTest, AFailedOpenLeavesAClosedFileAtOffsetZero) {
  VirtualDosSystem system;
  system.AddFile("C:\\OTHER.PRJ", "AB");
  TrackedFile file;
  ASSERT_EQ(file.Open(system, "C:\\OTHER.PRJ", "rb"), DOS_OK);
  ASSERT_EQ(file.Seek(2), DOS_OK);
  // Open lets go of the earlier stream before asking the system, so a failure does not bring the
  // first file back.
  EXPECT_NE(file.Open(system, "C:\\MISSING.PRJ", "rb"), DOS_OK);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Offset(), 0u);
  uint8_t byte;
  EXPECT_EQ(file.Read(&byte, 1), DOS_INVALID_HANDLE);
}

TEST(TrackedFileTest, WritesReachTheFileWhenClosed) {
  VirtualDosSystem system;
  TrackedFile file;
  ASSERT_EQ(file.Open(system, "C:\\NEW.PRJ", "wb"), DOS_OK);
  ASSERT_EQ(file.Write("XYZ", 3), DOS_OK);
  ASSERT_EQ(file.Seek(1), DOS_OK);  // a move with bytes pending
  ASSERT_EQ(file.Write("Q", 1), DOS_OK);
  EXPECT_EQ(file.Close(), DOS_OK);
  EXPECT_EQ(system.Contents("C:\\NEW.PRJ"), "XQZ");
}

}  // namespace
}  // namespace tremvale
