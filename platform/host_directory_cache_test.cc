#include "platform/host_directory_cache.h"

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
  bool Lists(std::string_view component) {
    const HostDirectoryListing* listing = cache.Listing(tree.Path());
    return listing != nullptr && listing->Find(component) != nullptr;
  }

  HostTestDirectory tree;
  HostDirectoryCache cache;
};

TEST_F(HostDirectoryCacheTest, ListsNamesInByteOrderAndFindsTheFirstOfEachCase) {
  for (const char* name : {"b.c", "B.C", "a.c", "Zeta"})
    tree.WriteFile(name, "");
  const HostDirectoryListing* listing = cache.Listing(tree.Path());
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->Names(), (std::vector<std::string>{"B.C", "Zeta", "a.c", "b.c"}));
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
  LetTheDirectorySettle();
  EXPECT_TRUE(Lists("OLD.C"));
  EXPECT_TRUE(Lists("OLD.C"));
  EXPECT_EQ(cache.Readings(), 1u);

  tree.WriteFile("new.c", "");  // someone else adds a file
  EXPECT_TRUE(Lists("NEW.C"));
  ASSERT_EQ(unlink(tree.PathOf("old.c").c_str()), 0);
  EXPECT_FALSE(Lists("OLD.C"));
}

TEST_F(HostDirectoryCacheTest, AListingTakenRightAfterAChangeIsReadAgainOnItsNextUse) {
  tree.WriteFile("a.c", "");
  EXPECT_TRUE(Lists("A.C"));
  EXPECT_TRUE(Lists("A.C"));
  EXPECT_EQ(cache.Readings(), 2u);
  LetTheDirectorySettle();
  EXPECT_TRUE(Lists("A.C"));
  EXPECT_TRUE(Lists("A.C"));
  EXPECT_EQ(cache.Readings(), 3u);
}

TEST_F(HostDirectoryCacheTest, AFileRestoredWhileTheListingIsKeptIsSeen) {
  tree.WriteFile("main.c", "");
  LetTheDirectorySettle();
  ASSERT_EQ(unlink(tree.PathOf("main.c").c_str()), 0);
  EXPECT_FALSE(Lists("MAIN.C"));
  LetTheDirectorySettle();  // the user takes a while at the prompt
  EXPECT_FALSE(Lists("MAIN.C"));
  tree.WriteFile("main.c", "restored");
  EXPECT_TRUE(Lists("MAIN.C"));
}

TEST_F(HostDirectoryCacheTest, ForgettingADirectoryReadsItAgain) {
  LetTheDirectorySettle();
  EXPECT_FALSE(Lists("X"));
  cache.Forget(tree.Path());
  EXPECT_FALSE(Lists("X"));
  EXPECT_EQ(cache.Readings(), 2u);
}

}  // namespace
}  // namespace tremvale
