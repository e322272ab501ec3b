#include "copy/flat_text_set.h"

#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace tremvale {
namespace {

// Texts are one only byte for byte: not in another letter case, not as a
// prefix or a longer text of the same words, at any length around a word.
TEST(FlatTextSetTest, TextsAreOneOnlyByteForByte) {
  FlatTextSet set;
  std::string long_text(300, 'x');
  for (std::string text : {"", "A", "a", "SRC\\MAIN.C", "SRC\\MAIN.C ", "src\\main.c", "12345678", "123456789",
                           "1234567", long_text.c_str()})
    EXPECT_TRUE(set.Insert(text)) << text;
  EXPECT_EQ(set.size(), 10u);
  EXPECT_FALSE(set.Insert("SRC\\MAIN.C"));
  EXPECT_FALSE(set.Insert(std::string(300, 'x')));
  EXPECT_TRUE(set.Contains(""));
  EXPECT_TRUE(set.Contains("123456789"));
  EXPECT_FALSE(set.Contains("SRC\\Main.C"));
  EXPECT_FALSE(set.Contains("12345678 "));
  EXPECT_FALSE(set.Contains(std::string(299, 'x')));
  EXPECT_EQ(set.size(), 10u);
}

// Many texts, in a set that grows from its smallest table and in one that
// room was made for: each added is found, and none other, however their
// slots ran into each other; the texts are its own copies.
TEST(FlatTextSetTest, FindsEveryTextAddedAsItGrows) {
  std::mt19937 random(23);
  for (size_t reserved : {0, 5000}) {
    FlatTextSet set;
    set.Reserve(reserved);
    std::set<std::string> model;
    for (int i = 0; i < 4000; ++i) {
      std::string text = "C:\\INC\\H" + std::to_string(random() % 6000) + ".H";
      ASSERT_EQ(set.Insert(text), model.insert(text).second) << text;
    }
    ASSERT_EQ(set.size(), model.size());
    for (int i = 0; i < 6000; ++i) {
      std::string text = "C:\\INC\\H" + std::to_string(i) + ".H";
      EXPECT_EQ(set.Contains(text), model.count(text) == 1) << text;
    }
  }
}

}  // namespace
}  // namespace tremvale
