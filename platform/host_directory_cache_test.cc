/*
 * Checks HostDirectoryCache against a real directory on the host: which names a listing gives and
 * finds, and when a kept listing is read anew. The tests change the directory without telling the
 * cache, then judge it by what Find answers or by how far Readings() has moved. Pauses let a
 * listing outlive its racy stage; one test sets the clock itself instead.
 */
#include "platform/host_directory_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/host_test_directory.h"

namespace tremvale {
namespace {

// Long enough for a directory's last change to be told apart from later
// ones on a file system with sub-second times.
void LetTheDirectorySettle() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

class HostDirectoryCacheTest : public testing::Test {
 protected:
  // Asks the cache anew each time, since a listing is valid only until the next call.
  bool Lists(std::string_view component) {
    const HostDirectoryListing* listing = cache.Listing(tree.Path());
    return listing != nullptr && listing->Find(component) != nullptr;
  }

  HostTestDirectory tree;
  HostDirectoryCache cache;
};

TEST_F(HostDirectoryCacheTest, ListsNamesInByteOrderAndFindsTheFirstOfEachCase) {
  // Needs a host file system that tells case apart, or "b.c" and "B.C" would be one file.
  for (const char* name : {"b.c", "B.C", "a.c", "Zeta"})
    tree.WriteFile(name, "");
  const HostDirectoryListing* listing = cache.Listing(tree.Path());
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->Names(), (std::vector<std::string>{"B.C", "Zeta", "a.c", "b.c"}));
  // Both "B.C" and "b.c" match; 'B' (66) comes before 'b' (98).
  EXPECT_EQ(*listing->Find("b.C"), "B.C");
  EXPECT_EQ(*listing->Find("ZETA"), "Zeta");
  EXPECT_EQ(listing->Find("zeta.c"), nullptr);
}

TEST_F(HostDirectoryCacheTest, NoListingForWhatIsNoDirectory) {
  tree.WriteFile("file", "");
  EXPECT_EQ(cache.Listing(tree.PathOf("file")), nullptr);
  EXPECT_EQ(cache.Listing(tree.PathOf("missing")), nullptr);
}

TEST_F(HostDirectoryCacheTest, ASettledDirectoryIsReadOnceUntilItChanges) {
  tree.WriteFile("old.c", "");
  // Without this pause the first listing could be racy, and the second lookup would raise the
  // count to 2.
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
// Clock is a plain function pointer and can carry no state, so the time lives in a global.
timespec TestClock() { return clockTime; }

TEST_F(HostDirectoryCacheTest, AListingTakenRightAfterAChangeIsReadAgainOnItsNextUse) {
  tree.WriteFile("a.c", "");
  struct stat status;
  ASSERT_EQ(stat(tree.Path().c_str(), &status), 0);
  HostDirectoryCache clocked(TestClock);
  // Gives what one lookup at time `now` costs: 1 when the directory was read, 0 when the kept
  // listing served.
  auto readings = [&](timespec now) {
    clockTime = now;
    uint64_t before = clocked.Readings();
    EXPECT_NE(clocked.Listing(tree.Path()), nullptr);
    return clocked.Readings() - before;
  };
  timespec changed = status.st_ctim;
  EXPECT_EQ(readings(changed), 1u);  // read in the instant of the change
  EXPECT_EQ(readings(changed), 1u);  // so it is read again
  // The kept listing is still the racy one, so this lookup reads once more; taken 3 seconds after
  // the change, the new listing can then be kept.
  EXPECT_EQ(readings({changed.tv_sec + 3, changed.tv_nsec}), 1u);
  EXPECT_EQ(readings({changed.tv_sec + 4, changed.tv_nsec}), 0u);  // settled
}

TEST_F(HostDirectoryCacheTest, AFileRestoredWhileTheListingIsKeptIsSeen) {
  tree.WriteFile("main.c", "");
  LetTheDirectorySettle();
  ASSERT_EQ(unlink(tree.PathOf("main.c").c_str()), 0);
  EXPECT_FALSE(Lists("MAIN.C"));
  LetTheDirectorySettle();  // the user takes a while at the prompt
  // Replaces the listing read just after the removal with a settled one, so that the restored file
  // has to show through the directory's stamp.
  EXPECT_FALSE(Lists("MAIN.C"));
  tree.WriteFile("main.c", "restored");
  EXPECT_TRUE(Lists("MAIN.C"));
}

TEST_F(HostDirectoryCacheTest, ForgettingADirectoryReadsItAgain) {
  LetTheDirectorySettle();
  EXPECT_FALSE(Lists("X"));
  // The directory has not changed, so without this call the settled listing would serve again and
  // the count stay at 1.
  cache.Forget(tree.Path());
  EXPECT_FALSE(Lists("X"));
  EXPECT_EQ(cache.Readings(), 2u);
}

}  // namespace
}  // namespace tremvale
