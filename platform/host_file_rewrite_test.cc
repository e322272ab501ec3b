/*
 * Runs host file rewrites against real files in a test folder and checks what is left on disk. A
 * typical test opens P.PRJ, which reads and locks it, then calls Replace with new bytes and a
 * backup name, and compares the outcome's fields with the files' contents, bits and names.
 * Whatever should disturb the rewrite has to happen between those two calls, since the identity,
 * size and time to compare against are taken at the open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host_file_io.h"
#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

std::vector<uint8_t> BytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class HostFileRewriteTest : public testing::Test {
 protected:
  void SetUp() override { tree.WriteFile("P.PRJ", "old bytes"); }

  std::unique_ptr<HostFileRewrite> Open() {
    std::string error;
    std::unique_ptr<HostFileRewrite> rewrite = OpenHostFileRewrite(path, 1024, error);
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot
    // stand in a function that returns one.
    EXPECT_TRUE(rewrite) << error;
    return rewrite;
  }

  HostTestDirectory tree;
  // Initialised from `tree`, so it must stay declared after it.
  std::string path = tree.PathOf("P.PRJ");
};

TEST_F(HostFileRewriteTest, ReplacesTheFileAndKeepsTheOldBytesAsTheBackup) {
  std::unique_ptr<HostFileRewrite> rewrite = Open();
  EXPECT_EQ(rewrite->Bytes(), BytesOf("old bytes"));
  HostRewriteOutcome outcome = rewrite->Replace(BytesOf("new"), true, path + ".BAK");
  EXPECT_TRUE(outcome.written) << outcome.problem;
  EXPECT_EQ(outcome.backupPath, path + ".BAK");
  EXPECT_EQ(tree.ReadFile("P.PRJ"), "new");
  EXPECT_EQ(tree.ReadFile("P.PRJ.BAK"), "old bytes");
  EXPECT_EQ(tree.Listing(), "P.PRJ P.PRJ.BAK");
}

// Another program's write between the read and the rename would be lost
// under the new bytes: the new bytes are dropped instead, whichever way it
// wrote (in place, or a new file renamed over the old one).
TEST_F(HostFileRewriteTest, AFileChangedAfterItWasReadIsNotReplaced) {
  // Each case trips a different part of the check: 14 bytes against 9 changes the size, "OLD
  // BYTES" keeps 9 bytes and differs only in time, and the rename brings in another inode.
  struct Case {
    const char* how;
    void (*change)(const HostTestDirectory&);
  } cases[] = {
      {"written in place, longer", [](const HostTestDirectory& t) { t.WriteFile("P.PRJ", "the IDE's save"); }},
      {"written in place, same size, later", [](const HostTestDirectory& t) { t.WriteFile("P.PRJ", "OLD BYTES", 2000000000); }},
      {"replaced by another file", [](const HostTestDirectory& t) {
         // Made while P.PRJ still exists, so the two cannot share an inode even though their bytes
         // are equal.
         t.WriteFile("OTHER", "old bytes");
         std::rename(t.PathOf("OTHER").c_str(), t.PathOf("P.PRJ").c_str());
       }},
  };
  for (const Case& c : cases) {
    tree.WriteFile("P.PRJ", "old bytes", 1000000000);
    // Scoped to the round: its lock must go before the next round opens the file, as flock also
    // conflicts between two opens in one process.
    std::unique_ptr<HostFileRewrite> rewrite = Open();
    c.change(tree);
    std::string now = tree.ReadFile("P.PRJ");
    HostRewriteOutcome outcome = rewrite->Replace(BytesOf("new"), true, path + ".BAK");
    EXPECT_FALSE(outcome.written) << c.how;
    EXPECT_TRUE(outcome.changed) << c.how;
    EXPECT_EQ(tree.ReadFile("P.PRJ"), now) << c.how;
    EXPECT_EQ(tree.Listing(), "P.PRJ") << c.how;  // no backup, no temporary file
  }
}

TEST_F(HostFileRewriteTest, BackupAndRewriteKeepTheOriginalsBitsOwnerAndAttributes) {
  // Temporary files are made with 0600, so the group's read bit shows that the bits were copied.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // Some file systems refuse user attributes; the attribute checks are then skipped.
  bool attributes = setxattr(path.c_str(), "user.note", "kept", 4, 0) == 0;
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 1234, 2345), 0);
  }
  // The mask belongs to the whole process, so it is put back straight after the rewrite.
  mode_t mask = umask(0);
  // The temporary that Open() returns lives to the end of the full expression, so the file stays
  // open and locked throughout Replace.
  HostRewriteOutcome outcome = Open()->Replace(BytesOf("new"), true, path + ".BAK");
  umask(mask);
  ASSERT_TRUE(outcome.written) << outcome.problem;
  for (const std::string& file : {path, path + ".BAK"}) {
    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << file;
    if (root) {
      EXPECT_EQ(status.st_uid, 1234u) << file;
      EXPECT_EQ(status.st_gid, 2345u) << file;
    }
    if (attributes) {
      // Zero-filled because the attribute's 4 bytes are stored without a terminator.
      char value[16] = {};
      EXPECT_EQ(getxattr(file.c_str(), "user.note", value, sizeof value), 4) << file;
      EXPECT_EQ(std::string(value), "kept") << file;
    }
  }
}

TEST_F(HostFileRewriteTest, ABackupTakesTheFirstFreeNameAndNeverOverwritesAFile) {
  tree.WriteFile("P.PRJ.BAK", "the user's own");
  tree.WriteFile("P.PRJ.BAK.1", "an earlier backup");
  HostRewriteOutcome outcome = Open()->Replace(BytesOf("new"), true, path + ".BAK");
  ASSERT_TRUE(outcome.written) << outcome.problem;
  // P.PRJ.BAK and P.PRJ.BAK.1 both give EEXIST, so the third try, number 2, is taken.
  EXPECT_EQ(outcome.backupPath, path + ".BAK.2");
  EXPECT_EQ(tree.ReadFile("P.PRJ.BAK"), "the user's own");
  EXPECT_EQ(tree.ReadFile("P.PRJ.BAK.1"), "an earlier backup");
  EXPECT_EQ(tree.ReadFile("P.PRJ.BAK.2"), "old bytes");
}

// A read-only file is refused before anything is written, its backup
// included.
TEST_F(HostFileRewriteTest, AReadOnlyFileIsRefusedBeforeItsBackupIsTouched) {
  tree.WriteFile("P.PRJ.BAK", "an earlier backup");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Holds for root too: Replace tests the mode itself (0444 & 0222 is 0) instead of trying to
  // write.
  HostRewriteOutcome outcome = Open()->Replace(BytesOf("new"), true, path + ".BAK");
  EXPECT_FALSE(outcome.written);
  EXPECT_FALSE(outcome.changed);
  EXPECT_EQ(outcome.problem, "cannot be replaced (access denied)");
  EXPECT_EQ(tree.ReadFile("P.PRJ"), "old bytes");
  EXPECT_EQ(tree.ReadFile("P.PRJ.BAK"), "an earlier backup");
  EXPECT_EQ(tree.Listing(), "P.PRJ P.PRJ.BAK");
}

TEST_F(HostFileRewriteTest, WhatIsNoFileIsNotOpenedAndNotWaitedFor) {
  tree.MakeDirectory("FOLDER.PRJ");
  // With no writer, a plain read-only open of this pipe would block and hang the test; the
  // non-blocking open returns and the regular-file check then refuses it.
  ASSERT_EQ(mkfifo(tree.PathOf("PIPE.PRJ").c_str(), 0600), 0);
  for (const char* name : {"FOLDER.PRJ", "PIPE.PRJ", "MISSING.PRJ"}) {
    std::string error;
    EXPECT_FALSE(OpenHostFileRewrite(tree.PathOf(name), 1024, error)) << name;
    EXPECT_EQ(error, "cannot be opened") << name;
  }
}

TEST_F(HostFileRewriteTest, ALinkIsWrittenThroughToTheFileItLeadsTo) {
  tree.MakeDirectory("real");
  tree.WriteFile("real/P.PRJ", "linked bytes");
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(symlink("real/P.PRJ", path.c_str()), 0);
  std::unique_ptr<HostFileRewrite> rewrite = Open();
  // The target comes from realpath, so this match needs a test folder whose own path contains no
  // links.
  EXPECT_EQ(rewrite->LinkTarget(), tree.PathOf("real/P.PRJ"));
  // The backup name lies beside the link, so the old bytes land there and not in the target's
  // folder.
  HostRewriteOutcome outcome = rewrite->Replace(BytesOf("new"), true, path + ".BAK");
  ASSERT_TRUE(outcome.written) << outcome.problem;
  struct stat status;
  // lstat looks at the name itself; stat would follow the link and could not tell whether it
  // survived.
  ASSERT_EQ(lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(tree.ReadFile("real/P.PRJ"), "new");
  EXPECT_EQ(tree.ReadFile("P.PRJ.BAK"), "linked bytes");
}

}  // namespace
}  // namespace tremvale
