/*
 * Pins the exact bytes that the builders write, by comparing short built examples with literal
 * byte lists. The examples use words whose two bytes differ, so a swapped byte order shows up as a
 * mismatch.
 */
#include "testing/project_file_builder.h"

#include <gtest/gtest.h>

namespace tremvale {
namespace {

// The builder's bytes are checked by hand here; every other test reads
// them back through the sections.
TEST(ProjectFileBuilderTest, WritesHeaderAndRecordsLittleEndian) {
  // The tag 0x0135 must come out as 35 01, followed by the length 1 as 01 00 and then the payload
  // byte.
  ByteVector bytes = ProjectFileBuilder().Header(0x0701).Record(0x0135, {9}).End().Bytes();
  ByteVector expected = {'T', 'u', 'r', 'b', 'o', ' ', 'C', ' ', 'P', 'r', 'o', 'j', 'e', 'c', 't', ' ',
                         'F', 'i', 'l', 'e', ' ', 0x1A, 0x00, 0x01, 0x0D, 0x12, 0x17, 0x01, 0x1A, 0x00,
                         0x01, 0x07, 0x35, 0x01, 0x01, 0x00, 0x09, 0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(bytes, expected);
}

TEST(ProjectFileBuilderTest, LaysOutANodeTableBehindItsSlots) {
  NodeTableBuilder table;
  uint16_t name = table.NameNode("A");
  // The empty slot takes number 2 and no node bytes, so the list becomes node 3 and its offset
  // directly follows the name node: 8 + 7 = 15.
  table.EmptySlot(0xFFFF);
  uint16_t list = table.DependencyList({name, kDependencyListEnd});
  EXPECT_EQ(list, 3);
  ByteVector expected = {3, 0,                                   // three slots
                         8, 0, 0xFF, 0xFF, 15, 0,                // node offsets
                         0xFF, 0, 0, 0, 0, 'A', 0,               // name node
                         0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0,     // list: count 3, name node 1
                         0, 0, 0, 0, 0xFF, 0xFF};                // the end mark
  EXPECT_EQ(table.Bytes(), expected);
}

TEST(ProjectFileBuilderTest, WritesFileEntriesAndOptionItems) {
  ByteVector entry = FileListBuilder().Entry("MAIN.C", 0x0203, true).Bytes();
  ASSERT_EQ(entry.size(), 108u);
  EXPECT_EQ(entry[1], 0x80);
  EXPECT_EQ(entry[2], 0x03);
  EXPECT_EQ(entry[3], 0x02);
  // The explicit length 7 brings the NUL into the comparison; without it the expected string would
  // stop at six characters.
  EXPECT_EQ(std::string(entry.begin() + 20, entry.begin() + 27), std::string("MAIN.C\0", 7));

  ByteVector chain = OptionChainBuilder().Text(303, "AB", 4).Long(279, 0x8000).End().Bytes();
  // Item 303 is 0x012F and item 279 is 0x0117, hence 2F 01 and 17 01. The long 0x8000 takes four
  // bytes, 00 80 00 00.
  EXPECT_EQ(chain, (ByteVector{0x2F, 0x01, 4, 0, 'A', 'B', 0, 0, 0x17, 0x01, 4, 0, 0, 0x80, 0, 0, 0xFF, 0xFF, 0, 0}));
}

}  // namespace
}  // namespace tremvale
