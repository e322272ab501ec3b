/*
 * Checks how one argument splits into state, letter and value, and how an entry holds the one
 * behind it. Each table row is parsed as a chain of one entry and compared through the accessors.
 * A separate test links two entries directly, without a switch list.
 */
#include "switches/switch_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace tremvale {
namespace {

struct ParseCase {
  const char* argument;
  SwitchState state;
  char letter;
  const char* value;
};

class SwitchEntryParse : public testing::TestWithParam<ParseCase> {};

TEST_P(SwitchEntryParse, GivesStateLetterAndValue) {
  const ParseCase& c = GetParam();
  SwitchEntry entry(c.argument, nullptr);
  EXPECT_EQ(entry.State(), c.state);
  EXPECT_EQ(entry.Letter(), c.letter);
  EXPECT_EQ(entry.Value(), c.value);
  // Value() is compared by its length and ValueText() up to the first zero byte, so together they
  // show that the terminator stands right behind the value.
  EXPECT_STREQ(entry.ValueText(), c.value);
  EXPECT_EQ(entry.Next(), nullptr);
}

// In "--x" the second '-' is the letter and "x" the value; " -o" begins with a blank and therefore
// stays bare.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SwitchEntryParse,
    testing::Values(ParseCase{"-oC:\\OUT", ARG_CLEAR, 'o', "C:\\OUT"},
                    ParseCase{"+d", ARG_SET, 'd', ""},
                    ParseCase{"-o", ARG_CLEAR, 'o', ""},
                    ParseCase{"-O", ARG_CLEAR, 'O', ""},
                    ParseCase{"C:\\OUT", ARG_NO_SWITCH, 0, "C:\\OUT"},
                    ParseCase{"-", ARG_CLEAR, 0, ""},
                    ParseCase{"+", ARG_SET, 0, ""},
                    ParseCase{"", ARG_NO_SWITCH, 0, ""},
                    ParseCase{"--x", ARG_CLEAR, '-', "x"},
                    ParseCase{"-+x", ARG_CLEAR, '+', "x"},
                    ParseCase{"+-", ARG_SET, '-', ""},
                    ParseCase{"-5abc", ARG_CLEAR, '5', "abc"},
                    ParseCase{"-o C", ARG_CLEAR, 'o', " C"},
                    ParseCase{" -o", ARG_NO_SWITCH, 0, " -o"},
                    ParseCase{"/h", ARG_NO_SWITCH, 0, "/h"},
                    ParseCase{"-\xe9\xe8", ARG_CLEAR, '\xe9', "\xe8"}));

TEST(SwitchEntry, KeepsTheEntryBehindIt) {
  SwitchEntry entry("-b", std::make_unique<SwitchEntry>("-a", nullptr));
  ASSERT_NE(entry.Next(), nullptr);
  EXPECT_EQ(entry.Next()->Letter(), 'a');
  EXPECT_EQ(entry.Next()->Next(), nullptr);
}

}  // namespace
}  // namespace tremvale
