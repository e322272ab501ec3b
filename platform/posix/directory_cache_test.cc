#include "platform/posix/directory_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/ascii.h"
#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

// Long enough for a directory's last change to be told apart from later
// ones on a file system with sub-second times.
void LetTheDirectorySettle() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

class DirectoryCacheTest : public testing::Test {
 public:
  void SetUp() override {
    if (!NoticesEveryChange(tree.Path()))
      watched = false;
  }

 protected:
  // The folder dir, holding a.c, read by `reader` once its stamp has
  // settled; its host path.
  std::string ListedDirectoryHoldingA(DirectoryCache& reader) {
    tree.WriteFile("dir/a.c", "");
    LetTheDirectorySettle();
    std::string path = tree.PathOf("dir");
    EXPECT_NE(reader.Find(path, "A.C").name, nullptr);
    return path;
  }

  bool Lists(std::string_view component) {
    const DirectoryListing* listing = cache.Listing(tree.Path());
    return listing != nullptr && listing->Find(component) != nullptr;
  }

  HostTestDirectory tree;
  DirectoryCache cache;
  bool watched = true;  // the test directory lies on a local file system
};

// A listing follows additions and removals one by one: each name ignoring
// case finds its first spelling in byte order of those there now, in
// directories of a few names and of many (whose table grows as they come).
TEST(DirectoryListingTest, FollowsAdditionsAndRemovalsKeepingTheFirstSpellingOfEachName) {
  struct Step {
    char change;  // '+' add, '-' remove
    std::string name;
    std::string_view lookedUp;
    const char* first;  // null: none
  } steps[] = {
      {'+', "main.c", "MAIN.C", "main.c"},  {'+', "Main.c", "main.C", "Main.c"},
      {'+', "MAIN.C", "Main.C", "MAIN.C"},  {'+', "MAIN.C", "main.c", "MAIN.C"},
      {'-', "Main.c", "MAIN.C", "MAIN.C"},  {'-', "MAIN.C", "MAIN.C", "main.c"},
      {'-', "MAIN.C", "main.c", "main.c"},  {'-', "main.c", "MAIN.C", nullptr},
      {'-', "main.c", "MAIN.C", nullptr},   {'+', "util.h", "UTIL.H", "util.h"},
      {'+', "main.c", "MAIN.C", "main.c"},  {'-', "util.h", "MAIN.C", "main.c"},
  };
  for (size_t others : {0, 5, 100}) {
    std::vector<std::string> names;
    for (size_t i = 0; i < others; ++i)
      names.push_back("file" + std::to_string(i) + ".c");
    DirectoryListing listing(names);
    for (const Step& step : steps) {
      if (step.change == '+')
        listing.Add(step.name);
      else
        listing.Remove(step.name);
      const DirectoryListing::Name* first = listing.Find(step.lookedUp);
      if (step.first == nullptr)
        EXPECT_EQ(first, nullptr) << step.change << step.name << " with " << others;
      else
        EXPECT_TRUE(first && *first == step.first) << step.change << step.name << " with " << others;
      for (size_t i = 0; i < others; ++i)
        ASSERT_TRUE(listing.Find("FILE" + std::to_string(i) + ".C")) << i << " after " << step.change << step.name;
    }
    EXPECT_EQ(listing.Names().size(), others + 1);  // main.c is back
    EXPECT_EQ(listing.Find("NONE.C"), nullptr);
  }
  // Many additions, then the removal of all but the last.
  DirectoryListing grown;
  for (int i = 0; i < 300; ++i)
    grown.Add("n" + std::to_string(i));
  for (int i = 0; i < 299; ++i)
    grown.Remove("n" + std::to_string(i));
  for (int i = 0; i < 299; ++i)
    EXPECT_EQ(grown.Find("N" + std::to_string(i)), nullptr) << i;
  ASSERT_TRUE(grown.Find("N299"));
  EXPECT_EQ(*grown.Find("N299"), "n299");
  EXPECT_EQ(grown.Names(), std::vector<std::string>{"n299"});
}

// The full list of names, once asked for, follows every change after it,
// also of a spelling that is not a name's first; adding a name twice, or
// removing one that is not there, changes nothing.
TEST(DirectoryListingTest, ItsNamesFollowChangesMadeAfterTheyWereListed) {
  struct Step {
    char change;  // '+' add, '-' remove
    const char* name;
    std::vector<std::string> names;  // after the change
  } steps[] = {
      {'+', "b.c", {"B.C", "a.c", "b.c"}},
      {'+', "b.c", {"B.C", "a.c", "b.c"}},
      {'-', "A.C", {"B.C", "a.c", "b.c"}},
      {'+', "b.C", {"B.C", "a.c", "b.C", "b.c"}},
      {'-', "B.C", {"a.c", "b.C", "b.c"}},
      {'-', "b.c", {"a.c", "b.C"}},
      {'+', "0.c", {"0.c", "a.c", "b.C"}},
      {'-', "b.C", {"0.c", "a.c"}},
  };
  DirectoryListing listing({"a.c", "B.C"});
  ASSERT_EQ(listing.Names(), (std::vector<std::string>{"B.C", "a.c"}));
  for (const Step& step : steps) {
    if (step.change == '+')
      listing.Add(step.name);
    else
      listing.Remove(step.name);
    EXPECT_EQ(listing.Names(), step.names) << step.change << step.name;
  }
  EXPECT_EQ(listing.Find("B.C"), nullptr);
  EXPECT_EQ(*listing.Find("A.C"), "a.c");
  // A removal while the list is not sorted (an addition came after it
  // was last asked for).
  listing.Add("c.c");
  listing.Remove("a.c");
  EXPECT_EQ(listing.Names(), (std::vector<std::string>{"0.c", "c.c"}));
}

TEST(DirectoryListingTest, FirstSpellingsAreTheFirstOfEachCaseThatAreKeptInByteOrder) {
  DirectoryListing listing({"b.prj", "main.c", "B.PRJ", "a.prj", "Z.PRJ", "A.Prj"});
  listing.Add("c.PRJ");
  listing.Remove("A.Prj");
  auto isProject = [](std::string_view name) {
    return name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".PRJ");
  };
  EXPECT_EQ(listing.FirstSpellings(isProject), (std::vector<std::string>{"B.PRJ", "Z.PRJ", "a.prj", "c.PRJ"}));
  EXPECT_EQ(listing.FirstSpellings([](std::string_view) { return false; }), std::vector<std::string>{});
}

TEST_F(DirectoryCacheTest, ListsNamesInByteOrderAndFindsTheFirstOfEachCase) {
  for (const char* name : {"b.c", "B.C", "a.c", "Zeta"})
    tree.WriteFile(name, "");
  const DirectoryListing* listing = cache.Listing(tree.Path());
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->Names(), (std::vector<std::string>{"B.C", "Zeta", "a.c", "b.c"}));
  EXPECT_EQ(*listing->Find("b.C"), "B.C");
  EXPECT_EQ(*listing->Find("ZETA"), "Zeta");
  EXPECT_EQ(listing->Find("zeta.c"), nullptr);
}

TEST_F(DirectoryCacheTest, NoListingForWhatIsNoDirectory) {
  tree.WriteFile("file", "");
  EXPECT_EQ(cache.Listing(tree.PathOf("file")), nullptr);
  EXPECT_EQ(cache.Listing(tree.PathOf("missing")), nullptr);
}

TEST_F(DirectoryCacheTest, ASettledDirectoryIsReadOnceUntilItChanges) {
  tree.WriteFile("old.c", "");
  LetTheDirectorySettle();
  EXPECT_TRUE(Lists("OLD.C"));
  EXPECT_TRUE(Lists("OLD.C"));
  EXPECT_EQ(cache.Readings(), 1u);

  tree.WriteFile("new.c", "");  // someone else adds a file
  EXPECT_TRUE(Lists("NEW.C"));
  ASSERT_EQ(unlink(tree.PathOf("old.c").c_str()), 0);
  EXPECT_FALSE(Lists("OLD.C"));
}

// A clock that stands where a test puts it.
timespec clockTime;
timespec TestClock() { return clockTime; }

TEST_F(DirectoryCacheTest, AListingTakenRightAfterAChangeIsReadAgainOnItsNextUse) {
  tree.WriteFile("a.c", "");
  struct stat status;
  ASSERT_EQ(stat(tree.Path().c_str(), &status), 0);
  // Without notices, the stamps alone tell when to read again.
  DirectoryCache clocked(TestClock, DirectoryCache::WATCH_NONE);
  auto readings = [&](timespec now) {
    clockTime = now;
    uint64_t before = clocked.Readings();
    EXPECT_NE(clocked.Listing(tree.Path()), nullptr);
    return clocked.Readings() - before;
  };
  timespec changed = status.st_ctim;
  EXPECT_EQ(readings(changed), 1u);  // read in the instant of the change
  EXPECT_EQ(readings(changed), 1u);  // so it is read again
  EXPECT_EQ(readings({changed.tv_sec + 3, changed.tv_nsec}), 1u);
  EXPECT_EQ(readings({changed.tv_sec + 4, changed.tv_nsec}), 0u);  // settled
}

TEST_F(DirectoryCacheTest, AFileRestoredWhileTheListingIsKeptIsSeen) {
  tree.WriteFile("main.c", "");
  LetTheDirectorySettle();
  ASSERT_EQ(unlink(tree.PathOf("main.c").c_str()), 0);
  EXPECT_FALSE(Lists("MAIN.C"));
  LetTheDirectorySettle();  // the user takes a while at the prompt
  EXPECT_FALSE(Lists("MAIN.C"));
  tree.WriteFile("main.c", "restored");
  EXPECT_TRUE(Lists("MAIN.C"));
}

TEST_F(DirectoryCacheTest, ForgettingADirectoryReadsItAgain) {
  LetTheDirectorySettle();
  EXPECT_FALSE(Lists("X"));
  cache.Forget(tree.Path());
  EXPECT_FALSE(Lists("X"));
  EXPECT_EQ(cache.Readings(), 2u);
}

TEST_F(DirectoryCacheTest, AWatchedListingFollowsEveryChangeWithoutReadingAgain) {
  if (!watched)
    GTEST_SKIP() << "the test directory is not on a local file system";
  tree.WriteFile("main.c", "");
  EXPECT_TRUE(Lists("MAIN.C"));
  tree.WriteFile("util.c", "");  // at once, in the same tick of the file clock
  EXPECT_TRUE(Lists("UTIL.C"));
  tree.WriteFile("Main.c", "");  // a spelling that comes first in byte order
  EXPECT_EQ(*cache.Listing(tree.Path())->Find("MAIN.C"), "Main.c");
  ASSERT_EQ(unlink(tree.PathOf("Main.c").c_str()), 0);
  EXPECT_EQ(*cache.Listing(tree.Path())->Find("MAIN.C"), "main.c");
  ASSERT_EQ(rename(tree.PathOf("util.c").c_str(), tree.PathOf("tool.c").c_str()), 0);
  EXPECT_FALSE(Lists("UTIL.C"));
  EXPECT_TRUE(Lists("TOOL.C"));
  EXPECT_EQ(cache.Listing(tree.Path())->Names(), (std::vector<std::string>{"main.c", "tool.c"}));
  EXPECT_EQ(cache.Readings(), 1u);
}

TEST_F(DirectoryCacheTest, WhatWasKeptBelowADirectoryThatWentIsReadAnew) {
  if (!watched)
    GTEST_SKIP() << "the test directory is not on a local file system";
  tree.WriteFile("sub/old.c", "");
  ASSERT_NE(cache.Listing(tree.PathOf("sub")), nullptr);
  EXPECT_TRUE(Lists("SUB"));
  ASSERT_EQ(rename(tree.PathOf("sub").c_str(), tree.PathOf("gone").c_str()), 0);
  tree.WriteFile("sub/new.c", "");  // a new directory under the old name
  const DirectoryListing* listing = cache.Listing(tree.PathOf("sub"));
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->Names(), std::vector<std::string>{"new.c"});
}

TEST(DirectoryWatchTest, OnlyLocalFileSystemsNoticeEveryChange) {
  EXPECT_FALSE(NoticesEveryChange("/proc"));
  EXPECT_FALSE(NoticesEveryChange("/no/such/directory"));
}

// ---- Lookups of one name for a path -----------------------------------------------

// A name found in the kept listing is taken without a notice or a look at
// the directory; a name not found brings the listing up to date first.
TEST_F(DirectoryCacheTest, AFoundNameIsTakenAsKeptAndAMissingOneIsLookedForAnew) {
  tree.WriteFile("Old.c", "");
  LetTheDirectorySettle();
  HostLookup first = cache.Find(tree.Path(), "OLD.C");
  ASSERT_NE(first.name, nullptr);
  EXPECT_EQ(*first.name, "Old.c");
  EXPECT_TRUE(first.listed);

  tree.WriteFile("new.c", "");  // someone else adds a file
  LetTheDirectorySettle();
  EXPECT_EQ(*cache.Find(tree.Path(), "old.c").name, "Old.c");
  EXPECT_EQ(cache.Readings(), 1u);  // the kept listing answered
  HostLookup added = cache.Find(tree.Path(), "NEW.C");
  ASSERT_NE(added.name, nullptr);
  EXPECT_EQ(*added.name, "new.c");

  HostLookup missing = cache.Find(tree.Path(), "GONE.C");
  EXPECT_EQ(missing.name, nullptr);
  EXPECT_TRUE(missing.listed);
  HostLookup nowhere = cache.Find(tree.PathOf("missing"), "A.C");
  EXPECT_EQ(nowhere.name, nullptr);
  EXPECT_FALSE(nowhere.listed);
}

// Before the program has waited for the user nothing is watched: a name
// that the listing lacks has the directory checked by its stamp, and what
// the program adds itself goes into the listing without a reading.
TEST_F(DirectoryCacheTest, UntilTheFirstWaitListingsAreCheckedByTheirStampsAndTakeInOwnAdditions) {
  DirectoryCache unwatched(DirectoryCache::SystemClock, DirectoryCache::WATCH_AFTER_FIRST_WAIT);
  tree.WriteFile("a.c", "");
  LetTheDirectorySettle();
  EXPECT_NE(unwatched.Find(tree.Path(), "A.C").name, nullptr);
  EXPECT_EQ(unwatched.Find(tree.Path(), "B.C").name, nullptr);
  EXPECT_EQ(unwatched.Readings(), 1u);

  tree.WriteFile("B.C", "");  // as the program does, then tells the cache
  unwatched.NoteAdded(tree.Path(), "B.C");
  EXPECT_EQ(*unwatched.Find(tree.Path(), "b.c").name, "B.C");
  EXPECT_EQ(unwatched.Find(tree.Path(), "C.C").name, nullptr);
  EXPECT_EQ(unwatched.Readings(), 1u);

  tree.WriteFile("c.c", "");  // someone else adds a file
  LetTheDirectorySettle();
  EXPECT_EQ(*unwatched.Find(tree.Path(), "C.C").name, "c.c");
  EXPECT_EQ(unwatched.Readings(), 2u);
}

// A name missing from a listing read for that very lookup is missing: the
// directory is not read again at once, even one changed a moment ago
// (whose listing is read again at its next use).
TEST_F(DirectoryCacheTest, ANameMissingFromAListingJustReadIsNotLookedForAgainAtOnce) {
  DirectoryCache unwatched(DirectoryCache::SystemClock, DirectoryCache::WATCH_AFTER_FIRST_WAIT);
  tree.WriteFile("a.c", "");  // the directory changed just now
  HostLookup missing = unwatched.Find(tree.Path(), "B.C");
  EXPECT_EQ(missing.name, nullptr);
  EXPECT_TRUE(missing.listed);
  EXPECT_EQ(unwatched.Readings(), 1u);
}

// A directory that the program has just made is kept as empty, without a
// reading, until its stamp shows someone else's change; one that a link
// has taken the place of is not kept.
TEST_F(DirectoryCacheTest, ADirectoryMadeByTheProgramIsKeptEmptyWithoutAReading) {
  DirectoryCache unwatched(DirectoryCache::SystemClock, DirectoryCache::WATCH_AFTER_FIRST_WAIT);
  int parent = open(tree.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(parent, 0);
  ASSERT_EQ(mkdirat(parent, "MADE", 0777), 0);
  unwatched.NoteMadeDirectory(tree.PathOf("MADE"), parent, "MADE");
  HostLookup missing = unwatched.Find(tree.PathOf("MADE"), "A.C");
  EXPECT_EQ(missing.name, nullptr);
  EXPECT_TRUE(missing.listed);
  EXPECT_EQ(unwatched.Readings(), 0u);

  LetTheDirectorySettle();
  tree.WriteFile("MADE/a.c", "");  // someone else's file
  EXPECT_NE(unwatched.Find(tree.PathOf("MADE"), "A.C").name, nullptr);
  EXPECT_EQ(unwatched.Readings(), 1u);

  ASSERT_EQ(symlink("MADE", tree.PathOf("LINK").c_str()), 0);
  unwatched.NoteMadeDirectory(tree.PathOf("LINK"), parent, "LINK");
  EXPECT_FALSE(unwatched.Keeps(tree.PathOf("LINK")));
  close(parent);
}

// Where host paths lead can have changed only when a kept listing was
// dropped, read anew or followed a notice: not when a directory is first
// read, nor when the program adds a name of its own.
TEST_F(DirectoryCacheTest, ThePathsGenerationChangesOnlyWhereAPathMayLeadElsewhere) {
  tree.WriteFile("sub/a.c", "");
  DirectoryCache unwatched(DirectoryCache::SystemClock, DirectoryCache::WATCH_NONE);
  uint64_t start = unwatched.PathsGeneration();
  ASSERT_NE(unwatched.Listing(tree.Path()), nullptr);
  ASSERT_NE(unwatched.Listing(tree.PathOf("sub")), nullptr);
  EXPECT_EQ(unwatched.PathsGeneration(), start) << "first readings";
  uint64_t generation = unwatched.Generation();
  tree.WriteFile("sub/b.c", "");
  unwatched.NoteAdded(tree.PathOf("sub"), "b.c");
  EXPECT_NE(unwatched.Generation(), generation);
  EXPECT_EQ(unwatched.PathsGeneration(), start) << "the program's own addition";
  unwatched.Forget(tree.PathOf("sub"));
  uint64_t forgotten = unwatched.PathsGeneration();
  EXPECT_NE(forgotten, start) << "a listing dropped";
  ASSERT_NE(unwatched.Listing(tree.PathOf("sub")), nullptr);
  EXPECT_EQ(unwatched.PathsGeneration(), forgotten) << "read again after it was dropped";
  unwatched.NoteChange(tree.Path());
  EXPECT_NE(unwatched.PathsGeneration(), forgotten) << "a change of the program's own";

  if (!watched)
    GTEST_SKIP() << "no notices where the test directory lies";
  ASSERT_NE(cache.Listing(tree.PathOf("sub")), nullptr);
  uint64_t before = cache.PathsGeneration();
  ASSERT_EQ(rename(tree.PathOf("sub/a.c").c_str(), tree.PathOf("sub/c.c").c_str()), 0);
  cache.TakeNotices();
  EXPECT_NE(cache.PathsGeneration(), before) << "a notice followed";
}

// The program's file went into the directory it had open, but by the time
// the cache learns of it someone has put another directory at the path:
// the kept listing is of no directory there any more, and is not taken as
// that one's.
TEST_F(DirectoryCacheTest, AnAdditionToADirectoryThatWasReplacedMeanwhileDropsItsListing) {
  DirectoryCache unwatched(DirectoryCache::SystemClock, DirectoryCache::WATCH_NONE);
  std::string path = ListedDirectoryHoldingA(unwatched);

  tree.WriteFile("dir/B.C", "");  // the program's copy
  ASSERT_EQ(rename(path.c_str(), tree.PathOf("old").c_str()), 0);
  tree.WriteFile("dir/other.c", "");  // someone else's directory in its place
  unwatched.NoteAdded(path, "B.C");
  EXPECT_EQ(unwatched.Find(path, "A.C").name, nullptr);
  EXPECT_EQ(unwatched.Find(path, "B.C").name, nullptr);
  EXPECT_NE(unwatched.Find(path, "OTHER.C").name, nullptr);
}

// Noted through the directory written into, an addition takes that
// directory's stamp; the path, which leads to another directory by now,
// shows it at the next look by the path: a name that the listing lacks.
TEST_F(DirectoryCacheTest, AnAdditionNotedThroughItsDirectoryLeavesThePathToItsNextLook) {
  DirectoryCache unwatched(DirectoryCache::SystemClock, DirectoryCache::WATCH_NONE);
  std::string path = ListedDirectoryHoldingA(unwatched);
  int written = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(written, 0);

  tree.WriteFile("dir/B.C", "");  // the program's copy
  unwatched.NoteAdded(path, "B.C", written);
  EXPECT_EQ(*unwatched.Find(path, "b.c").name, "B.C");
  EXPECT_EQ(unwatched.Find(path, "C.C").name, nullptr);
  EXPECT_EQ(unwatched.Readings(), 1u);  // the stamp taken through it holds

  ASSERT_EQ(rename(path.c_str(), tree.PathOf("old").c_str()), 0);
  tree.WriteFile("dir/other.c", "");  // someone else's directory in its place
  tree.WriteFile("old/D.C", "");     // the program's next copy
  unwatched.NoteAdded(path, "D.C", written);
  EXPECT_NE(unwatched.Find(path, "OTHER.C").name, nullptr);
  EXPECT_EQ(unwatched.Find(path, "D.C").name, nullptr);
  close(written);
}

}  // namespace
}  // namespace tremvale
