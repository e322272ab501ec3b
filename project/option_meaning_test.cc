/*
 * Checks the tables that give project options their meaning, through free functions alone; no
 * option payload is built or read. Most cases are rows of input and expected answer, with nullopt
 * for an input that must stay unread. Where a lookup has an inverse, the tests go both ways, so a
 * table row changed on one side only shows up as a failed round trip. The last test checks rules
 * that hold over the whole table rather than single values.
 */
#include "project/option_meaning.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

// Both 279 values of each Windows kind must read as that kind. A pair mixed from two kinds, such
// as 0x8000 with 0x400, must give none although each half occurs in a valid pair.
TEST(OptionMeaningTest, KindOfProgramFromThePairsTheIdeWrites) {
  struct Case {
    uint32_t option246, option279;
    std::optional<ProgramKind> kind;
  } cases[] = {
      {0x8000, 0x8000, PROGRAM_DOS},
      {0x700, 0x400, PROGRAM_WINDOWS},
      {0x700, 0x100, PROGRAM_WINDOWS},
      {0x4800, 0x4000, PROGRAM_WINDOWS_DLL},
      {0x4800, 0x800, PROGRAM_WINDOWS_DLL},
      // Pairs no project file shows stay unread.
      {0x8000, 0x400, std::nullopt},
      {0x700, 0x8000, std::nullopt},
      {0x4800, 0x100, std::nullopt},
      {0x1, 0x1, std::nullopt},
      {0xFFFFFFFF, 0xFFFFFFFF, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgramKindOf(c.option246, c.option279), c.kind) << std::hex << c.option246 << " " << c.option279;
  // CodesOf returns just one pair for a kind, so this shows that the pair written for a kind reads
  // back as the same kind.
  for (ProgramKind kind : {PROGRAM_DOS, PROGRAM_WINDOWS, PROGRAM_WINDOWS_DLL}) {
    ProgramKindCodes codes = CodesOf(kind);
    EXPECT_EQ(ProgramKindOf(codes.option246, codes.option279), kind);
    EXPECT_EQ(ProgramKindBySetName(ProgramKindSetName(kind)), kind);
  }
  EXPECT_EQ(ProgramKindBySetName("Windows-DLL"), PROGRAM_WINDOWS_DLL);
  // The whole set name must match; the beginning of "dos-program" is not enough.
  EXPECT_EQ(ProgramKindBySetName("dos"), std::nullopt);
}

TEST(OptionMeaningTest, MemoryModelsInTheIdesOrder) {
  // The position in this array is the option's value, so reordering it changes what the test
  // demands.
  const char* names[] = {"tiny", "small", "medium", "compact", "large", "huge"};
  for (uint32_t value = 0; value < 6; ++value) {
    std::optional<MemoryModel> model = MemoryModelOf(value);
    ASSERT_TRUE(model) << value;
    EXPECT_EQ(MemoryModelName(*model), names[value]);
    EXPECT_EQ(MemoryModelLetter(*model), names[value][0]);
    // MemoryModelName indexes the word table by position while WordOf searches it by value;
    // comparing both with the same name keeps the two ways in step.
    EXPECT_EQ(WordOf(*FindKnownOption(kOptionByte252), value), names[value]);
  }
  EXPECT_EQ(MemoryModelOf(6), std::nullopt);
  EXPECT_EQ(MemoryModelOf(0xFF), std::nullopt);  // what the getter gives for an absent item
}

TEST(OptionMeaningTest, WordsAndValuesOfChoicesGoBothWays) {
  struct Case {
    uint16_t id;
    const char* word;
    std::optional<uint32_t> value;
  } cases[] = {
      {kOptionByte252, "LARGE", 4},   {kOptionByte252, "big", std::nullopt},
      {kOptionFlag206, "yes", 1},     {kOptionFlag206, "no", 0},
      {kOptionFlag3004, "Yes", 1},    {kOptionChoice3005, "dynamic", 2},
      {kOptionChoice3006, "none", 0}, {kOptionChoice3006, "static", 1},
      {kOptionChoice3007, "static", 1}, {kOptionChoice3007, "dynamic", 2},
      {kOptionChoice3007, "none", std::nullopt},  // no project file shows it
  };
  for (const Case& c : cases) {
    const KnownOption* option = FindKnownOption(c.id);
    ASSERT_NE(option, nullptr) << c.id;
    EXPECT_EQ(ValueOf(*option, c.word), c.value) << c.id << " " << c.word;
    // Only words with a value can be turned back. Both sides are upper-cased because the table
    // answers "large" where the row asked for "LARGE".
    if (c.value) {
      EXPECT_EQ(AsciiUpper(*WordOf(*option, *c.value)), AsciiUpper(c.word)) << c.id;
    }
  }
  EXPECT_EQ(WordOf(*FindKnownOption(kOptionFlag206), 7), std::nullopt);
}

// Separators at the start, at the end or in a row must add no item, and the order of the items is
// kept.
TEST(OptionMeaningTest, ListsSplitAtSemicolonsWithoutEmptyItems) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"", {}},
      {";", {}},
      {"C:\\TC\\INCLUDE", {"C:\\TC\\INCLUDE"}},
      {"C:\\BORLANDC\\INCLUDE;C:\\BC\\INCLUDE", {"C:\\BORLANDC\\INCLUDE", "C:\\BC\\INCLUDE"}},
      {"STRICT;;DEBUG=1;", {"STRICT", "DEBUG=1"}},
      {" A ; B", {" A ", " B"}},  // blanks are the item's own
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitOptionList(c.text), c.items) << c.text;
}

TEST(OptionMeaningTest, EveryNameIsOnceInTheTableAndFindsItsOption) {
  std::set<uint16_t> ids;
  std::set<std::string_view> names;
  // The loop variable must be a reference: the set name lookup below is compared by address, which
  // a copy would fail.
  for (const KnownOption& option : KnownOptions()) {
    EXPECT_TRUE(ids.insert(option.id).second) << option.id;
    EXPECT_FALSE(option.label.empty()) << option.id;
    // Words belong to choices and to no other kind, so a choice without readings fails, and so
    // does a text that has some.
    EXPECT_EQ(option.kind == OPTION_VALUE_CHOICE, !option.words.empty()) << option.id;
    if (option.setName.empty())
      continue;
    EXPECT_TRUE(names.insert(option.setName).second) << option.setName;
    EXPECT_EQ(FindKnownOptionBySetName(option.setName), &option);
  }
  EXPECT_EQ(FindKnownOption(201), nullptr);
  EXPECT_EQ(FindKnownOptionBySetName("kind"), nullptr);  // the pair is set through its kind
  // Only the two library choices whose order alone tells them apart are
  // marked as likely.
  for (uint16_t id : {kOptionChoice3005, kOptionChoice3006})
    EXPECT_TRUE(FindKnownOption(id)->likely) << id;
  EXPECT_FALSE(FindKnownOption(kOptionChoice3007)->likely);
}

}  // namespace
}  // namespace tremvale
