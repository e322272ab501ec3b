/*
 * Checks the resolver over one real directory tree with names that differ only in case. The
 * lookups of a test share one resolver and cache, so later steps meet what earlier ones left
 * there.
 */
#include "platform/host_name_resolver.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

class HostNameResolverTest : public testing::Test {
 protected:
  HostNameResolverTest() : resolver(cache) {
    tree.MakeDirectory("Src/Sub");
    tree.MakeDirectory("src");  // after "Src" in byte order: invisible
    // Uppercase letters sort before lowercase in ASCII, so "MAIN.c" comes first of these three and
    // is what each spelling must give.
    tree.WriteFile("Src/Sub/Main.C", "");
    tree.WriteFile("Src/Sub/main.c", "");
    tree.WriteFile("Src/Sub/MAIN.c", "");
    tree.WriteFile("Src/Sub/util.h", "");
  }

  HostTestDirectory tree;
  // Declared before the resolver, which holds a reference to it and so must be destroyed first.
  HostDirectoryCache cache;
  HostNameResolver resolver;
};

TEST_F(HostNameResolverTest, ComponentsNameEntriesIgnoringCaseTheFirstInByteOrderWinning) {
  // The last three rows name nothing: the DOS spelling is kept, directories below a missing one
  // are still joined on, and a plain file such as MAIN.c can stand as the directory of a missing
  // X.
  struct Case {
    std::string_view dosPath;
    std::string directory;
    std::string name;
    bool found;
  } cases[] = {
      {"\\SRC\\SUB\\MAIN.C", "Src/Sub", "MAIN.c", true},
      {"\\src\\sub\\main.c", "Src/Sub", "MAIN.c", true},
      {"/src/SUB/Util.H", "Src/Sub", "util.h", true},
      {"\\SRC\\SUB", "Src", "Sub", true},
      {"\\SRC\\SUB\\New.C", "Src/Sub", "New.C", false},
      {"\\SRC\\NewDir\\Sub\\New.C", "Src/NewDir/Sub", "New.C", false},
      {"\\Src\\Sub\\MAIN.C\\X", "Src/Sub/MAIN.c", "X", false},
  };
  for (const Case& c : cases) {
    std::optional<HostPath> where = resolver.Resolve(tree.Path(), c.dosPath);
    ASSERT_TRUE(where) << c.dosPath;
    EXPECT_EQ(where->directory, tree.PathOf(c.directory)) << c.dosPath;
    EXPECT_EQ(where->name, c.name) << c.dosPath;
    EXPECT_EQ(where->found, c.found) << c.dosPath;
  }
}

TEST_F(HostNameResolverTest, TheRootResolvesToItselfAndNothingLeadsOutOfIt) {
  std::optional<HostPath> root = resolver.Resolve(tree.Path(), "\\");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Full(), tree.Path());
  EXPECT_TRUE(root->found);
  EXPECT_FALSE(resolver.Resolve(tree.Path(), "\\SRC\\..\\..\\X"));
  EXPECT_FALSE(resolver.Resolve(tree.Path(), "\\.\\X"));
  // The explicit length of 9 carries the view past the zero byte; without it the path would end at
  // "\SRC\A" and hold nothing to refuse.
  EXPECT_FALSE(resolver.Resolve(tree.Path(), std::string_view("\\SRC\\A\0/B", 9)));
}

// A path resolved again while no listing changed gives the same entry;
// once its listing is read anew, the entry as it is now.
TEST_F(HostNameResolverTest, APathResolvedAgainFollowsItsListingOnceThatChanges) {
  std::optional<HostPath> first = resolver.Resolve(tree.Path(), "\\SRC\\SUB\\UTIL.H");
  std::optional<HostPath> other = resolver.Resolve(tree.Path(), "\\SRC\\SUB\\MAIN.C");
  std::optional<HostPath> again = resolver.Resolve(tree.Path(), "\\SRC\\SUB\\UTIL.H");
  ASSERT_TRUE(first && other && again);
  EXPECT_EQ(again->Full(), first->Full());
  EXPECT_EQ(other->name, "MAIN.c");

  // Another program respells the file; the program learns of it.
  ASSERT_EQ(std::rename(tree.PathOf("Src/Sub/util.h").c_str(), tree.PathOf("Src/Sub/UTIL.H").c_str()), 0);
  // A kept listing that still holds util.h would be taken as it stands, so the rename has to be
  // announced.
  cache.Forget(tree.PathOf("Src/Sub"));
  std::optional<HostPath> respelled = resolver.Resolve(tree.Path(), "\\SRC\\SUB\\UTIL.H");
  ASSERT_TRUE(respelled);
  EXPECT_EQ(respelled->name, "UTIL.H");
  EXPECT_TRUE(respelled->found);

  // A name that was missing is looked for again, not remembered as missing.
  EXPECT_FALSE(resolver.Resolve(tree.Path(), "\\SRC\\SUB\\LATE.C")->found);
  // No Forget here: a name that the listing lacks has it brought up to date anyway.
  tree.WriteFile("Src/Sub/late.c", "");
  EXPECT_EQ(resolver.Resolve(tree.Path(), "\\SRC\\SUB\\LATE.C")->name, "late.c");
}

TEST(JoinHostPathTest, JoinsWithOneSlash) {
  EXPECT_EQ(JoinHostPath("/", "src"), "/src");
  EXPECT_EQ(JoinHostPath("/tmp/a", "src"), "/tmp/a/src");
}

}  // namespace
}  // namespace tremvale
