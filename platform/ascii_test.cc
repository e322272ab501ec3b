/*
 * Checks case conversion, case-blind comparison and splitting with literal inputs, chiefly at the
 * edges of the letter ranges, on bytes above 127 and on empty input.
 */
#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tremvale {
namespace {

TEST(AsciiTest, ChangesTheCaseOfAsciiLettersOnly) {
  // '@', '[', '`' and '{' are the direct neighbours of the letter ranges, so a bound that is off
  // by one shows here.
  EXPECT_EQ(AsciiUpper("main.c@[`{z"), "MAIN.C@[`{Z");
  EXPECT_EQ(AsciiUpper("\x82t\xe9"), "\x82T\xe9");
  EXPECT_EQ(AsciiLower('Q'), 'q');
  EXPECT_EQ(AsciiLower('@'), '@');
  EXPECT_EQ(AsciiLower('['), '[');
  EXPECT_EQ(AsciiUpper('a'), 'A');
  EXPECT_EQ(AsciiUpper('`'), '`');
  EXPECT_EQ(AsciiUpper('{'), '{');
  EXPECT_EQ(AsciiUpper(static_cast<char>(0xE9)), static_cast<char>(0xE9));
}

TEST(AsciiTest, EqualsNoCaseIgnoresOnlyTheCaseOfLetters) {
  EXPECT_TRUE(EqualsNoCase("C:\\Src\\Main.C", "c:\\SRC\\MAIN.c"));
  EXPECT_TRUE(EqualsNoCase("", ""));
  EXPECT_FALSE(EqualsNoCase("MAIN", "MAIN.C"));
  // These differ by 0x20, just as 'A' and 'a' do; folding by that bit alone would make them equal.
  // The next pair does the same above 127.
  EXPECT_FALSE(EqualsNoCase("@", "`"));
  EXPECT_FALSE(EqualsNoCase("\xe9", "\xc9"));
}

TEST(AsciiTest, SplitAtDelimitersGivesTheNonEmptyItems) {
  using Items = std::vector<std::string_view>;
  EXPECT_EQ(SplitAtDelimiters("C:\\SRC\\*.BAK;;C:\\INC\\*.TMP;", ";"),
            (Items{"C:\\SRC\\*.BAK", "C:\\INC\\*.TMP"}));
  EXPECT_EQ(SplitAtDelimiters(";;", ";"), Items{});
  EXPECT_EQ(SplitAtDelimiters("", ";"), Items{});
  EXPECT_EQ(SplitAtDelimiters(" A ; B", ";"), (Items{" A ", " B"}));
  EXPECT_EQ(SplitAtDelimiters("\\\\OUT\\SRC\\", "\\"), (Items{"OUT", "SRC"}));
  EXPECT_EQ(SplitAtDelimiters("a/b\\c", "\\/"), (Items{"a", "b", "c"}));
  // Without delimiters nothing can end an item, so the text comes back whole.
  EXPECT_EQ(SplitAtDelimiters("abc", ""), Items{"abc"});
}

}  // namespace
}  // namespace tremvale
