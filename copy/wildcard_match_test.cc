/*
 * Checks WildMatchNoCase in three ways: by a table of small cases, by comparison with a plain
 * recursive matcher on random input, and by a time limit on patterns full of stars. The comparison
 * guards the results of the remembered failures, the time limit their effect.
 */
#include "copy/wildcard_match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/dos/ascii.h"
#include "testing/processor_time.h"

namespace tremvale {
namespace {

struct WildCase {
  const char* text;
  const char* pattern;
  int16_t expected;
};

class WildMatchNoCaseTest : public testing::TestWithParam<WildCase> {};

TEST_P(WildMatchNoCaseTest, MatchesAsTheRulesSay) {
  const WildCase& c = GetParam();
  EXPECT_EQ(WildMatchNoCase(c.text, c.pattern), c.expected) << "'" << c.text << "' against '" << c.pattern << "'";
}

// 'A**' fails on 'A' because the first star has the rest '*' behind it and needs a character for
// it; 'AB' supplies the tail 'B'. 'FO?*' matches 'FO', as the '?' takes nothing and the last star
// accepts the empty remainder.
INSTANTIATE_TEST_SUITE_P(Cases, WildMatchNoCaseTest,
                         testing::Values(WildCase{"", "*", 1}, WildCase{"ANYTHING", "*", 1},
                                         WildCase{"A", "A*", 1}, WildCase{"ABC", "A*", 1},
                                         WildCase{"C", "*C", 1}, WildCase{"ABC", "*C", 1},
                                         WildCase{"", "*C", 0}, WildCase{"AB", "A**", 1},
                                         WildCase{"A", "A**", 0}, WildCase{"", "**", 0},
                                         WildCase{"X", "?", 1}, WildCase{"XY", "?", 0},
                                         WildCase{"ABC", "A?C", 1}, WildCase{"AC", "A?C", 0},
                                         WildCase{"FO", "FO?", 1}, WildCase{"FOX", "FO?", 1},
                                         WildCase{"FO", "FO?*", 1}, WildCase{"MAIN", "main", 1},
                                         WildCase{"", "", 1}, WildCase{"A", "", 0},
                                         WildCase{"ABCD", "A*C", 0}, WildCase{"ABCBC", "A*BC", 1},
                                         WildCase{"MAIN", "M*N", 1}, WildCase{"MAIN", "MAI", 0},
                                         WildCase{"BAK", "B*", 1}, WildCase{"B", "B*", 1},
                                         WildCase{"", "?", 1}, WildCase{"AB", "*?", 1},
                                         WildCase{"A", "*?", 1}));

TEST(WildMatchTest, NoCaseTouchesAsciiLettersOnly) {
  // Both pairs differ only in bit 0x20, the one that separates upper from lower case in ASCII, so
  // a comparison that merely ignored that bit would match them.
  EXPECT_EQ(WildMatchNoCase("\xE9", "\xC9"), 0);
  EXPECT_EQ(WildMatchNoCase("[", "{"), 0);
}

// The matching as written out step by step, without remembering failures:
// the remembered failures must never change a result.
int16_t StepByStep(std::string_view text, std::string_view pattern) {
  size_t t = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] == '*') {
      if (p + 1 == pattern.size())
        return 1;
      // Starts at length 1, as the empty tail is never tried. Once the text is used up the loop
      // does not run and the star fails.
      for (size_t length = 1; length <= text.size() - t; ++length) {
        if (StepByStep(text.substr(text.size() - length), pattern.substr(p + 1)))
          return 1;
      }
      return 0;
    }
    if (pattern[p] != '?' && (t == text.size() || AsciiLower(pattern[p]) != AsciiLower(text[t])))
      return 0;
    if (t < text.size())
      ++t;
  }
  return t == text.size() ? 1 : 0;
}

TEST(WildMatchNoCaseTest, AgreesWithTheStepByStepMatchOnRandomCases) {
  // The fixed seed repeats the same cases in every run. Lengths go from 0 to 7, which includes
  // empty texts and patterns and keeps the unremembered recursion short.
  std::mt19937 random(1234);
  const std::string patternAlphabet = "ab*?A";
  const std::string textAlphabet = "abAB";
  for (int round = 0; round < 20000; ++round) {
    std::string text, pattern;
    for (size_t n = random() % 8; n > 0; --n)
      text += textAlphabet[random() % textAlphabet.size()];
    for (size_t n = random() % 8; n > 0; --n)
      pattern += patternAlphabet[random() % patternAlphabet.size()];
    ASSERT_EQ(WildMatchNoCase(text, pattern), StepByStep(text, pattern))
        << "'" << text << "' against '" << pattern << "'";
  }
}

TEST(WildMatchNoCaseTest, ManyStarsFinishQuickly) {
  // 511 stars against a long text that almost matches: tried tail by tail
  // without memory this would not end in any lifetime.
  std::string pattern;
  for (int i = 0; i < 511; ++i)
    pattern += "*a";
  // 511 times '*a' makes 1022 characters; replacing the last 'a' keeps that length and ends the
  // pattern in '*b', which a text of 'a' alone cannot satisfy.
  pattern.pop_back();
  pattern += "b";
  ASSERT_EQ(pattern.size(), 1022u);
  std::string text(200, 'a');
  double start = ProcessorSeconds();
  EXPECT_EQ(WildMatchNoCase(text, pattern), 0);
  // A match must stay quick too: the shortest tails come first, so many fail before one leaves
  // enough 'a's for the remaining stars.
  EXPECT_EQ(WildMatchNoCase(text + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"), 1);
  EXPECT_EQ(WildMatchNoCase(text, "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*c"), 0);
  // Processor time, so that a busy machine does not count.
  EXPECT_LT(ProcessorSeconds() - start, 5.0);
}

}  // namespace
}  // namespace tremvale
