/*
 * Pins down the byte order and the bounds of the little-endian helpers on five-byte buffers, with
 * offsets that just fit and offsets that just do not.
 */
#include "project/little_endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tremvale {
namespace {

TEST(LittleEndianTest, ReadsLowByteFirstAndOnlyInsideTheBytes) {
  const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
  EXPECT_EQ(ReadWord(bytes, 0), 0x0201);
  EXPECT_EQ(ReadWord(bytes, 3), 0x0504);
  EXPECT_FALSE(ReadWord(bytes, 4).has_value());
  EXPECT_EQ(ReadLong(bytes, 1), 0x05040302u);
  EXPECT_FALSE(ReadLong(bytes, 2).has_value());
  EXPECT_EQ(ReadByte(bytes, 4), 0x05);
  EXPECT_FALSE(ReadByte(bytes, 5).has_value());
  // SIZE_MAX + 2 would wrap to 1 and seem to fit; FitsWithin avoids the sum by subtracting from
  // the total.
  EXPECT_FALSE(ReadWord(bytes, SIZE_MAX).has_value());  // no wrap-around
}

TEST(LittleEndianTest, WritesOnlyWhatFits) {
  std::vector<uint8_t> bytes(5, 0);
  EXPECT_TRUE(WriteWord(bytes, 3, 0xBEEF));
  EXPECT_FALSE(WriteLong(bytes, 2, 0x11223344));
  EXPECT_FALSE(WriteWord(bytes, SIZE_MAX, 1));
  EXPECT_TRUE(WriteLong(bytes, 0, 0x11223344));
  EXPECT_FALSE(WriteByte(bytes, 5, 1));
  // The word put EF in byte 3 and BE in byte 4; the long then overwrote bytes 0 to 3, so only BE
  // remains of it.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0xBE}));
}

TEST(LittleEndianTest, TextEndsAtTheNulOrTheEnd) {
  const std::vector<uint8_t> bytes = {'A', 'B', 0, 'C', 'D'};
  EXPECT_EQ(ReadText(bytes, 0), "AB");
  // Offset 2 is the NUL itself: the text is present but empty, unlike offset 5, which gives none.
  EXPECT_EQ(ReadText(bytes, 2), "");
  EXPECT_EQ(ReadText(bytes, 3), "CD");
  EXPECT_FALSE(ReadText(bytes, 5).has_value());
}

}  // namespace
}  // namespace tremvale
