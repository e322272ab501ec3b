/*
 * Checks replacement files against a real folder: what the target holds before and after Commit,
 * what is left when a replacement is abandoned or refused, and which DOS error is reported. The
 * fixture's Create splits a path below the test folder and uses that folder as the root. The
 * folder listings matter as much as the contents, since they would show a temporary file left
 * behind. The last test goes through the host file functions instead, with relative paths.
 */
#include "platform/windows_replacement_file.h"

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/host_file_io.h"
#include "testing/host_test_directory.h"
#include "platform/memory_stream.h"
#include "platform/windows_host_path.h"

namespace tremvale {
namespace {

class WindowsReplacementFileTest : public testing::Test {
 protected:
  std::unique_ptr<WindowsReplacementFile> Create(std::string_view relative, int& error) {
    std::string target = tree.PathOf(relative);
    return WindowsReplacementFile::Create(WindowsDirectoryOf(target), std::string(FileName(target)), tree.Path(),
                                          error);
  }

  HostTestDirectory tree;
};

TEST_F(WindowsReplacementFileTest, TheTargetIsItsOldSelfUntilCommitPutsTheWholeNewFileInItsPlace) {
  tree.WriteFile("OUT/A.C", "old");
  // Starts at a value other than DOS_OK, so the check below shows that Create set it.
  int error = -1;
  std::unique_ptr<WindowsReplacementFile> file = Create("OUT/A.C", error);
  ASSERT_TRUE(file);
  EXPECT_EQ(error, DOS_OK);
  EXPECT_EQ(file->Write("new ", 4), DOS_OK);
  std::string text = "contents";
  MemoryStream source(MemoryStream::Bytes(text.begin(), text.end()));
  // Write and CopyFrom add to the same file, one after the other.
  EXPECT_EQ(file->CopyFrom(source), DOS_OK);
  EXPECT_EQ(tree.ReadFile("OUT/A.C"), "old");
  EXPECT_EQ(file->Commit(), DOS_OK);
  EXPECT_EQ(tree.ReadFile("OUT/A.C"), "new contents");
  EXPECT_EQ(tree.Listing("OUT"), "A.C");
  // The first commit set `finished_`, so this returns DOS_WRITE_FAULT and leaves the target alone.
  EXPECT_NE(file->Commit(), DOS_OK) << "a second commit";
}

// A copy that keeps its source's time has it once in place, new or
// replacing a target, to Windows's 100 nanoseconds.
TEST_F(WindowsReplacementFileTest, ATimeSetBeforeTheCommitIsTheCopysTime) {
  tree.WriteFile("OUT/OLD.C", "old");
  // The first name replaces a file, the second makes one.
  for (std::string_view name : {"OUT/OLD.C", "OUT/NEW.C"}) {
    SCOPED_TRACE(name);
    int error = -1;
    std::unique_ptr<WindowsReplacementFile> file = Create(name, error);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Write("new", 3), DOS_OK);
    ASSERT_EQ(file->SetModificationTime(ModificationTime{789012345, 123456700}), DOS_OK);
    ASSERT_EQ(file->Commit(), DOS_OK);
    HANDLE handle = CreateFileW(ApiPath(tree.PathOf(name)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    FILETIME written;
    ASSERT_TRUE(GetFileTime(handle, nullptr, nullptr, &written));
    CloseHandle(handle);
    uint64_t steps = (uint64_t(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    // Seconds count from 1970 and are moved to 1601, then turned into steps of 100 nanoseconds;
    // 123456700 nanoseconds are 1234567 steps.
    EXPECT_EQ(steps, (uint64_t(789012345) + 11644473600u) * 10000000u + 1234567u);
  }
}

TEST_F(WindowsReplacementFileTest, AnAbandonedReplacementLeavesNoFileBehind) {
  tree.WriteFile("OUT/A.C", "old");
  int error = -1;
  {
    std::unique_ptr<WindowsReplacementFile> replacement = Create("OUT/A.C", error);
    std::unique_ptr<WindowsReplacementFile> creation = Create("OUT/NEW.C", error);
    ASSERT_TRUE(replacement && creation);
    EXPECT_EQ(replacement->Write("half", 4), DOS_OK);
    EXPECT_EQ(creation->Write("half", 4), DOS_OK);
  }
  // Both destructors ran at the brace without a Commit, and each removed its temporary file.
  EXPECT_EQ(tree.Listing("OUT"), "A.C");
  EXPECT_EQ(tree.ReadFile("OUT/A.C"), "old");
}

TEST_F(WindowsReplacementFileTest, AReadOnlyTargetIsNotReplaced) {
  tree.WriteFile("OUT/RO.C", "kept");
  ASSERT_TRUE(SetFileAttributesW(ApiPath(tree.PathOf("OUT/RO.C")).c_str(), FILE_ATTRIBUTE_READONLY));
  int error = -1;
  // Refused by the attribute check before a temporary file is made.
  EXPECT_FALSE(Create("OUT/RO.C", error));
  EXPECT_EQ(error, DOS_ACCESS_DENIED);

  // Made read-only while the copy was written.
  tree.WriteFile("OUT/LATE.C", "kept");
  std::unique_ptr<WindowsReplacementFile> file = Create("OUT/LATE.C", error);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Write("new", 3), DOS_OK);
  ASSERT_TRUE(SetFileAttributesW(ApiPath(tree.PathOf("OUT/LATE.C")).c_str(), FILE_ATTRIBUTE_READONLY));
  // Create saw a writable file, so it is Commit's own check that refuses here.
  EXPECT_EQ(file->Commit(), DOS_ACCESS_DENIED);
  EXPECT_EQ(tree.ReadFile("OUT/LATE.C"), "kept");
  // `file` still exists here: the failed Commit itself removed the temporary file.
  EXPECT_EQ(tree.Listing("OUT"), "LATE.C RO.C");
}

TEST_F(WindowsReplacementFileTest, ATargetThatAnotherProgramHoldsOpenIsReportedAndLeftWhole) {
  tree.WriteFile("OUT/BUSY.C", "in use");
  int error = -1;
  std::unique_ptr<WindowsReplacementFile> file = Create("OUT/BUSY.C", error);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Write("replacement", 11), DOS_OK);
  // Held as an editor holds a file: shared for reading and writing, not
  // for deleting.
  HANDLE other = CreateFileW(ApiPath(tree.PathOf("OUT/BUSY.C")).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // The rename is refused for want of delete sharing, and Rename reports that as
  // DOS_ACCESS_DENIED.
  EXPECT_EQ(file->Commit(), DOS_ACCESS_DENIED);
  CloseHandle(other);
  EXPECT_EQ(tree.ReadFile("OUT/BUSY.C"), "in use");
  EXPECT_EQ(tree.Listing("OUT"), "BUSY.C");
}

TEST_F(WindowsReplacementFileTest, AFolderThatIsMissingOrOffTheRootIsReported) {
  int error = -1;
  EXPECT_FALSE(Create("MISSING/A.C", error));
  EXPECT_EQ(error, DOS_FILE_NOT_FOUND);
  tree.MakeDirectory("inside");
  tree.MakeDirectory("outside");
  // The file is made in "outside" first; its real folder then proves not to lie under "inside", so
  // it is given up again.
  EXPECT_FALSE(WindowsReplacementFile::Create(tree.PathOf("outside"), "A.C", tree.PathOf("inside"), error));
  EXPECT_EQ(error, DOS_ACCESS_DENIED);
  EXPECT_EQ(tree.Listing("outside"), "");
}

TEST_F(WindowsReplacementFileTest, HostFilesNamedRelativeToTheWorkingDirectoryAreReplacedAndRead) {
  tree.WriteFile("sub/REL.PRJ", "old");
  wchar_t saved[MAX_PATH + 1];
  // The working directory belongs to the whole process, so the old one is saved here and set again
  // below.
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH + 1, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(ApiPath(tree.Path()).c_str()));
  int error = -1;
  std::unique_ptr<ReplacementFile> file = CreateHostReplacement("sub\\REL.PRJ", error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->Write("new", 3), DOS_OK);
  EXPECT_EQ(file->Commit(), DOS_OK);
  std::unique_ptr<BinaryStream> stream = OpenHostFile("sub/REL.PRJ", "rb");
  char bytes[4] = {};
  // A missing stream gives a count of 0, so the comparison below fails instead of a null pointer
  // being used.
  size_t count = stream ? stream->Read(bytes, 3) : 0;
  EXPECT_FALSE(OpenHostFile("sub", "rb")) << "a folder is no file";
  EXPECT_FALSE(CreateHostReplacement("missing\\REL.PRJ", error));
  SetCurrentDirectoryW(saved);
  EXPECT_EQ(std::string(bytes, count), "new");
  EXPECT_EQ(tree.Listing("sub"), "REL.PRJ");
}

}  // namespace
}  // namespace tremvale
