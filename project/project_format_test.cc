/*
 * Tests number access at byte offsets, words taken from held and streamed bytes, the record chain
 * walk and the header verdict. Most inputs are small enough to work out expected offsets by hand,
 * from a 32-byte header and 4-byte record heads. The streamed bytes are instead compared with the
 * same bytes held in memory.
 */
#include "project/project_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/dos/memory_stream.h"
#include "testing/project_file_builder.h"

namespace tremvale {

namespace {

TEST(LittleEndianTest, ReadsLowByteFirstAndOnlyInsideTheBytes) {
  const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
  EXPECT_EQ(ReadWord(bytes, 0), 0x0201);
  // Offset 3 is the last where a word fits in five bytes; at 4 its second byte is missing, and no
  // value comes back rather than half a one.
  EXPECT_EQ(ReadWord(bytes, 3), 0x0504);
  EXPECT_FALSE(ReadWord(bytes, 4).has_value());
  EXPECT_EQ(ReadLong(bytes, 1), 0x05040302u);
  EXPECT_FALSE(ReadLong(bytes, 2).has_value());
  EXPECT_EQ(ReadByte(bytes, 4), 0x05);
  EXPECT_FALSE(ReadByte(bytes, 5).has_value());
  EXPECT_FALSE(ReadWord(bytes, SIZE_MAX).has_value());  // no wrap-around
}

TEST(LittleEndianTest, WritesOnlyWhatFits) {
  std::vector<uint8_t> bytes(5, 0);
  EXPECT_TRUE(WriteWord(bytes, 3, 0xBEEF));
  // A long at 2 needs bytes 2 to 5, one more than there are. A partial write would put 0x22 over
  // the 0xBE in byte 4, which the final comparison still expects; the 0xEF in byte 3 is
  // overwritten by the later long at 0.
  EXPECT_FALSE(WriteLong(bytes, 2, 0x11223344));
  EXPECT_FALSE(WriteWord(bytes, SIZE_MAX, 1));
  EXPECT_TRUE(WriteLong(bytes, 0, 0x11223344));
  EXPECT_FALSE(WriteByte(bytes, 5, 1));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0xBE}));
}

TEST(LittleEndianTest, TextEndsAtTheNulOrTheEnd) {
  const std::vector<uint8_t> bytes = {'A', 'B', 0, 'C', 'D'};
  EXPECT_EQ(ReadText(bytes, 0), "AB");
  // Starting on the NUL gives an empty text, while starting at the size gives none.
  EXPECT_EQ(ReadText(bytes, 2), "");
  EXPECT_EQ(ReadText(bytes, 3), "CD");
  EXPECT_FALSE(ReadText(bytes, 5).has_value());
}

}  // namespace

namespace {

// Read a window at a time, a file gives the words and the zero tail that
// it gives held whole, across the windows' edges too.
TEST(ProjectBytes, StreamedBytesReadAsHeldBytes) {
  // The fixed seed repeats the same bytes and offsets on every run.
  std::mt19937 random(7);
  for (size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65537), size_t(200001)}) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
      b = uint8_t(random());
    // Zeroing the last quarter gives a tail to find: at size 200001 it covers 150000 onwards and
    // crosses 196608, a multiple of 65536. At size 1 the whole file is zero.
    for (size_t i = size * 3 / 4; i < size; ++i)
      bytes[i] = 0;
    HeldProjectBytes held(bytes);
    StreamedProjectBytes streamed(std::make_unique<MemoryStream>(bytes));
    ASSERT_TRUE(streamed.IsReadable());
    EXPECT_EQ(streamed.Size(), size);
    EXPECT_EQ(streamed.ZeroTailStart(), held.ZeroTailStart()) << size;
    // A word at 65535 takes its second byte from 65536. For sizes 0 and 1, size - 2 wraps to a
    // huge offset, which must give no word either.
    std::vector<uint64_t> offsets = {0, 1, 65534, 65535, 65536, 131071, size - 2, size - 1, size, size + 5};
    for (int k = 0; k < 200; ++k)
      offsets.push_back(random() % (size + 3));
    for (uint64_t offset : offsets) {
      std::optional<uint16_t> expected =
          offset < size ? ReadWord(std::span<const uint8_t>(bytes), size_t(offset)) : std::nullopt;
      EXPECT_EQ(held.Word(offset), expected) << size << " at " << offset;
      EXPECT_EQ(streamed.Word(offset), expected) << size << " at " << offset;
    }
  }
}

}  // namespace

namespace {

// The walk's records, gathered, beside how the chain ends.
struct WalkedChain {
  std::vector<RecordHead> records;
  RecordChain chain;
};

WalkedChain ReadRecordChain(std::span<const uint8_t> file) {
  WalkedChain walked;
  walked.chain = WalkRecordChain(file, [&](const RecordHead& head) { walked.records.push_back(head); });
  return walked;
}

TEST(RecordChain, ListsTheChainThenWhatLiesBehindItsEnd) {
  ByteVector file = ProjectFileBuilder()
                        .Header()
                        .Record(kOptionTag, {1, 2, 3})
                        .End()
                        .Record(kFileListTag, {})
                        .RecordHead(kDependencyTag, 10)
                        .Raw({7, 7})
                        .Bytes();
  WalkedChain chain = ReadRecordChain(file);
  ASSERT_EQ(chain.records.size(), 4u);
  EXPECT_EQ(chain.records[0].offset, 32u);
  EXPECT_EQ(chain.records[0].length, 3);
  EXPECT_FALSE(chain.records[0].behindEnd);
  EXPECT_EQ(chain.records[1].tag, SECTION_END);
  // The first record starts at 32 and takes a 4-byte head and 3 payload bytes, so the next starts
  // at 39.
  EXPECT_EQ(chain.records[1].offset, 39u);
  EXPECT_TRUE(chain.records[2].behindEnd);
  // The head announces 10 bytes but two follow. The record is still listed, and as its head is
  // whole, cutHeadBytes stays 0.
  EXPECT_EQ(chain.records[3].present, 2u);
  EXPECT_TRUE(chain.records[3].CutShort());
  EXPECT_TRUE(chain.chain.endFound);
  EXPECT_EQ(chain.chain.cutHeadBytes, 0u);
  EXPECT_EQ(chain.chain.zeroPadding, 0u);
}

TEST(RecordChain, ZeroPaddingCutHeadsAndAChainWithoutEnd) {
  ByteVector padded = ProjectFileBuilder().Header().End().Raw(ByteVector(1000, 0)).Bytes();
  WalkedChain chain = ReadRecordChain(padded);
  // Behind the end record zeros count as padding; taken as heads they would make 250 empty
  // records.
  EXPECT_EQ(chain.records.size(), 1u);
  EXPECT_EQ(chain.chain.zeroPadding, 1000u);

  // Zeros before the end record are records like any other.
  ByteVector zeros = ProjectFileBuilder().Header().Raw(ByteVector(8, 0)).End().Bytes();
  // Eight zero bytes make two empty records with tag 0; the end record is the third.
  EXPECT_EQ(ReadRecordChain(zeros).records.size(), 3u);

  WalkedChain cut = ReadRecordChain(ProjectFileBuilder().Header().Record(kOptionTag, {}).Raw({0x35, 0}).Bytes());
  EXPECT_FALSE(cut.chain.endFound);
  // The empty record fills bytes 32 to 35, so the two bytes at 36 are half a head.
  EXPECT_EQ(cut.chain.cutHeadOffset, 36u);
  EXPECT_EQ(cut.chain.cutHeadBytes, 2u);

  WalkedChain open = ReadRecordChain(ProjectFileBuilder().Header().Record(kOptionTag, {}).Bytes());
  EXPECT_FALSE(open.chain.endFound);
  EXPECT_EQ(open.chain.cutHeadBytes, 0u);
  // Twenty bytes stop short of offset 32, where the first record would begin.
  EXPECT_TRUE(ReadRecordChain(ByteVector(20, 1)).records.empty());
}

}  // namespace

namespace {

ByteVector HeaderWithVersion(uint8_t low, uint8_t high) {
  return ProjectFileBuilder().Header(static_cast<uint16_t>(low | (high << 8))).End().Bytes();
}

// The vector is taken by value, so the caller's good file stays intact for the next case; the
// offset must lie inside it.
ByteVector Changed(ByteVector bytes, size_t offset, uint8_t value) {
  bytes[offset] = value;
  return bytes;
}

TEST(CheckProjectFormatTest, JudgesSignaturesAndVersion) {
  const ByteVector good = HeaderWithVersion(1, 7);
  struct {
    const char* name;
    ByteVector file;
    ProjectFormat format;
  } const cases[] = {
      {"version 7.1", good, FORMAT_VERSION_7_1},
      {"header alone", ByteVector(good.begin(), good.begin() + 32), FORMAT_VERSION_7_1},
      {"version 7.0", HeaderWithVersion(0, 7), FORMAT_VERSION_7_OTHER},
      {"version 7.255", HeaderWithVersion(0xFF, 7), FORMAT_VERSION_7_OTHER},
      {"version 6.1", HeaderWithVersion(1, 6), FORMAT_OTHER_VERSION},
      {"version 0x0107", HeaderWithVersion(7, 1), FORMAT_OTHER_VERSION},
      {"31 bytes", ByteVector(good.begin(), good.begin() + 31), FORMAT_NOT_PROJECT_FILE},
      {"empty file", {}, FORMAT_NOT_PROJECT_FILE},
      {"text signature letter case", Changed(good, 0, 't'), FORMAT_NOT_PROJECT_FILE},
      {"text signature without its NUL", Changed(good, 22, ' '), FORMAT_NOT_PROJECT_FILE},
      {"text signature without 0x1A", Changed(good, 21, 0), FORMAT_NOT_PROJECT_FILE},
      {"binary signature first byte", Changed(good, 23, 0x02), FORMAT_NOT_PROJECT_FILE},
      {"binary signature final zero", Changed(good, 29, 0x01), FORMAT_NOT_PROJECT_FILE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackedFile file;
    file.Attach(std::make_unique<MemoryStream>(c.file));
    // The move to 17 must succeed for the empty file too, and makes a check that forgot its first
    // rewind fail.
    ASSERT_EQ(file.Seek(17), 0);
    EXPECT_EQ(CheckProjectFormat(file), c.format);
    EXPECT_EQ(file.Offset(), 0u);
    uint8_t first = 0;
    if (!c.file.empty()) {
      EXPECT_EQ(file.Read(&first, 1), 0);  // back at the start, readable
      EXPECT_EQ(first, c.file[0]);
    }
  }
}

TEST(CheckProjectFormatTest, AFileThatIsNotOpenIsNoProjectFile) {
  // Nothing is attached here, so the verdict has to come without a stream.
  TrackedFile file;
  EXPECT_EQ(CheckProjectFormat(file), FORMAT_NOT_PROJECT_FILE);
  EXPECT_EQ(file.Offset(), 0u);
}

}  // namespace

}  // namespace tremvale
