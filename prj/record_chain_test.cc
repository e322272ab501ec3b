/*
 * Checks the record walk on small built files: the order and offsets of the heads, and chains that
 * end in padding, in a cut head or without an end record.
 */
#include "prj/record_chain.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/project_file_builder.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

// The walk's records, gathered, beside how the chain ends.
struct WalkedChain {
  std::vector<RecordHead> records;
  RecordChain chain;
};

WalkedChain ReadRecordChain(std::span<const uint8_t> file) {
  WalkedChain walked;
  // The callback copies each head, because the reference it gets is to a local of the walk.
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
  // The first record begins at 32; its 4-byte head and 3 payload bytes put the end record at 32 +
  // 7 = 39.
  EXPECT_EQ(chain.records[0].offset, 32u);
  EXPECT_EQ(chain.records[0].length, 3);
  EXPECT_FALSE(chain.records[0].behindEnd);
  EXPECT_EQ(chain.records[1].tag, SECTION_END);
  EXPECT_EQ(chain.records[1].offset, 39u);
  EXPECT_TRUE(chain.records[2].behindEnd);
  EXPECT_EQ(chain.records[3].present, 2u);
  EXPECT_TRUE(chain.records[3].CutShort());
  EXPECT_TRUE(chain.chain.endFound);
  EXPECT_EQ(chain.chain.cutHeadBytes, 0u);
  EXPECT_EQ(chain.chain.zeroPadding, 0u);
}

TEST(RecordChain, ZeroPaddingCutHeadsAndAChainWithoutEnd) {
  ByteVector padded = ProjectFileBuilder().Header().End().Raw(ByteVector(1000, 0)).Bytes();
  WalkedChain chain = ReadRecordChain(padded);
  // Walked as records, the 1000 zeros would add 250 empty ones.
  EXPECT_EQ(chain.records.size(), 1u);
  EXPECT_EQ(chain.chain.zeroPadding, 1000u);

  // Zeros before the end record are records like any other.
  ByteVector zeros = ProjectFileBuilder().Header().Raw(ByteVector(8, 0)).End().Bytes();
  // Eight zeros make two empty records of 4 bytes each, and the end record is the third.
  EXPECT_EQ(ReadRecordChain(zeros).records.size(), 3u);

  WalkedChain cut = ReadRecordChain(ProjectFileBuilder().Header().Record(kOptionTag, {}).Raw({0x35, 0}).Bytes());
  EXPECT_FALSE(cut.chain.endFound);
  // The empty options record fills bytes 32 to 35, so the 2 stray bytes begin at 36.
  EXPECT_EQ(cut.chain.cutHeadOffset, 36u);
  EXPECT_EQ(cut.chain.cutHeadBytes, 2u);

  WalkedChain open = ReadRecordChain(ProjectFileBuilder().Header().Record(kOptionTag, {}).Bytes());
  EXPECT_FALSE(open.chain.endFound);
  EXPECT_EQ(open.chain.cutHeadBytes, 0u);
  // A file of 20 bytes ends before the first record offset of 32, so the loop body never runs.
  EXPECT_TRUE(ReadRecordChain(ByteVector(20, 1)).records.empty());
}

}  // namespace
}  // namespace tremvale
