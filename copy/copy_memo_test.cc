#include "copy/copy_memo.h"

#include <gtest/gtest.h>

namespace tremvale {
namespace {

TEST(CopyMemoTest, AFileIsSettledByItsName) {
  CopyMemo memo;
  EXPECT_FALSE(memo.IsSettled("C:\\INC\\A.H"));
  memo.Settle("C:\\INC\\A.H", "C:\\INC\\A.H");
  EXPECT_TRUE(memo.IsSettled("C:\\INC\\A.H"));
  EXPECT_FALSE(memo.IsSettled("C:\\INC\\B.H"));
  EXPECT_FALSE(memo.IsSettled("c:\\inc\\a.h"));  // another name: searched on its own
}

TEST(CopyMemoTest, ACopyOntoASettledSourceForgetsEverything) {
  struct {
    const char* written;
    bool stillSettled;
  } const cases[] = {{"D:\\OUT\\INC\\A.H", true}, {"C:\\INC\\A.H", false}, {"c:\\Inc\\a.H", false}};
  for (const auto& c : cases) {
    CopyMemo memo;
    memo.Settle("\\INC\\A.H", "C:\\INC\\A.H");
    memo.Settle("C:\\INC\\B.H", "C:\\INC\\B.H");
    memo.Written(c.written);
    EXPECT_EQ(memo.IsSettled("\\INC\\A.H"), c.stillSettled) << c.written;
    EXPECT_EQ(memo.IsSettled("C:\\INC\\B.H"), c.stillSettled) << c.written;
  }
}

// A copy onto the target that a settled source was found up to date with,
// or onto a settled source under another name (another drive letter on
// its folder), leaves that source's copy stale.
TEST(CopyMemoTest, ACopyOntoASettledFileByItsTargetOrItsIdentityForgetsEverything) {
  const FileIdentity source{1, 7};
  const FileIdentity target{2, 9};
  struct {
    const char* written;
    FileIdentity replaced;
    bool stillSettled;
  } const cases[] = {{"D:\\OUT\\INC\\A.H", {}, false},
                     {"d:\\out\\inc\\a.h", {}, false},
                     {"E:\\A.H", source, false},
                     {"D:\\OUT\\LINK\\A.H", target, false},
                     {"D:\\OUT\\INC\\B.H", FileIdentity{2, 10}, true},
                     {"E:\\A.H", {}, true}};
  for (const auto& c : cases) {
    CopyMemo memo;
    memo.Settle("\\INC\\A.H", "C:\\INC\\A.H", source, "D:\\OUT\\INC\\A.H", target);
    memo.Written(c.written, c.replaced);
    EXPECT_EQ(memo.IsSettled("\\INC\\A.H"), c.stillSettled) << c.written;
  }
}

// Files settled after a copy was written count as much as those before it.
TEST(CopyMemoTest, AFileSettledAfterAnUnrelatedCopyStillForgetsEverythingWhenWritten) {
  const FileIdentity later{3, 5};
  struct {
    const char* written;
    FileIdentity replaced;
    bool stillSettled;
  } const cases[] = {{"D:\\OUT\\INC\\B.H", {}, false},
                     {"c:\\inc\\b.h", {}, false},
                     {"E:\\B.H", later, false},
                     {"D:\\OUT\\INC\\C.H", {}, true}};
  for (const auto& c : cases) {
    CopyMemo memo;
    memo.Settle("\\INC\\A.H", "C:\\INC\\A.H");
    memo.Written("D:\\OUT\\SRC\\MAIN.C");
    memo.Settle("\\INC\\B.H", "C:\\INC\\B.H", later, "D:\\OUT\\INC\\B.H");
    memo.Written(c.written, c.replaced);
    EXPECT_EQ(memo.IsSettled("\\INC\\A.H"), c.stillSettled) << c.written;
    EXPECT_EQ(memo.IsSettled("\\INC\\B.H"), c.stillSettled) << c.written;
  }
}

TEST(CopyMemoTest, DirectoriesMadeAreKeptByTheTargetsDirectory) {
  CopyMemo memo;
  EXPECT_FALSE(memo.IsDirectoryMade("D:\\OUT\\SRC\\MAIN.C"));
  memo.DirectoryMade("D:\\OUT\\SRC\\MAIN.C");
  EXPECT_TRUE(memo.IsDirectoryMade("D:\\OUT\\SRC\\OTHER.C"));
  EXPECT_FALSE(memo.IsDirectoryMade("D:\\OUT\\SRC\\SUB\\MAIN.C"));
  EXPECT_FALSE(memo.IsDirectoryMade("D:\\OUT\\MAIN.C"));
}

TEST(CopyMemoTest, ClearForgetsFilesAndDirectories) {
  CopyMemo memo;
  memo.Settle("C:\\INC\\A.H", "C:\\INC\\A.H");
  memo.DirectoryMade("D:\\OUT\\INC\\A.H");
  memo.Clear();
  EXPECT_FALSE(memo.IsSettled("C:\\INC\\A.H"));
  EXPECT_FALSE(memo.IsDirectoryMade("D:\\OUT\\INC\\A.H"));
}

}  // namespace
}  // namespace tremvale
