#include "platform/posix/lookup_directories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

bool IsOpen(int descriptor) { return fcntl(descriptor, F_GETFD) >= 0; }

// The directory that `descriptor` is open on, by its identity.
bool IsOn(int descriptor, const std::string& path) {
  struct stat opened, named;
  return fstat(descriptor, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

TEST(LookupDirectoriesTest, KeepsADescriptorOfEachDirectoryAskedForAndLooksNamesUpInIt) {
  HostTestDirectory tree;
  tree.WriteFile("a/x.c", "");
  tree.WriteFile("b/y.c", "");
  ASSERT_EQ(symlink("b", tree.PathOf("link").c_str()), 0);
  LookupDirectories directories;
  int a = directories.Of(tree.PathOf("a"));
  int b = directories.Of(tree.PathOf("b"));
  int link = directories.Of(tree.PathOf("link"));
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(link, 0);
  EXPECT_EQ(directories.Of(tree.PathOf("a")), a);
  EXPECT_TRUE(IsOn(a, tree.PathOf("a")));
  EXPECT_TRUE(IsOn(link, tree.PathOf("b")));
  struct stat status;
  EXPECT_EQ(fstatat(a, "x.c", &status, 0), 0);
  EXPECT_NE(fstatat(a, "y.c", &status, 0), 0);
  EXPECT_EQ(fstatat(link, "y.c", &status, 0), 0);
  // No descriptor for what is no directory.
  EXPECT_EQ(directories.Of(tree.PathOf("a/x.c")), -1);
  EXPECT_EQ(directories.Of(tree.PathOf("missing")), -1);
  EXPECT_EQ(directories.Open(), 3u);
  directories.CloseAll();
  EXPECT_EQ(directories.Open(), 0u);
  EXPECT_FALSE(IsOpen(a));
  EXPECT_FALSE(IsOpen(b));
}

// However many directories a run goes through, no more than kKept stay
// open; the one asked for least recently goes first.
TEST(LookupDirectoriesTest, KeepsNoMoreThanAFewOpenAndClosesTheLeastRecentlyUsedFirst) {
  HostTestDirectory tree;
  const size_t count = 3 * LookupDirectories::kKept;
  for (size_t i = 0; i < count; ++i)
    tree.MakeDirectory("d" + std::to_string(i));
  LookupDirectories directories;
  int first = directories.Of(tree.PathOf("d0"));
  std::vector<int> opened;
  for (size_t i = 1; i < count; ++i) {
    opened.push_back(directories.Of(tree.PathOf("d" + std::to_string(i))));
    EXPECT_EQ(directories.Of(tree.PathOf("d0")), first) << "d0 is used all along";
    EXPECT_LE(directories.Open(), LookupDirectories::kKept);
  }
  EXPECT_EQ(directories.Open(), LookupDirectories::kKept);
  EXPECT_TRUE(IsOn(first, tree.PathOf("d0")));
  // The last ones asked for are still open on their directories.
  for (size_t i = count - LookupDirectories::kKept + 1; i < count; ++i)
    EXPECT_TRUE(IsOn(opened[i - 1], tree.PathOf("d" + std::to_string(i)))) << i;
}

// A hint finds its directory's descriptor again only while that is where
// it was: once descriptors have been pushed out or closed, each directory
// asked for with a hint still gets its own.
TEST(LookupDirectoriesTest, AHintGivesTheDescriptorOfItsOwnDirectoryEvenAfterOthersWerePushedOut) {
  HostTestDirectory tree;
  const size_t count = LookupDirectories::kKept + 3;
  for (size_t i = 0; i < count; ++i)
    tree.MakeDirectory("d" + std::to_string(i));
  LookupDirectories directories;
  std::vector<LookupDirectories::Hint> hints(count);
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < count; ++i) {
      std::string path = tree.PathOf("d" + std::to_string(i));
      int descriptor = directories.Of(path, &hints[i]);
      ASSERT_GE(descriptor, 0) << i;
      EXPECT_TRUE(IsOn(descriptor, path)) << i << " round " << round;
      // Asked for again at once, through its hint, it is the same.
      EXPECT_EQ(directories.Of(path, &hints[i]), descriptor) << i << " round " << round;
    }
    if (round == 1)
      directories.CloseAll();
  }
  EXPECT_LE(directories.Open(), LookupDirectories::kKept);
}

// A directory replaced under its path: its kept descriptor, even asked for
// through a hint that held a moment before, stays on the old one until
// the listings' paths generation moves, and from then on the new one at
// the path is opened.
TEST(LookupDirectoriesTest, AHintServesNoLongerOnceThePathsGenerationMoves) {
  HostTestDirectory tree;
  tree.WriteFile("sub/old.c", "");
  DirectoryCache cache(DirectoryCache::SystemClock, DirectoryCache::WATCH_NONE);
  ASSERT_NE(cache.Listing(tree.PathOf("sub")), nullptr);
  LookupDirectories directories(&cache);
  LookupDirectories::Hint hint;
  std::string path = tree.PathOf("sub");
  int before = directories.Of(path, &hint);
  ASSERT_GE(before, 0);
  ASSERT_EQ(rename(path.c_str(), tree.PathOf("moved").c_str()), 0);
  tree.WriteFile("sub/new.c", "");
  struct stat status;
  EXPECT_EQ(directories.Of(path, &hint), before) << "no listing changed yet";
  EXPECT_TRUE(directories.Look(path, "old.c", status, 0, &hint));
  cache.Forget(path);
  int after = directories.Of(path, &hint);
  ASSERT_GE(after, 0);
  EXPECT_TRUE(IsOn(after, path));
  EXPECT_TRUE(directories.Look(path, "new.c", status, 0, &hint));
  EXPECT_FALSE(directories.Look(path, "old.c", status, 0, &hint));
}

}  // namespace
}  // namespace tremvale
