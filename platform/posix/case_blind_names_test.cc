#include "platform/posix/case_blind_names.h"

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/ascii.h"

namespace tremvale {
namespace {

// Only the 26 ASCII letters are one with their capitals, at every place of
// a name, in names shorter than a word, of whole words and longer than the
// names a lookup keeps on its stack; bytes next to the letters, and those
// of 128 and above, are themselves only.
TEST(CaseBlindNamesTest, NamesAreOneOnlyWhereTheyDifferInTheCaseOfASCIILetters) {
  struct Case {
    std::string kept;
    std::string lookedUp;
    bool same;
  } cases[] = {
      {"main.c", "MAIN.C", true},
      {"a", "A", true},
      {"z", "Z", true},
      {"abcdefgh", "ABCDEFGH", true},  // one whole word
      {"abcdefghi", "ABCDEFGHI", true},
      {"abcdefgh", "ABCDEFGHI", false},  // a longer name of the same first word
      {"abcdefghi", "ABCDEFGH", false},
      {"main.c", "main.c ", false},
      {"@", "`", false},  // the bytes before 'A' and 'a'
      {"[", "{", false},  // and after 'Z' and 'z'
      {"file\xE1.c", "FILE\xE1.C", true},
      {"file\xE1.c", "file\xC1.c", false},  // not letters: 0xE1 and 0xC1 differ by the case bit
      {"\xFA", "\xDA", false},
      {std::string(40, 'q') + "tail", std::string(40, 'Q') + "TAIL", true},
      {std::string(40, 'q') + "tail", std::string(40, 'Q') + "TAIM", false},
      {std::string(255, 'x'), std::string(255, 'X'), true},
      {std::string(255, 'x'), std::string(254, 'X'), false},
  };
  for (const Case& c : cases) {
    CaseBlindNames names;
    names.Insert(c.kept);
    const CaseBlindNames::Entry* found = names.Find(c.lookedUp);
    EXPECT_EQ(found != nullptr, c.same) << c.kept << " / " << c.lookedUp;
    if (found) {
      EXPECT_EQ(found->name, c.kept);
    }
    auto [entry, added] = names.Insert(c.lookedUp);
    EXPECT_EQ(added, !c.same) << c.kept << " / " << c.lookedUp;
    EXPECT_EQ(entry->name, c.same ? c.kept : c.lookedUp);
    EXPECT_EQ(names.size(), c.same ? 1u : 2u);
  }
}

// An entry keeps its value and takes a new spelling, which a lookup of any
// case finds.
TEST(CaseBlindNamesTest, AnEntryKeepsItsValueAndTakesAnotherSpelling) {
  CaseBlindNames names;
  names.Insert("Readme.Txt").first->value = 7;
  CaseBlindNames::Entry* entry = names.Find("README.TXT");
  ASSERT_TRUE(entry);
  names.Respell(*entry, "README.txt");
  const CaseBlindNames::Entry* found = names.Find("readme.txt");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "README.txt");
  EXPECT_EQ(found->value, 7u);
  EXPECT_FALSE(names.Insert("readme.TXT").second);
}

// Additions and removals in any order, in a table that starts small and
// grows, and one made for many names: every name there is found, of any
// case, and none that went, however the names' slots ran into each other
// (removals move the entries probed after them back).
TEST(CaseBlindNamesTest, FindsWhatIsThereAfterAnyAdditionsAndRemovals) {
  std::mt19937 random(23);
  for (size_t expected : {0, 1000}) {
    CaseBlindNames names(expected);
    std::map<std::string, std::string> model;  // upper-cased -> spelling kept
    for (int step = 0; step < 20000; ++step) {
      std::string name = "n" + std::to_string(random() % 1500) + (random() % 2 ? ".c" : ".H");
      std::string key = AsciiUpper(name);
      if (random() % 3 == 0) {
        EXPECT_EQ(names.Erase(name), model.erase(key) == 1) << name;
      } else {
        auto [entry, added] = names.Insert(name);
        auto [modelled, modelAdded] = model.try_emplace(key, name);
        ASSERT_EQ(added, modelAdded) << name;
        EXPECT_EQ(entry->name, modelled->second);
      }
      ASSERT_EQ(names.size(), model.size());
      if (step % 1000 == 0) {
        for (int i = 0; i < 1500; ++i) {
          for (std::string_view suffix : {".C", ".h"}) {
            std::string lookedUp = "N" + std::to_string(i) + std::string(suffix);
            auto modelled = model.find(AsciiUpper(lookedUp));
            const CaseBlindNames::Entry* found = names.Find(lookedUp);
            ASSERT_EQ(found != nullptr, modelled != model.end()) << lookedUp << " at " << step;
            if (found) {
              EXPECT_EQ(found->name, modelled->second);
            }
          }
        }
      }
    }
    size_t visited = 0;
    names.ForEach([&](const CaseBlindNames::Entry& entry) {
      ++visited;
      EXPECT_EQ(model[AsciiUpper(entry.name)], entry.name);
    });
    EXPECT_EQ(visited, model.size());
  }
}

// A table moved keeps its names, which live in its own memory.
TEST(CaseBlindNamesTest, AMovedTableKeepsItsNames) {
  std::vector<CaseBlindNames> tables;
  for (int i = 0; i < 20; ++i) {
    tables.emplace_back();
    std::string name = "dir" + std::to_string(i);
    tables.back().Insert(name);
  }
  for (int i = 0; i < 20; ++i) {
    const CaseBlindNames::Entry* found = tables[i].Find("DIR" + std::to_string(i));
    ASSERT_TRUE(found) << i;
    EXPECT_EQ(found->name, "dir" + std::to_string(i));
  }
}

}  // namespace
}  // namespace tremvale
