#include "platform/dos/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tremvale {
namespace {

TEST(AsciiTest, ChangesTheCaseOfAsciiLettersOnly) {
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

// Eight bytes at once as each on its own: every byte value at every place,
// beside neighbours that a carry from it would change.
TEST(AsciiTest, AWordOfBytesChangesCaseAsEachByteDoes) {
  for (int value = 0; value < 256; ++value) {
    for (int place = 0; place < 8; ++place) {
      for (uint64_t around : {0x0000000000000000ull, 0x6060606060606060ull, 0x7A7A7A7A7A7A7A7Aull,
                              0xFFFFFFFFFFFFFFFFull, 0x6162636465666768ull}) {
        uint64_t word = (around & ~(0xFFull << (8 * place))) | (uint64_t(value) << (8 * place));
        uint64_t expected = 0;
        for (int i = 0; i < 8; ++i) {
          auto byte = static_cast<char>((word >> (8 * i)) & 0xFF);
          expected |= uint64_t(static_cast<unsigned char>(AsciiUpper(byte))) << (8 * i);
        }
        ASSERT_EQ(AsciiUpperWord(word), expected) << value << " at " << place << " in " << std::hex << around;
      }
    }
  }
}

// Names of every length about a word's, into a buffer that held a longer
// one: each byte as AsciiUpper makes it, nothing of the old text left.
TEST(AsciiTest, UpperIntoABufferChangesEveryByteOfTheName) {
  const std::string source = "main.c@[`{z\x82t\xe9" "Az_incl.hpp";
  for (size_t length = 0; length <= source.size(); ++length) {
    std::string_view text = std::string_view(source).substr(source.size() - length);
    std::string upper = "a longer name held before this one";
    AsciiUpperInto(text, upper);
    ASSERT_EQ(upper, AsciiUpper(text)) << length;
  }
}

TEST(AsciiTest, EqualsNoCaseIgnoresOnlyTheCaseOfLetters) {
  EXPECT_TRUE(EqualsNoCase("C:\\Src\\Main.C", "c:\\SRC\\MAIN.c"));
  EXPECT_TRUE(EqualsNoCase("", ""));
  EXPECT_FALSE(EqualsNoCase("MAIN", "MAIN.C"));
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
  EXPECT_EQ(SplitAtDelimiters("abc", ""), Items{"abc"});
}

TEST(AsciiTest, ControlCharactersAreFoundAndShownAsVisibleEscapes) {
  EXPECT_TRUE(HasAsciiControl(std::string("A\0B", 3)));
  EXPECT_TRUE(HasAsciiControl("\x1B[2J"));
  EXPECT_TRUE(HasAsciiControl("TAB\t"));
  EXPECT_TRUE(HasAsciiControl("DEL\x7F"));
  EXPECT_FALSE(HasAsciiControl("C:\\SRC\\MAIN.C"));
  EXPECT_FALSE(HasAsciiControl("\x80\x9B\xE9 ~"));  // code page letters are no control characters
  EXPECT_EQ(VisibleText("C:\\SRC\\MAIN.C"), "C:\\SRC\\MAIN.C");
  EXPECT_EQ(VisibleText("\x1B]0;owned\x07" "A.C"), "\\x1B]0;owned\\x07A.C");
  EXPECT_EQ(VisibleText(std::string("\0\n\x1F\x7F\x80", 5)), "\\x00\\x0A\\x1F\\x7F\x80");
  EXPECT_EQ(VisibleText(""), "");
}

TEST(AsciiTest, ControlCharactersAndWildcardsAreFoundInOnePass) {
  struct Case {
    std::string_view text;
    bool found;
  };
  const Case cases[] = {
      {"C:\\SRC\\MAIN.C", false},
      {"", false},
      {"\x80\x9B\xE9 ~+,;[]", false},  // code page letters and other punctuation are neither
      {"C:\\SRC\\*.C", true},
      {"C:\\SRC\\MAIN.?", true},
      {"?", true},
      {std::string_view("A\0B", 3), true},
      {"C:\\\x1B[2J.C", true},
      {"DEL\x7F", true},
      {"TAB\t", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasControlOrWildcard(c.text), c.found) << VisibleText(c.text);
  // Every byte, at every place of a long path (checked eight bytes at a
  // time, then the rest one by one), beside bytes that are neither.
  for (int byte = 0; byte < 256; ++byte) {
    bool marked = byte < 32 || byte == 127 || byte == '*' || byte == '?';
    for (size_t at = 0; at < 21; ++at) {
      std::string text(21, 'A');
      text[at] = char(byte);
      if (at + 1 < text.size())
        text[at + 1] = '\xFF';
      EXPECT_EQ(HasControlOrWildcard(text), marked) << byte << " at " << at;
    }
  }
}

}  // namespace
}  // namespace tremvale
