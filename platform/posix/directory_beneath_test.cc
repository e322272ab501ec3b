/*
 * Builds a small tree of real directories and symbolic links, then opens each path of a table
 * through OpenDirectoryBeneath and checks the descriptor and errno it gives.
 */
#include "platform/posix/directory_beneath.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

struct BeneathCase {
  const char* directory;  // below the tree, as the resolver would write it
  int error;              // 0 when it opens
};

// The drive's root is "root"; "outside" lies beside it.
TEST(DirectoryBeneathTest, OpensWhatLinksKeepBeneathTheRootAndNothingElse) {
  HostTestDirectory tree;
  tree.MakeDirectory("root/real/deep");
  tree.MakeDirectory("outside");
  ASSERT_EQ(symlink("real", tree.PathOf("root/relative").c_str()), 0);
  // The target is spelled from the host's own root, yet ends beneath "root", so it must open.
  ASSERT_EQ(symlink(tree.PathOf("root/real").c_str(), tree.PathOf("root/absolute").c_str()), 0);
  ASSERT_EQ(symlink("../outside", tree.PathOf("root/up").c_str()), 0);
  ASSERT_EQ(symlink(tree.PathOf("outside").c_str(), tree.PathOf("root/away").c_str()), 0);
  // Read from root/real/deep, the three ".." lead to root/real, root and the tree itself, so the
  // link ends at "outside".
  ASSERT_EQ(symlink("../../../outside", tree.PathOf("root/real/deep/upup").c_str()), 0);
  // Climbs from root/real to root only, so root/real/parent/real is root/real again.
  ASSERT_EQ(symlink("..", tree.PathOf("root/real/parent").c_str()), 0);
  const BeneathCase cases[] = {
      {"root", 0},
      {"root/real/deep", 0},
      {"root/relative/deep", 0},
      {"root/absolute/deep", 0},
      {"root/real/parent/real", 0},
      {"root/up", EXDEV},
      {"root/away", EXDEV},
      {"root/real/deep/upup", EXDEV},
      {"root/missing", ENOENT},
  };
  for (const BeneathCase& c : cases) {
    SCOPED_TRACE(c.directory);
    // Cleared so that an earlier case's errno cannot pass for this one's.
    errno = 0;
    int opened = OpenDirectoryBeneath(tree.PathOf("root"), tree.PathOf(c.directory));
    if (c.error == 0) {
      EXPECT_GE(opened, 0) << errno;
    } else {
      EXPECT_EQ(opened, -1);
      EXPECT_EQ(errno, c.error);
    }
    if (opened >= 0)
      close(opened);
  }
}

}  // namespace
}  // namespace tremvale
