#include "platform/dos/text_words.h"

#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace tremvale {
namespace {

// A word of the first bytes of a text is those bytes padded with zeros, at
// every length up to a word and beyond, wherever the text starts.
TEST(TextWordsTest, AWordHoldsTheFirstBytesPaddedWithZeros) {
  const std::string text = "ABCDEFGHIJKLMNOP\x80\xFF";
  for (size_t start = 0; start < 8; ++start) {
    for (size_t count = 0; start + count <= text.size(); ++count) {
      uint64_t expected = 0;
      std::memcpy(&expected, text.data() + start, std::min<size_t>(count, 8));
      EXPECT_EQ(TextWord(text.data() + start, count), expected) << start << " " << count;
    }
  }
}

// Texts that differ in one byte, or only in length (a trailing zero byte
// reads as padding), hash apart.
TEST(TextWordsTest, TextsThatDifferHashApart) {
  std::set<size_t> hashes;
  std::string base = "C:\\BENCH\\INCLUDE\\H0001.H";
  for (size_t at = 0; at < base.size(); ++at) {
    std::string changed = base;
    changed[at] ^= 1;
    hashes.insert(HashText(changed));
  }
  hashes.insert(HashText(base));
  hashes.insert(HashText(std::string("AB", 2)));
  hashes.insert(HashText(std::string("AB\0", 3)));
  EXPECT_EQ(hashes.size(), base.size() + 3);
}

}  // namespace
}  // namespace tremvale
