/*
 * Checks the memo through its public calls: what it skips, and which written files make it forget.
 * Where a test has several cases, each row gets a fresh memo, since one match empties it for the
 * checks that follow. Paths are plain text and identities are made up, so no file is opened.
 */
#include "copy/copy_memo.h"

#include <gtest/gtest.h>

namespace tremvale {
namespace {

TEST(CopyMemoTest, AFileIsRememberedByItsName) {
  CopyMemo memo;
  EXPECT_FALSE(memo.IsRemembered("C:\\INC\\A.H"));
  memo.Remember("C:\\INC\\A.H", "C:\\INC\\A.H");
  EXPECT_TRUE(memo.IsRemembered("C:\\INC\\A.H"));
  EXPECT_FALSE(memo.IsRemembered("C:\\INC\\B.H"));
  EXPECT_FALSE(memo.IsRemembered("c:\\inc\\a.h"));  // another name: searched on its own
}

// B.H is never written, yet it is expected to go together with A.H, because a match clears the
// whole memo. The match is on the full path C:\INC\A.H, not on the name \INC\A.H that the memo
// skips by.
TEST(CopyMemoTest, ACopyOntoARememberedSourceForgetsEverything) {
  struct {
    const char* written;
    bool stillRemembered;
  } const cases[] = {{"D:\\OUT\\INC\\A.H", true}, {"C:\\INC\\A.H", false}, {"c:\\Inc\\a.H", false}};
  for (const auto& c : cases) {
    CopyMemo memo;
    memo.Remember("\\INC\\A.H", "C:\\INC\\A.H");
    memo.Remember("C:\\INC\\B.H", "C:\\INC\\B.H");
    memo.Written(c.written);
    EXPECT_EQ(memo.IsRemembered("\\INC\\A.H"), c.stillRemembered) << c.written;
    EXPECT_EQ(memo.IsRemembered("C:\\INC\\B.H"), c.stillRemembered) << c.written;
  }
}

// A copy onto the target that a remembered source was found up to date with,
// or onto a remembered source under another name (another drive letter on
// its folder), leaves that source's copy stale.
TEST(CopyMemoTest, ACopyOntoARememberedFileByItsTargetOrItsIdentityForgetsEverything) {
  const FileIdentity source{1, 7};
  const FileIdentity target{2, 9};
  // FileIdentity{2, 10} shares the first number of the target {2, 9} but not the second, and both
  // must agree. E:\A.H without an identity leaves only the path to go by, which was not
  // remembered.
  struct {
    const char* written;
    FileIdentity replaced;
    bool stillRemembered;
  } const cases[] = {{"D:\\OUT\\INC\\A.H", {}, false},
                     {"d:\\out\\inc\\a.h", {}, false},
                     {"E:\\A.H", source, false},
                     {"D:\\OUT\\LINK\\A.H", target, false},
                     {"D:\\OUT\\INC\\B.H", FileIdentity{2, 10}, true},
                     {"E:\\A.H", {}, true}};
  for (const auto& c : cases) {
    CopyMemo memo;
    memo.Remember("\\INC\\A.H", "C:\\INC\\A.H", source, "D:\\OUT\\INC\\A.H", target);
    memo.Written(c.written, c.replaced);
    EXPECT_EQ(memo.IsRemembered("\\INC\\A.H"), c.stillRemembered) << c.written;
  }
}

// Files remembered after a copy was written count as much as those before it.
TEST(CopyMemoTest, AFileRememberedAfterAnUnrelatedCopyStillForgetsEverythingWhenWritten) {
  const FileIdentity later{3, 5};
  struct {
    const char* written;
    FileIdentity replaced;
    bool stillRemembered;
  } const cases[] = {{"D:\\OUT\\INC\\B.H", {}, false},
                     {"c:\\inc\\b.h", {}, false},
                     {"E:\\B.H", later, false},
                     {"D:\\OUT\\INC\\C.H", {}, true}};
  for (const auto& c : cases) {
    CopyMemo memo;
    memo.Remember("\\INC\\A.H", "C:\\INC\\A.H");
    // Nothing matches here, so A.H stays, but its path is now indexed and the pending buffers are
    // empty. B.H fills them anew, and the last Written must index a second time to find it.
    memo.Written("D:\\OUT\\SRC\\MAIN.C");
    memo.Remember("\\INC\\B.H", "C:\\INC\\B.H", later, "D:\\OUT\\INC\\B.H");
    memo.Written(c.written, c.replaced);
    EXPECT_EQ(memo.IsRemembered("\\INC\\A.H"), c.stillRemembered) << c.written;
    EXPECT_EQ(memo.IsRemembered("\\INC\\B.H"), c.stillRemembered) << c.written;
  }
}

TEST(CopyMemoTest, DirectoriesMadeAreKeptByTheTargetsDirectory) {
  CopyMemo memo;
  EXPECT_FALSE(memo.IsDirectoryMade("D:\\OUT\\SRC\\MAIN.C"));
  memo.DirectoryMade("D:\\OUT\\SRC\\MAIN.C");
  EXPECT_TRUE(memo.IsDirectoryMade("D:\\OUT\\SRC\\OTHER.C"));
  // Only the exact parent counts: neither a directory below D:\OUT\SRC nor the one above it was
  // recorded.
  EXPECT_FALSE(memo.IsDirectoryMade("D:\\OUT\\SRC\\SUB\\MAIN.C"));
  EXPECT_FALSE(memo.IsDirectoryMade("D:\\OUT\\MAIN.C"));
}

TEST(CopyMemoTest, ClearForgetsFilesAndDirectories) {
  CopyMemo memo;
  memo.Remember("C:\\INC\\A.H", "C:\\INC\\A.H");
  memo.DirectoryMade("D:\\OUT\\INC\\A.H");
  memo.Clear();
  EXPECT_FALSE(memo.IsRemembered("C:\\INC\\A.H"));
  EXPECT_FALSE(memo.IsDirectoryMade("D:\\OUT\\INC\\A.H"));
}

}  // namespace
}  // namespace tremvale
