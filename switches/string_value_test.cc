/*
 * Checks StringValue from construction through assignment, joining, case conversion and output to
 * the 16-bit limit, then SwitchList::GetString, which stores into one. Two things are watched
 * throughout: whether a value has a block, and whether two values share one, which is seen by
 * comparing Text() addresses or by changing one value and reading the other. Texts over the limit
 * end the process, so those cases run as death tests.
 */
#include "switches/string_value.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "switches/switch_list.h"
#include "testing/standard_output_to_error.h"

namespace tremvale {
namespace {

using namespace std::string_literals;

std::string Written(const StringValue& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// ---- Construction -------------------------------------------------------------

struct NumberCase {
  int16_t number;
  const char* text;
};

class StringFromNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(StringFromNumber, GivesTheDecimalText) {
  const StringValue s(GetParam().number);
  EXPECT_STREQ(s.Text(), GetParam().text);
  EXPECT_EQ(s.Length(), static_cast<int16_t>(std::string(GetParam().text).size()));
}

// -32768 is the longest text, six characters, and its magnitude does not fit in int16_t.
INSTANTIATE_TEST_SUITE_P(Numbers, StringFromNumber,
                         testing::Values(NumberCase{0, "0"}, NumberCase{7, "7"}, NumberCase{-1, "-1"},
                                         NumberCase{100, "100"}, NumberCase{-32768, "-32768"},
                                         NumberCase{32767, "32767"}));

TEST(StringValue, DefaultHasNoBlockAndReadsAsEmpty) {
  StringValue s;
  EXPECT_FALSE(s.HasBlock());
  EXPECT_EQ(s.Length(), 0);
  EXPECT_STREQ(s.Text(), "");
  // Both loops run zero times; converting must not create a block.
  s.ToUpper().ToLower();
  EXPECT_FALSE(s.HasBlock());
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(Written(s), "");

  // Copy construction keeps the lack of a block, whereas assignment from such a value creates one.
  const StringValue copy(s);
  EXPECT_FALSE(copy.HasBlock());
  EXPECT_EQ(copy.Length(), 0);
}

TEST(StringValue, FromTextCopiesUpToTheFirstZero) {
  const std::string source = "C:\\OUT";
  const StringValue s(source);
  EXPECT_STREQ(s.Text(), "C:\\OUT");
  EXPECT_EQ(s.Length(), 6);
  // Differing addresses show that the characters were copied, not referred to.
  EXPECT_NE(s.Text(), source.c_str());

  // An empty text still takes a block, holding just the terminator. That sets it apart from a
  // default-constructed value.
  const StringValue empty("");
  EXPECT_TRUE(empty.HasBlock());
  EXPECT_EQ(empty.Length(), 0);

  // The s suffix keeps the embedded zero, so five characters are passed in and the cut to two
  // happens in Store.
  const StringValue cut("ab\0cd"s);
  EXPECT_EQ(cut.View(), "ab");
  EXPECT_EQ(cut.Length(), 2);
}

TEST(StringValue, CopyHasABlockOfItsOwn) {
  StringValue original("abc");
  const StringValue copy(original);
  EXPECT_NE(copy.Text(), original.Text());
  // Converts in place after the copy was made; a shared block would show "ABC" in both.
  original.ToUpper();
  EXPECT_STREQ(copy.Text(), "abc");
  EXPECT_EQ(copy.Length(), 3);
}

// ---- Assignment ------------------------------------------------------------------

TEST(StringAssignment, ToItselfChangesNothing) {
  StringValue s("keep");
  // The block's address is kept because the text alone could not tell a skipped assignment from a
  // fresh copy.
  const char* block = s.Text();
  StringValue& self = s;
  EXPECT_EQ(&(s = self), &s);
  EXPECT_EQ(s.Text(), block);
  EXPECT_STREQ(s.Text(), "keep");
  EXPECT_EQ(s.Length(), 4);
}

TEST(StringAssignment, FromAStringWithoutBlockGivesTheEmptyText) {
  StringValue s("text");
  const StringValue none;
  s = none;
  // The assignment goes through Store with an empty view, so a block appears although the source
  // has none.
  EXPECT_TRUE(s.HasBlock());
  EXPECT_STREQ(s.Text(), "");
  EXPECT_EQ(s.Length(), 0);
}

TEST(StringAssignment, FromAStringCopiesIntoANewBlock) {
  StringValue target("old text");
  StringValue source("new");
  EXPECT_EQ(&(target = source), &target);
  EXPECT_NE(target.Text(), source.Text());
  source.ToUpper();
  EXPECT_STREQ(target.Text(), "new");
  EXPECT_EQ(target.Length(), 3);
}

TEST(StringAssignment, FromTextReplacesTheText) {
  StringValue s;
  // A literal can only reach the string_view assignment, since the constructors taking a value are
  // explicit.
  EXPECT_EQ(&(s = "first"), &s);
  EXPECT_STREQ(s.Text(), "first");
  s = "";
  EXPECT_STREQ(s.Text(), "");
  EXPECT_EQ(s.Length(), 0);
  s = "second one";
  EXPECT_EQ(s.Length(), 10);
}

// The text is read from the old block before that block is released.
TEST(StringAssignment, FromTextInsideItsOwnBlock) {
  StringValue s("abcdef");
  // The view starts at the 'c' within the block that the assignment replaces. Releasing that block
  // first would leave the copy reading freed memory.
  s = s.View().substr(2);
  EXPECT_STREQ(s.Text(), "cdef");
  EXPECT_EQ(s.Length(), 4);
  s = s.Text();
  EXPECT_STREQ(s.Text(), "cdef");
}

// ---- Concatenation and appending ------------------------------------------------

struct JoinCase {
  const char* first;  // nullptr: a StringValue without a block
  const char* second;
  const char* joined;
};

// Null has to select default construction, because a StringValue made from "" would have a block.
StringValue Make(const char* text) { return text ? StringValue(text) : StringValue(); }

class StringJoin : public testing::TestWithParam<JoinCase> {};

TEST_P(StringJoin, ConcatenationJoinsBothTexts) {
  const StringValue first = Make(GetParam().first);
  const StringValue second = Make(GetParam().second);
  const StringValue joined = first + second;
  EXPECT_STREQ(joined.Text(), GetParam().joined);
  EXPECT_EQ(joined.Length(), first.Length() + second.Length());
  // Joining must leave its operands as they were.
  EXPECT_STREQ(first.Text(), GetParam().first ? GetParam().first : "");
}

// operator+= returns by value, so the result holds the same text as the target but in a separate
// block.
TEST_P(StringJoin, AppendingChangesTheTargetAndReturnsACopy) {
  StringValue target = Make(GetParam().first);
  StringValue appended = (target += Make(GetParam().second));
  EXPECT_STREQ(target.Text(), GetParam().joined);
  EXPECT_EQ(target.Length(), static_cast<int16_t>(std::string(GetParam().joined).size()));
  EXPECT_STREQ(appended.Text(), GetParam().joined);
  EXPECT_NE(appended.Text(), target.Text());
}

INSTANTIATE_TEST_SUITE_P(Texts, StringJoin,
                         testing::Values(JoinCase{"ab", "cd", "abcd"}, JoinCase{nullptr, "cd", "cd"},
                                         JoinCase{"ab", nullptr, "ab"}, JoinCase{nullptr, nullptr, ""},
                                         JoinCase{"", "x", "x"}));

TEST(StringAppend, ChangingTheResultLeavesTheTargetAlone) {
  StringValue target("path");
  StringValue result = (target += StringValue("\\sub"));
  // The result is changed in both ways, in place and by replacing its block; neither may show in
  // the target.
  result.ToUpper();
  result = "other";
  EXPECT_STREQ(target.Text(), "path\\sub");
  EXPECT_EQ(target.Length(), 8);
}

// Target and tail are one object here. The sum is built from the old block before that block is
// replaced, giving 2 + 2 characters.
TEST(StringAppend, ToItself) {
  StringValue s("ab");
  s += s;
  EXPECT_STREQ(s.Text(), "abab");
  EXPECT_EQ(s.Length(), 4);
  EXPECT_STREQ((s + s).Text(), "abababab");
}

// ---- Case conversion and output -----------------------------------------------

struct CaseCase {
  std::string text;
  std::string upper;
  std::string lower;
};

class StringCase : public testing::TestWithParam<CaseCase> {};

TEST_P(StringCase, ConvertsOnlyTheAsciiLetters) {
  StringValue s(GetParam().text);
  EXPECT_EQ(&s.ToUpper(), &s);
  EXPECT_EQ(s.View(), GetParam().upper);
  EXPECT_EQ(&s.ToLower(), &s);
  EXPECT_EQ(s.View(), GetParam().lower);
  EXPECT_EQ(s.Length(), static_cast<int16_t>(GetParam().text.size()));
}

// The characters @ [ ` { stand directly before and after the two letter ranges, so a bound that is
// off by one would change them. Codes of 128 and above must pass unchanged even where char is
// signed and they are negative.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringCase,
    testing::Values(CaseCase{"a1b_z", "A1B_Z", "a1b_z"}, CaseCase{"A1B_Z", "A1B_Z", "a1b_z"},
                    CaseCase{"@[`{", "@[`{", "@[`{"}, CaseCase{"", "", ""},
                    CaseCase{"\x80\xe9\xc9\xffq", "\x80\xe9\xc9\xffQ", "\x80\xe9\xc9\xffq"}));

TEST(StringOutput, WritesTheCharactersWithoutTerminator) {
  std::ostringstream out;
  // The value without a block writes nothing, so -12 follows the backslash directly.
  out << StringValue("C:\\OUT\\") << StringValue() << StringValue(int16_t{-12}) << '|';
  EXPECT_EQ(out.str(), "C:\\OUT\\-12|");
}

// ---- The 16-bit length ----------------------------------------------------------

TEST(StringLimits, HoldsTheLongestText) {
  const StringValue longest(std::string(32767, 'a'));
  EXPECT_EQ(longest.Length(), 32767);
  // 32766 + 1 meets the limit exactly, and the last character shows that the second text was
  // copied to the right place.
  const StringValue joined = StringValue(std::string(32766, 'a')) + StringValue("b");
  EXPECT_EQ(joined.Length(), 32767);
  EXPECT_EQ(joined.View().back(), 'b');
}

// The stop message goes to standard output; a death test reads standard error.
const char kTooLong32768[] = "^A text of 32768 characters is too long; at most 32767 can be held\\.\n$";

// EXPECT_EXIT runs its statement in a child process, so the exit and the redirected output do not
// touch the test itself. The limit is tried through the constructor and through assignment.
TEST(StringLimitsDeathTest, ALongerTextEndsTheProcess) {
  const std::string tooLong(32768, 'a');
  EXPECT_EXIT(
      {
        SendStandardOutputToError();
        StringValue s(tooLong);
      },
      testing::ExitedWithCode(1), kTooLong32768);
  EXPECT_EXIT(
      {
        SendStandardOutputToError();
        StringValue s("short");
        s = tooLong;
      },
      testing::ExitedWithCode(1), kTooLong32768);
  // 70000 cut to 16 bits would be 4464, a length that looks valid, so the check has to see the
  // full size.
  EXPECT_EXIT(
      {
        SendStandardOutputToError();
        StringValue s(std::string(70000, 'a'));
      },
      testing::ExitedWithCode(1), "^A text of 70000 characters is too long; at most 32767 can be held\\.\n$");
}

TEST(StringLimitsDeathTest, ALongerJoinEndsTheProcess) {
  // Each half is well within the limit, but 16384 + 16384 is 32768, one too many.
  const StringValue half(std::string(16384, 'a'));
  EXPECT_EXIT(
      {
        SendStandardOutputToError();
        StringValue joined = half + half;
      },
      testing::ExitedWithCode(1), kTooLong32768);
  EXPECT_EXIT(
      {
        SendStandardOutputToError();
        StringValue s(half);
        s += half;
      },
      testing::ExitedWithCode(1), kTooLong32768);
  // Two longest texts: the sum must not wrap into a small length.
  const StringValue longest(std::string(32767, 'a'));
  // 65534 would become -2 as a 16-bit length.
  EXPECT_EXIT(
      {
        SendStandardOutputToError();
        StringValue joined = longest + longest;
      },
      testing::ExitedWithCode(1), "^A text of 65534 characters is too long; at most 32767 can be held\\.\n$");
}

// ---- SwitchList::GetString -------------------------------------------------------

struct GetStringCase {
  std::vector<const char*> arguments;
  SwitchState state;
  const char* text;
};

class SwitchListGetString : public testing::TestWithParam<GetStringCase> {};

TEST_P(SwitchListGetString, AssignsValueOrDefault) {
  // The program name takes the first place, as in a real argument vector, and the case's arguments
  // follow it.
  std::vector<const char*> argv = {"TREMVALE.EXE"};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const SwitchList list(static_cast<int>(argv.size()), argv.data(), 0);
  // Starts with a text so that each case shows it replaced, even when the new text is empty.
  StringValue destination("previous text");
  EXPECT_EQ(list.GetString('o', destination, "DEFAULT"), GetParam().state);
  EXPECT_STREQ(destination.Text(), GetParam().text);
  EXPECT_EQ(destination.Length(), static_cast<int16_t>(std::string(GetParam().text).size()));
}

// With -oA and +Ob the later one counts, and o and O are the same switch. A bare -o gives the
// empty text, not the default, and does not take the following X as its value.
INSTANTIATE_TEST_SUITE_P(CommandLines, SwitchListGetString,
                         testing::Values(GetStringCase{{}, ARG_NOT_SPECIFIED, "DEFAULT"},
                                         GetStringCase{{"-oA", "+Ob"}, ARG_SET, "b"},
                                         GetStringCase{{"-o"}, ARG_CLEAR, ""},
                                         GetStringCase{{"-o", "X"}, ARG_CLEAR, ""},
                                         GetStringCase{{"FOO"}, ARG_NOT_SPECIFIED, "DEFAULT"}));

TEST(SwitchListGetStringDeathTest, AValueTooLongForAStringEndsTheProcess) {
  const std::string argument = "-o" + std::string(32768, 'a');
  const char* argv[] = {"TREMVALE.EXE", argument.c_str(), nullptr};
  // The list accepts the long argument; the process ends only when GetString copies the 32768
  // characters after -o into the destination. The count of 2 leaves out the closing null pointer.
  const SwitchList list(2, argv, 0);
  EXPECT_EXIT(
      {
        SendStandardOutputToError();
        StringValue destination;
        list.GetString('o', destination, "");
      },
      testing::ExitedWithCode(1), kTooLong32768);
}

}  // namespace
}  // namespace tremvale
