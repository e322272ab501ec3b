#include "prj/output_drive_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/dos/dos_error.h"
#include "testing/dos_system_calls.h"
#include "testing/virtual_dos_system.h"

namespace tremvale {
namespace {

constexpr int kDriveX = 'X' - 'A';

// Drive C: is the real system's, X: the output folder's own system.
class OutputDriveSystemTest : public testing::Test {
 protected:
  OutputDriveSystemTest() {
    real.AddFile("C:\\SRC\\MAIN.C", "main");
    auto folder = std::make_unique<VirtualDosSystem>();
    folder->MapDrive('X');
    folder->SetCurrentDrive('X');
    output = folder.get();
    drives = std::make_unique<OutputDriveSystem>(real, kDriveX, std::move(folder));
  }

  VirtualDosSystem real;
  VirtualDosSystem* output = nullptr;
  std::unique_ptr<OutputDriveSystem> drives;
};

TEST_F(OutputDriveSystemTest, TheOutputDriveIsMappedBesideTheRealOnes) {
  EXPECT_EQ(drives->CurrentDrive(), real.CurrentDrive());
  EXPECT_TRUE(drives->Directories().directory[2]);
  ASSERT_TRUE(drives->Directories().directory[kDriveX]);
  EXPECT_EQ(*drives->Directories().directory[kDriveX], "\\");
  EXPECT_EQ(OutputDriveSystem::FreeDrive(real), 'Z' - 'A');
}

// What the copy writes lands in the output folder; the real drives are
// only read, whatever is asked of them.
TEST_F(OutputDriveSystemTest, OnlyTheOutputDriveIsWritten) {
  EXPECT_EQ(drives->MakeDirectory("x:\\SRC"), DOS_OK);
  int error = -1;
  std::unique_ptr<ReplacementFile> copy = CreatedReplacement(*drives, "X:\\SRC\\MAIN.C", error);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->Write("main", 4), DOS_OK);
  ASSERT_EQ(copy->Commit(), DOS_OK);
  EXPECT_EQ(output->Contents("X:\\SRC\\MAIN.C"), "main");
  FindRecord record;
  EXPECT_EQ(drives->FindFirstEntry("X:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(drives->PathExists("C:\\SRC\\MAIN.C"), DOS_OK);
  // The search for one file goes to the system of the path's drive.
  FindEntry entry;
  EXPECT_EQ(drives->FindFile("X:\\SRC\\MAIN.C", 7, entry), DOS_OK);
  EXPECT_EQ(output->log.back(), "find X:\\SRC\\MAIN.C");
  EXPECT_EQ(drives->FindFile("C:\\SRC\\MAIN.C", 7, entry), DOS_OK);
  EXPECT_EQ(real.log.back(), "find C:\\SRC\\MAIN.C");

  std::unique_ptr<BinaryStream> stream;
  std::unique_ptr<ReplacementFile> replacement;
  EXPECT_EQ(drives->MakeDirectory("C:\\NEW"), DOS_ACCESS_DENIED);
  EXPECT_EQ(drives->CreateReplacement("C:\\SRC\\MAIN.C", replacement), DOS_ACCESS_DENIED);
  EXPECT_EQ(drives->CreateReplacement("\\SRC\\MAIN.C", replacement), DOS_ACCESS_DENIED);
  EXPECT_EQ(drives->OpenFile("C:\\SRC\\MAIN.C", "r+b", stream), DOS_ACCESS_DENIED);
  EXPECT_EQ(drives->OpenFile("C:\\SRC\\MAIN.C", "rb", stream), DOS_OK);
  EXPECT_FALSE(real.Exists("C:\\NEW"));
  EXPECT_EQ(real.Contents("C:\\SRC\\MAIN.C"), "main");

  // The output folder's system flushes what was written; the real one,
  // which nothing wrote, is not asked.
  int drive = -1;
  EXPECT_EQ(drives->FlushWrites(drive), DOS_OK);
  EXPECT_EQ(output->log.back(), "flush");
  EXPECT_TRUE(std::find(real.log.begin(), real.log.end(), "flush") == real.log.end());
  output->FailFlush(kDriveX, DOS_WRITE_FAULT);
  EXPECT_EQ(drives->FlushWrites(drive), DOS_WRITE_FAULT);
  EXPECT_EQ(drive, kDriveX);
}

// A dry run's folder that does not exist yet: an empty drive that takes
// nothing.
TEST(OutputDriveSystemWithoutFolderTest, IsAnEmptyDriveThatTakesNothing) {
  VirtualDosSystem real;
  OutputDriveSystem drives(real, kDriveX, nullptr);
  FindRecord record;
  std::unique_ptr<ReplacementFile> replacement;
  EXPECT_EQ(drives.FindFirstEntry("X:\\SRC\\MAIN.C", 0, record), DOS_FILE_NOT_FOUND);
  FindEntry entry;
  EXPECT_EQ(drives.FindFile("X:\\SRC\\MAIN.C", 7, entry), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(drives.PathExists("X:\\SRC"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(drives.MakeDirectory("X:\\SRC"), DOS_ACCESS_DENIED);
  EXPECT_EQ(drives.CreateReplacement("X:\\SRC\\MAIN.C", replacement), DOS_ACCESS_DENIED);
  EXPECT_FALSE(drives.HostPathFor("X:\\SRC"));
}

}  // namespace
}  // namespace tremvale
