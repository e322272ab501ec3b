/*
 * Runs the switch list on made-up command lines and compares entries, lookups, conversions and
 * dump text with tables. CommandLine plays the part of main()'s arguments, and EntriesOf flattens
 * a chain into a vector that can be compared whole. Tests that lower a process limit do so inside
 * EXPECT_EXIT, whose statement runs in a child process, so the limits do not reach the other
 * tests.
 */
#include "switches/switch_list.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "switches/fatal_stop.h"
#include "testing/address_sanitizer.h"
#include "testing/standard_output_to_error.h"

namespace tremvale {
namespace {

// A command line as main() would get it: the program name, then `arguments`.
class CommandLine {
 public:
  // The program name has to be inserted before the pointers are collected, since the insertion
  // moves the strings and would leave earlier pointers stale. The closing null stands in pointers_
  // only, so Count() leaves it out.
  explicit CommandLine(std::vector<std::string> arguments) : texts_(std::move(arguments)) {
    texts_.insert(texts_.begin(), "TREMVALE.EXE");
    for (const std::string& text : texts_)
      pointers_.push_back(text.c_str());
    pointers_.push_back(nullptr);
  }

  int Count() const { return static_cast<int>(texts_.size()); }
  const char* const* Vector() const { return pointers_.data(); }
  // SwitchList cannot be copied; returning it works because the object is constructed directly in
  // the caller's variable. The list may outlive a temporary CommandLine, as each entry holds its
  // own copy of the value.
  SwitchList Parse(int16_t caseSensitive = 0) const { return SwitchList(Count(), Vector(), caseSensitive); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

struct Entry {
  char letter;
  SwitchState state;
  std::string value;
  // Lets whole vectors and optionals of Entry be compared with a single EXPECT_EQ.
  bool operator==(const Entry&) const = default;
};

// GoogleTest calls this to show an Entry in a failure message. The letter is printed as a number,
// because 0 and bytes such as \xe9 would not be readable as characters.
void PrintTo(const Entry& e, std::ostream* out) {
  *out << "{letter " << int(e.letter) << ", state " << e.state << ", \"" << e.value << "\"}";
}

// Copies the values, so the result stays valid after a temporary list is gone.
std::vector<Entry> EntriesOf(const SwitchList& list) {
  std::vector<Entry> entries;
  for (const SwitchEntry* entry = list.Head(); entry; entry = entry->Next())
    entries.push_back({entry->Letter(), entry->State(), std::string(entry->Value())});
  return entries;
}

// ---- Building the list ------------------------------------------------------

struct OrderCase {
  std::vector<std::string> arguments;
  std::vector<Entry> entries;  // in list order
};

class SwitchListOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(SwitchListOrder, HoldsOneEntryPerArgumentLastFirst) {
  EXPECT_EQ(EntriesOf(CommandLine(GetParam().arguments).Parse()), GetParam().entries);
}

// For "-oX" "FOO" the bare FOO is parsed last and becomes the head. "-o" followed by "C:\\OUT"
// stays two entries: a switch never takes its value from the next argument.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SwitchListOrder,
    testing::Values(OrderCase{{}, {}},
                    OrderCase{{"-oX", "FOO"}, {{0, ARG_NO_SWITCH, "FOO"}, {'o', ARG_CLEAR, "X"}}},
                    OrderCase{{"-o", "C:\\OUT"}, {{0, ARG_NO_SWITCH, "C:\\OUT"}, {'o', ARG_CLEAR, ""}}},
                    OrderCase{{"-", "+", ""}, {{0, ARG_NO_SWITCH, ""}, {0, ARG_SET, ""}, {0, ARG_CLEAR, ""}}},
                    OrderCase{{"-oA", "-oB", "+z1"},
                              {{'z', ARG_SET, "1"}, {'o', ARG_CLEAR, "B"}, {'o', ARG_CLEAR, "A"}}}));

TEST(SwitchList, CountOfOneOrLessGivesAnEmptyList) {
  const char* const programOnly[] = {"TREMVALE.EXE", nullptr};
  EXPECT_EQ(SwitchList(1, programOnly, 0).Head(), nullptr);
  // With a count of 0 the parsing loop, which starts at 1, does not run, so not even the program
  // name is read.
  EXPECT_EQ(SwitchList(0, programOnly, 0).Head(), nullptr);
}

TEST(SwitchList, KeepsNothingOfTheArgumentVector) {
  std::vector<std::string> texts = {"TREMVALE.EXE", "-oC:\\OUT", "PROJECT"};
  std::vector<const char*> pointers = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), nullptr};
  SwitchList list(3, pointers.data(), 0);
  // Overwrites the strings the list was built from. An entry that still referred to them would no
  // longer show the expected values.
  texts.assign(3, std::string(40, '#'));
  EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{0, ARG_NO_SWITCH, "PROJECT"}, {'o', ARG_CLEAR, "C:\\OUT"}}));
}

// A recursive release of the chain would take one stack frame per
// argument; with a stack of 1 MB that overflows long before 200000.
#ifndef _WIN32  // the stack is limited through POSIX
TEST(SwitchListDeathTest, ReleasesAVeryLongListWithoutDeepRecursion) {
  // Index 0 counts as the program name, so the chain has 199999 entries.
  constexpr int kCount = 200000;
  std::vector<const char*> arguments(kCount, "-x");
  // The inner braces matter: std::exit does not destroy local objects, so the list has to leave
  // its scope first for its release to be exercised. The stack limit is lowered before the list is
  // built and holds for the release as well.
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_STACK, &limit);
        limit.rlim_cur = 1 << 20;
        setrlimit(RLIMIT_STACK, &limit);
        { SwitchList list(kCount, arguments.data(), 0); }
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
#endif

// ---- Finding a letter -------------------------------------------------------

struct FindCase {
  std::vector<std::string> arguments;
  int16_t caseSensitive;
  char letter;
  // Empty when the lookup is expected to give a null pointer.
  std::optional<Entry> found;
};

class SwitchListFind : public testing::TestWithParam<FindCase> {};

TEST_P(SwitchListFind, GivesTheLastOccurrence) {
  const FindCase& c = GetParam();
  SwitchList list = CommandLine(c.arguments).Parse(c.caseSensitive);
  const SwitchEntry* entry = list.Find(c.letter);
  std::optional<Entry> found;
  if (entry)
    found = Entry{entry->Letter(), entry->State(), std::string(entry->Value())};
  EXPECT_EQ(found, c.found);
}

// With "-ob" "-Oa" the chain starts at 'O'. Ignoring case, 'o' stops there and gives "a"; with
// case it passes on to 'o' and gives "b". Letter 0 finds a lone "-" as well as a bare argument,
// whichever comes last.
INSTANTIATE_TEST_SUITE_P(
    Lookups, SwitchListFind,
    testing::Values(FindCase{{}, 0, 'o', std::nullopt},
                    FindCase{{}, 0, 0, std::nullopt},
                    FindCase{{"-oA", "-oB"}, 0, 'o', Entry{'o', ARG_CLEAR, "B"}},
                    FindCase{{"-d", "+d"}, 0, 'd', Entry{'d', ARG_SET, ""}},
                    FindCase{{"+d", "-d"}, 0, 'd', Entry{'d', ARG_CLEAR, ""}},
                    FindCase{{"-O"}, 0, 'o', Entry{'O', ARG_CLEAR, ""}},
                    FindCase{{"-O"}, 0, 'O', Entry{'O', ARG_CLEAR, ""}},
                    FindCase{{"-o"}, 0, 'O', Entry{'o', ARG_CLEAR, ""}},
                    FindCase{{"-O"}, 1, 'o', std::nullopt},
                    FindCase{{"-O"}, 1, 'O', Entry{'O', ARG_CLEAR, ""}},
                    FindCase{{"-ob", "-Oa"}, 0, 'o', Entry{'O', ARG_CLEAR, "a"}},
                    FindCase{{"-ob", "-Oa"}, 1, 'o', Entry{'o', ARG_CLEAR, "b"}},
                    // Only a to z have a case: [ is not the capital of {,
                    // nor is \xc9 that of \xe9.
                    FindCase{{"-{"}, 0, '[', std::nullopt},
                    FindCase{{"-\xe9"}, 0, '\xc9', std::nullopt},
                    FindCase{{"-o", "X"}, 0, 'o', Entry{'o', ARG_CLEAR, ""}},
                    FindCase{{"-o", "X"}, 0, 0, Entry{0, ARG_NO_SWITCH, "X"}},
                    FindCase{{"FOO", "BAR"}, 0, 0, Entry{0, ARG_NO_SWITCH, "BAR"}},
                    FindCase{{"FOO", "-"}, 0, 0, Entry{0, ARG_CLEAR, ""}},
                    FindCase{{"-oX"}, 0, 'X', std::nullopt},
                    FindCase{{"--x"}, 0, '-', Entry{'-', ARG_CLEAR, "x"}}));

// ---- Getters ------------------------------------------------------------------

// The destination lies inside a larger buffer whose other bytes must stay.
struct TextCase {
  std::vector<std::string> arguments;
  size_t destinationSize;
  std::string defaultText;
  SwitchState state;
  // Not checked when destinationSize is 0, as there is no text to read then.
  std::string text;
};

class SwitchListGetText : public testing::TestWithParam<TextCase> {};

TEST_P(SwitchListGetText, CopiesValueOrDefaultWithinTheDestination) {
  const TextCase& c = GetParam();
  SwitchList list = CommandLine(c.arguments).Parse();
  std::array<char, 64> buffer;
  buffer.fill('#');
  // Starting one byte into the buffer leaves a guard byte in front as well as the rest behind. A
  // destinationSize above 63 would run past the buffer.
  std::span<char> destination(buffer.data() + 1, c.destinationSize);
  EXPECT_EQ(list.GetText('o', destination, c.defaultText), c.state);
  if (c.destinationSize > 0) {
    EXPECT_EQ(std::string(destination.data()), c.text);
  }
  EXPECT_EQ(buffer[0], '#');
  for (size_t i = 1 + c.destinationSize; i < buffer.size(); ++i)
    ASSERT_EQ(buffer[i], '#') << "written past the destination at " << i - 1;
}

// A destination of 10 holds "ABCDEFGHI" whole with its terminator, and one character more is cut.
// The default is cut the same way: size 3 leaves "LO" of "LONGDEFAULT". Size 1 has room for the
// terminator only.
INSTANTIATE_TEST_SUITE_P(
    Values, SwitchListGetText,
    testing::Values(TextCase{{}, 10, "DEF", ARG_NOT_SPECIFIED, "DEF"},
                    TextCase{{"-oA", "-oB"}, 10, "DEF", ARG_CLEAR, "B"},
                    TextCase{{"+oC:\\OUT"}, 10, "DEF", ARG_SET, "C:\\OUT"},
                    TextCase{{"-o"}, 10, "DEF", ARG_CLEAR, ""},
                    TextCase{{"-o", "X"}, 10, "DEF", ARG_CLEAR, ""},
                    TextCase{{"-oABCDEFGHI"}, 10, "", ARG_CLEAR, "ABCDEFGHI"},
                    TextCase{{"-oABCDEFGHIJ"}, 10, "", ARG_CLEAR, "ABCDEFGHI"},
                    TextCase{{}, 3, "LONGDEFAULT", ARG_NOT_SPECIFIED, "LO"},
                    TextCase{{"-oABC"}, 1, "", ARG_CLEAR, ""},
                    TextCase{{"-oABC"}, 0, "", ARG_CLEAR, ""}));

struct NumberCase {
  std::string argument;
  // Wide enough for the expected results of both the 16-bit and the 32-bit getter.
  int64_t expected;
};

class SwitchListGetInt : public testing::TestWithParam<NumberCase> {};

TEST_P(SwitchListGetInt, KeepsTheLow16BitsOfTheDecimalValue) {
  SwitchList list = CommandLine({GetParam().argument}).Parse();
  // 999 is also the default and is no row's expected result, so an unwritten destination or a
  // wrongly taken default would fail.
  int16_t value = 999;
  EXPECT_EQ(list.GetInt('h', value, 999), ARG_CLEAR);
  EXPECT_EQ(value, GetParam().expected);
}

// -32769 has the low 16 bits 0x7FFF and so gives 32767. "- 3" gives 0 because white space is
// skipped before the sign only, and "0x1F" stops at the 'x' after the digit 0.
INSTANTIATE_TEST_SUITE_P(
    Values, SwitchListGetInt,
    testing::Values(NumberCase{"-h12abc", 12}, NumberCase{"-h-5", -5}, NumberCase{"-h+7", 7},
                    NumberCase{"-habc", 0}, NumberCase{"-h", 0}, NumberCase{"-h32767", 32767},
                    NumberCase{"-h32768", -32768}, NumberCase{"-h65537", 1}, NumberCase{"-h-32769", 32767},
                    NumberCase{"-h \t\n\v\f\r42", 42}, NumberCase{"-h+-3", 0}, NumberCase{"-h- 3", 0},
                    NumberCase{"-h0x1F", 0}, NumberCase{"-h 1 2", 1}));

class SwitchListGetLong : public testing::TestWithParam<NumberCase> {};

TEST_P(SwitchListGetLong, WrapsModulo2To32) {
  SwitchList list = CommandLine({GetParam().argument}).Parse();
  int32_t value = 999;
  EXPECT_EQ(list.GetLong('x', value, 999), ARG_CLEAR);
  EXPECT_EQ(value, GetParam().expected);
}

// 4294967297 is 2^32 + 1 and wraps to 1. In the row with 99 zeros the value has 101 characters, so
// the final '2' is cut and 1 remains; with 98 zeros both digits fit and give 12.
INSTANTIATE_TEST_SUITE_P(
    Values, SwitchListGetLong,
    testing::Values(NumberCase{"-x4294967297", 1}, NumberCase{"-x2147483647", 2147483647},
                    NumberCase{"-x2147483648", INT32_MIN}, NumberCase{"-x-2147483648", INT32_MIN},
                    NumberCase{"-x-4294967295", 1}, NumberCase{"-x4294967296", 0},
                    NumberCase{"-x99999999999999999999", 1661992959}, NumberCase{"-x", 0},
                    NumberCase{"-x   -00123", -123},
                    // The conversion reads the first 100 characters only.
                    NumberCase{"-x" + std::string(99, '0') + "12", 1},
                    NumberCase{"-x" + std::string(98, '0') + "12", 12}));

TEST(SwitchListGetChar, GivesTheFirstCharacter) {
  // The empty "-e" has to give the character 0 and not the default '?', as its letter is present.
  SwitchList list = CommandLine({"-cXYZ", "-e", "+g\xe9"}).Parse();
  char value = '?';
  EXPECT_EQ(list.GetChar('c', value, '?'), ARG_CLEAR);
  EXPECT_EQ(value, 'X');
  EXPECT_EQ(list.GetChar('e', value, '?'), ARG_CLEAR);
  EXPECT_EQ(value, '\0');
  EXPECT_EQ(list.GetChar('g', value, '?'), ARG_SET);
  EXPECT_EQ(value, '\xe9');
}

TEST(SwitchListGetFloat, ConvertsTheLeadingDecimalNumber) {
  // The "-h" value starts with blanks and ends in 'x': strtof skips the former and stops at the
  // latter. 3e39 is beyond the range of float, for which strtof returns HUGE_VALF.
  SwitchList list = CommandLine({"-f1.5e2", "-g", "-h  -2.5x", "-iabc", "+j.25", "-k1e-1", "-l3e39"}).Parse();
  struct {
    char letter;
    SwitchState state;
    float expected;
  } const cases[] = {{'f', ARG_CLEAR, 150.0f}, {'g', ARG_CLEAR, 0.0f}, {'h', ARG_CLEAR, -2.5f},
                     {'i', ARG_CLEAR, 0.0f},   {'j', ARG_SET, 0.25f},  {'k', ARG_CLEAR, 0.1f},
                     {'l', ARG_CLEAR, HUGE_VALF}};
  for (const auto& c : cases) {
    float value = 7.0f;
    EXPECT_EQ(list.GetFloat(c.letter, value, 7.0f), c.state) << c.letter;
    EXPECT_EQ(value, c.expected) << c.letter;
  }
}

TEST(SwitchListGetters, WriteTheDefaultOnlyWhenTheLetterIsAbsent) {
  SwitchList list = CommandLine({"FOO", "-a"}).Parse();
  // The starting values differ from the defaults passed below, so a getter that wrote nothing
  // would be noticed.
  char c = 0;
  int16_t i = 0;
  int32_t l = 0;
  float f = 0;
  EXPECT_EQ(list.GetChar('z', c, 'D'), ARG_NOT_SPECIFIED);
  EXPECT_EQ(list.GetInt('z', i, -4), ARG_NOT_SPECIFIED);
  // 70000 does not fit in 16 bits, so a default narrowed on its way would show.
  EXPECT_EQ(list.GetLong('z', l, 70000), ARG_NOT_SPECIFIED);
  EXPECT_EQ(list.GetFloat('z', f, 2.5f), ARG_NOT_SPECIFIED);
  EXPECT_EQ(c, 'D');
  EXPECT_EQ(i, -4);
  EXPECT_EQ(l, 70000);
  EXPECT_EQ(f, 2.5f);

  // The bare FOO is the entry of letter 0; its value converts, a present
  // but empty -a converts to 0.
  EXPECT_EQ(list.GetChar(0, c, 'D'), ARG_NO_SWITCH);
  EXPECT_EQ(c, 'F');
  // The list ignores case, so 'A' finds "-a".
  EXPECT_EQ(list.GetInt('A', i, -4), ARG_CLEAR);
  EXPECT_EQ(i, 0);
}

// ---- Dump ---------------------------------------------------------------------

struct DumpCase {
  std::vector<std::string> arguments;
  std::string output;
};

class SwitchListDump : public testing::TestWithParam<DumpCase> {};

TEST_P(SwitchListDump, WritesOneLinePerEntryThenAnEmptyLine) {
  std::ostringstream out;
  CommandLine(GetParam().arguments).Parse().Dump(out);
  EXPECT_EQ(out.str(), GetParam().output);
}

using namespace std::string_literals;

// The s suffix applies to the whole joined literal and keeps its length. Without it the conversion
// to std::string would end at the zero byte after "l=", and the expected text would be lost from
// there on.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SwitchListDump,
    testing::Values(DumpCase{{}, "\n"},
                    DumpCase{{"-oX", "FOO"},
                             "l=\0  state=ARG_NO_SWITCH       value=FOO\n"s
                             "l=o  state=ARG_CLEAR           value=X\n"
                             "\n"},
                    DumpCase{{"-O", "+sA B", "-"},
                             "l=\0  state=ARG_CLEAR           value=\n"s
                             "l=s  state=ARG_SET             value=A B\n"
                             "l=O  state=ARG_CLEAR           value=\n"
                             "\n"}));

// ---- Running out of memory ------------------------------------------------------

#ifndef _WIN32  // the address space is limited through POSIX
TEST(SwitchListDeathTest, ReportsLackOfMemoryAndEndsWithStatus1) {
#ifdef TREMVALE_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#else
  // Copying this 64 MiB argument into its entry takes one large allocation, which the free memory
  // the process already holds is not expected to cover.
  const std::string huge(64 << 20, 'x');
  const char* arguments[] = {"TREMVALE.EXE", huge.c_str(), nullptr};
  // GoogleTest matches the pattern against the child's standard error only, hence the redirection
  // before the list is built. The argument is allocated outside the statement, before the limit
  // drops to 0, so that the failure falls in the constructor.
  EXPECT_EXIT(
      {
        SendStandardOutputToError();
        // No address space beyond what the process holds already.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_AS, &limit);
        SwitchList list(2, arguments, 0);
      },
      testing::ExitedWithCode(1), "^Not enough memory\\.\n$");
#endif
}
#endif

}  // namespace
}  // namespace tremvale
