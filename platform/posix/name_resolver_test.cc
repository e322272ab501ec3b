#include "platform/posix/name_resolver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <vector>

#include "platform/dos/ascii.h"
#include "platform/posix/lookup_directories.h"
#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

class NameResolverTest : public testing::Test {
 protected:
  NameResolverTest() : resolver(cache) {
    tree.MakeDirectory("Src/Sub");
    tree.MakeDirectory("src");  // after "Src" in byte order: invisible
    tree.WriteFile("Src/Sub/Main.C", "");
    tree.WriteFile("Src/Sub/main.c", "");
    tree.WriteFile("Src/Sub/MAIN.c", "");
    tree.WriteFile("Src/Sub/util.h", "");
  }

  HostTestDirectory tree;
  DirectoryCache cache;
  NameResolver resolver;
};

TEST_F(NameResolverTest, ComponentsNameEntriesIgnoringCaseTheFirstInByteOrderWinning) {
  struct Case {
    std::string_view dosPath;
    std::string directory;
    std::string name;
    bool found;
    bool listed;  // known missing where not found: below a folder that a listing lacks too
  } cases[] = {
      {"\\SRC\\SUB\\MAIN.C", "Src/Sub", "MAIN.c", true, true},
      {"\\src\\sub\\main.c", "Src/Sub", "MAIN.c", true, true},
      {"/src/SUB/Util.H", "Src/Sub", "util.h", true, true},
      {"\\SRC\\SUB", "Src", "Sub", true, true},
      // What names nothing is spelt in capitals, as DOS would make it.
      {"\\SRC\\SUB\\New.C", "Src/Sub", "NEW.C", false, true},
      {"\\SRC\\NewDir\\Sub\\New.C", "Src/NEWDIR/SUB", "NEW.C", false, true},
      // A file is no folder: what lies below it is not known missing.
      {"\\Src\\Sub\\MAIN.C\\X", "Src/Sub/MAIN.c", "X", false, false},
  };
  for (const Case& c : cases) {
    std::optional<HostPath> where = resolver.Resolve(tree.Path(), c.dosPath);
    ASSERT_TRUE(where) << c.dosPath;
    EXPECT_EQ(where->directory, tree.PathOf(c.directory)) << c.dosPath;
    EXPECT_EQ(where->name, c.name) << c.dosPath;
    EXPECT_EQ(where->found, c.found) << c.dosPath;
    EXPECT_EQ(where->listed, c.listed) << c.dosPath;
  }
}

TEST_F(NameResolverTest, TheRootResolvesToItselfAndNothingLeadsOutOfIt) {
  std::optional<HostPath> root = resolver.Resolve(tree.Path(), "\\");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Full(), tree.Path());
  EXPECT_TRUE(root->found);
  EXPECT_FALSE(resolver.Resolve(tree.Path(), "\\SRC\\..\\..\\X"));
  EXPECT_FALSE(resolver.Resolve(tree.Path(), "\\.\\X"));
  EXPECT_FALSE(resolver.Resolve(tree.Path(), std::string_view("\\SRC\\A\0/B", 9)));
  // The last component is held to the same.
  EXPECT_FALSE(resolver.Resolve(tree.Path(), "\\SRC\\.."));
  EXPECT_FALSE(resolver.Resolve(tree.Path(), "\\SRC\\."));
  EXPECT_FALSE(resolver.Resolve(tree.Path(), std::string_view("\\SRC\\A\0B", 8)));
  EXPECT_TRUE(resolver.Resolve(tree.Path(), "\\SRC\\..."));
  EXPECT_TRUE(resolver.Resolve(tree.Path(), "\\SRC\\.A"));
}

// A path resolved again while no listing changed gives the same entry;
// once its listing is read anew, the entry as it is now.
TEST_F(NameResolverTest, APathResolvedAgainFollowsItsListingOnceThatChanges) {
  std::optional<HostPath> first = resolver.Resolve(tree.Path(), "\\SRC\\SUB\\UTIL.H");
  std::optional<HostPath> other = resolver.Resolve(tree.Path(), "\\SRC\\SUB\\MAIN.C");
  std::optional<HostPath> again = resolver.Resolve(tree.Path(), "\\SRC\\SUB\\UTIL.H");
  ASSERT_TRUE(first && other && again);
  EXPECT_EQ(again->Full(), first->Full());
  EXPECT_EQ(other->name, "MAIN.c");

  // Another program respells the file; the program learns of it.
  ASSERT_EQ(std::rename(tree.PathOf("Src/Sub/util.h").c_str(), tree.PathOf("Src/Sub/UTIL.H").c_str()), 0);
  cache.Forget(tree.PathOf("Src/Sub"));
  std::optional<HostPath> respelled = resolver.Resolve(tree.Path(), "\\SRC\\SUB\\UTIL.H");
  ASSERT_TRUE(respelled);
  EXPECT_EQ(respelled->name, "UTIL.H");
  EXPECT_TRUE(respelled->found);

  // A name that was missing is looked for again, not remembered as missing.
  EXPECT_FALSE(resolver.Resolve(tree.Path(), "\\SRC\\SUB\\LATE.C")->found);
  tree.WriteFile("Src/Sub/late.c", "");
  EXPECT_EQ(resolver.Resolve(tree.Path(), "\\SRC\\SUB\\LATE.C")->name, "late.c");
}

// With directories to look in, an entry spelt in capitals is taken where
// it exists without its directory being read: it is what the listing
// would have given, the first in byte order of its spellings.
TEST(NameResolverCapitalsTest, ANameSpeltInCapitalsIsFoundAsAListingWouldFindItWithoutOne) {
  HostTestDirectory tree;
  for (const char* name : {"SRC/MAIN.C", "SRC/main.c", "SRC/Main.c", "SRC/util.h", "Lower/x.c"})
    tree.WriteFile(name, "");
  ASSERT_EQ(symlink("missing", tree.PathOf("SRC/DEAD.C").c_str()), 0);
  struct Case {
    std::string_view dosPath;
    bool readsADirectory;
  } cases[] = {
      {"\\SRC\\MAIN.C", false}, {"\\src\\main.c", false}, {"\\SRC\\DEAD.C", false}, {"\\SRC", false},
      {"\\SRC\\UTIL.H", true},  {"\\LOWER\\X.C", true},   {"\\SRC\\NONE.C", true},
  };
  for (const Case& c : cases) {
    DirectoryCache plainCache;
    NameResolver plain(plainCache);
    DirectoryCache cache;
    LookupDirectories directories(&cache);
    NameResolver probing(cache, &directories);
    std::optional<HostPath> expected = plain.Resolve(tree.Path(), c.dosPath);
    std::optional<HostPath> where = probing.Resolve(tree.Path(), c.dosPath);
    ASSERT_TRUE(expected && where) << c.dosPath;
    EXPECT_EQ(where->directory, expected->directory) << c.dosPath;
    EXPECT_EQ(where->name, expected->name) << c.dosPath;
    EXPECT_EQ(where->found, expected->found) << c.dosPath;
    EXPECT_EQ(cache.Readings() > 0, c.readsADirectory) << c.dosPath;
    // What the entry showed when it was looked at is the entry itself.
    struct stat status;
    if (where->seen) {
      // And the name it was seen under is spelt in capitals.
      EXPECT_EQ(where->name, AsciiUpper(where->name)) << c.dosPath;
      ASSERT_EQ(lstat(where->Full().c_str(), &status), 0) << c.dosPath;
      EXPECT_EQ(where->status.st_ino, status.st_ino) << c.dosPath;
    }
    EXPECT_EQ(where->seen, !c.readsADirectory) << c.dosPath;
  }
}

// Directories resolved once are found again by their DOS text and their
// drive's root together: the same text under another root is another
// directory, and one pushed out of the few recent ones is still right.
TEST(NameResolverRecentTest, ADirectoryResolvedAgainIsTheOneOfItsOwnRootAndText) {
  HostTestDirectory first;
  HostTestDirectory second;
  for (const char* name : {"Src/a.c", "Inc/a.c", "Lib/a.c", "Doc/a.c", "Out/a.c", "Src/Sub/a.c"}) {
    first.WriteFile(name, "");
    std::string other = name;
    if (other.starts_with("Src"))
      other.replace(0, 3, "SRC");
    second.WriteFile(other, "");
  }
  DirectoryCache cache;
  LookupDirectories directories(&cache);
  NameResolver resolver(cache, &directories);
  struct Case {
    const HostTestDirectory* root;
    std::string_view dosPath;
    std::string directory;
  } cases[] = {
      {&first, "\\SRC\\A.C", "Src"},        {&second, "\\SRC\\A.C", "SRC"},       {&first, "\\INC\\A.C", "Inc"},
      {&first, "\\LIB\\A.C", "Lib"},        {&first, "\\DOC\\A.C", "Doc"},        {&first, "\\OUT\\A.C", "Out"},
      {&first, "\\SRC\\SUB\\A.C", "Src/Sub"}, {&second, "\\SRC\\SUB\\A.C", "SRC/Sub"},
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<NameResolver::DirectoryHint> hints;
    for (const Case& c : cases) {
      HostPath where;
      hints.emplace_back();
      ASSERT_TRUE(resolver.Resolve(c.root->Path(), c.dosPath, where, &hints.back())) << c.dosPath << " round " << round;
      EXPECT_EQ(where.directory, c.root->PathOf(c.directory)) << c.dosPath << " round " << round;
      EXPECT_EQ(where.name, "a.c") << c.dosPath << " round " << round;
      EXPECT_TRUE(where.found) << c.dosPath << " round " << round;
      // Another name beside it, through the hint just given.
      HostPath beside;
      ASSERT_TRUE(resolver.ResolveBeside("NEW.C", hints.back(), beside)) << c.dosPath;
      EXPECT_EQ(beside.directory, where.directory) << c.dosPath;
      EXPECT_EQ(beside.name, "NEW.C") << c.dosPath;
      EXPECT_FALSE(beside.found) << c.dosPath;
    }
    // Hints of directories pushed out of the recent ones since serve no
    // more, or still lead to their own directory.
    for (size_t i = 0; i < std::size(cases); ++i) {
      HostPath beside;
      if (resolver.ResolveBeside("A.C", hints[i], beside)) {
        EXPECT_EQ(beside.directory, cases[i].root->PathOf(cases[i].directory)) << cases[i].dosPath;
        EXPECT_EQ(beside.name, "a.c") << cases[i].dosPath;
      }
    }
    // Once the listing that they were found in is read anew, directories
    // are found where they are now.
    if (round == 1) {
      ASSERT_EQ(std::rename(first.PathOf("Inc").c_str(), first.PathOf("Old").c_str()), 0);
      first.WriteFile("INC/a.c", "");
      cache.Forget(first.Path());
      cases[2].directory = "INC";
    }
  }
}

TEST(JoinHostPathTest, JoinsWithOneSlash) {
  EXPECT_EQ(JoinHostPath("/", "src"), "/src");
  EXPECT_EQ(JoinHostPath("/tmp/a", "src"), "/tmp/a/src");
}

}  // namespace
}  // namespace tremvale
