/*
 * Checks the making of target directories against a VirtualDosSystem. The tests set up drives,
 * files or a failing level first, then make the call and compare the returned error with the
 * directories made, the calls logged or the text written. The cases of MakePath run from one table
 * through a single parameterized test.
 */
#include "copy/target_directory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "testing/case_name.h"
#include "testing/virtual_dos_system.h"

namespace tremvale {
namespace {

using Lines = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so no test sees the directories, log or output of
// another.
class TargetDirectoryTest : public testing::Test {
 protected:
  TargetDirectoryTest() { dos.MapDrive('D'); }

  VirtualDosSystem dos;
};

TEST_F(TargetDirectoryTest, MakesEachMissingLevelOnceAndSaysNothing) {
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), DOS_OK);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  // Both levels exist by now. MakePath answers DOS_ACCESS_DENIED for the last one, which has to
  // come out as DOS_OK here, and the list of directories made must not grow.
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), DOS_OK);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  EXPECT_EQ(dos.Output(), "");
}

TEST(TargetDirectoryOfTest, IsTheWholeDirectoryAsWritten) {
  EXPECT_EQ(TargetDirectoryOf("D:\\OUT\\SRC\\MAIN.C"), "D:\\OUT\\SRC");
  EXPECT_EQ(TargetDirectoryOf("D:\\MAIN.C"), "D:");
  // With no backslash to cut at, the drive is what remains. A target at the root without a drive
  // leaves the empty string.
  EXPECT_EQ(TargetDirectoryOf("D:MAIN.C"), "D:");
  EXPECT_EQ(TargetDirectoryOf("OUT\\SRC\\MAIN.C"), "OUT\\SRC");
  EXPECT_EQ(TargetDirectoryOf("\\MAIN.C"), "");
  // Longer than a DOS directory: kept whole, never cut to 65 characters.
  std::string deep = "D:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\LONGDIRN";
  // The directory has 74 characters and the target 78, still within the 79 that a target path may
  // have.
  EXPECT_EQ(TargetDirectoryOf(deep + "\\A.C"), deep);
}

TEST_F(TargetDirectoryTest, ATargetAtTheRootNeedsNoDirectory) {
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\MAIN.C"), DOS_OK);
  // The directory is 'D:' alone, a first level with a drive, so not even one mkdir may be tried.
  EXPECT_EQ(dos.log, Lines{});
  EXPECT_EQ(dos.Output(), "");
}

TEST_F(TargetDirectoryTest, AFileInPlaceOfTheLastLevelCountsAsPresent) {
  dos.AddFile("D:\\OUT\\SRC", "not a directory");
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), DOS_OK);
  EXPECT_EQ(dos.Output(), "");
}

TEST_F(TargetDirectoryTest, ALevelThatCannotBeMadeEndsTheRunNamingTheWholeDirectory) {
  dos.FailMakeDirectory("D:\\OUT", DOS_CANNOT_MAKE);
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), DOS_CANNOT_MAKE);
  EXPECT_EQ(dos.Output(), "Cannot create directory D:\\OUT\\SRC  process aborted!\n");
  EXPECT_EQ(dos.log, Lines{"mkdir D:\\OUT"});
}

TEST_F(TargetDirectoryTest, AFileInPlaceOfAnInnerLevelEndsTheRun) {
  dos.AddFile("D:\\OUT", "not a directory");
  // 'D:\OUT' is passed over as existing; the mkdir of 'D:\OUT\SRC' below a file is what fails, and
  // its error is returned.
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.Output(), "Cannot create directory D:\\OUT\\SRC  process aborted!\n");
}

TEST_F(TargetDirectoryTest, LevelsMadeBeforeAFailureStayMade) {
  dos.FailMakeDirectory("D:\\OUT\\SRC\\SUB", DOS_CANNOT_MAKE);
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\SUB\\MAIN.C"), DOS_CANNOT_MAKE);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  EXPECT_EQ(dos.Output(), "Cannot create directory D:\\OUT\\SRC\\SUB  process aborted!\n");
}

// One call of MakePath, with what is there before it and what is expected after it. A nullopt list
// is not checked, while an empty Lines demands that nothing was made or called.
struct MakePathCase {
  const char* name;
  const char* path;
  DosError error;  // what MakePath returns
  std::optional<Lines> made;  // the directories made, where the case says
  std::optional<Lines> log;   // the calls, where the case says
  const char* existing = nullptr;  // a directory there before
  const char* failing = nullptr;   // a level that cannot be made
};

class MakePathTest : public testing::TestWithParam<MakePathCase> {};

TEST_P(MakePathTest, MakesEachLevelInTurn) {
  const MakePathCase& c = GetParam();
  VirtualDosSystem dos;
  dos.MapDrive('D');
  if (c.existing)
    dos.AddDirectory(c.existing);
  if (c.failing)
    dos.FailMakeDirectory(c.failing, DOS_CANNOT_MAKE);
  EXPECT_EQ(MakePath(dos, c.path), c.error);
  if (c.made) {
    EXPECT_EQ(dos.DirectoriesMade(), *c.made);
  }
  if (c.log) {
    EXPECT_EQ(dos.log, *c.log);
  }
}

// In 'D:OUT\SRC' the level 'D:OUT' is skipped, so the one mkdir is for SRC and fails because OUT
// is not there. In the case with runs of backslashes, the one at the end adds no third level.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakePathTest,
    testing::Values(
        MakePathCase{"StartsAtALeadingBackslashOnTheCurrentDrive", "\\OUT\\SRC", DOS_OK,
                     Lines{"C:\\OUT", "C:\\OUT\\SRC"}, std::nullopt},
        MakePathCase{"DoesNotMakeAFirstLevelWithADrive", "D:OUT\\SRC", DOS_FILE_NOT_FOUND, std::nullopt,
                     Lines{"mkdir D:\\OUT\\SRC"}},
        MakePathCase{"MakesNothingForADriveAlone", "D:", DOS_OK, std::nullopt, Lines{}},
        MakePathCase{"SaysWhenTheLastLevelWasThereAlready", "D:\\OUT\\SRC", DOS_ACCESS_DENIED, Lines{},
                     std::nullopt, "D:\\OUT\\SRC"},
        MakePathCase{"GoesOnPastALevelThatWasThereAlready", "D:\\OUT\\SRC\\NEW", DOS_OK,
                     Lines{"D:\\OUT\\SRC\\NEW"}, std::nullopt, "D:\\OUT\\SRC"},
        MakePathCase{"TakesRunsOfBackslashesAsOne", "D:\\\\OUT\\\\\\SRC\\", DOS_OK,
                     Lines{"D:\\OUT", "D:\\OUT\\SRC"}, std::nullopt},
        MakePathCase{"StopsAtTheFirstLevelThatCannotBeMade", "\\OUT\\SRC", DOS_CANNOT_MAKE, std::nullopt,
                     Lines{"mkdir C:\\OUT"}, nullptr, "C:\\OUT"}),
    CaseName());

}  // namespace
}  // namespace tremvale
