#include "copy/target_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "testing/virtual_dos_system.h"

namespace tremvale {
namespace {

using Lines = std::vector<std::string>;

class TargetDirectoryTest : public testing::Test {
 protected:
  TargetDirectoryTest() { dos.MapDrive('D'); }

  VirtualDosSystem dos;
};

TEST_F(TargetDirectoryTest, MakesEachMissingLevelOnceAndSaysNothing) {
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), 0);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), 0);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  EXPECT_EQ(dos.Output(), "");
}

TEST(TargetDirectoryOfTest, IsTheWholeDirectoryAsWritten) {
  EXPECT_EQ(TargetDirectoryOf("D:\\OUT\\SRC\\MAIN.C"), "D:\\OUT\\SRC");
  EXPECT_EQ(TargetDirectoryOf("D:\\MAIN.C"), "D:");
  EXPECT_EQ(TargetDirectoryOf("D:MAIN.C"), "D:");
  EXPECT_EQ(TargetDirectoryOf("OUT\\SRC\\MAIN.C"), "OUT\\SRC");
  EXPECT_EQ(TargetDirectoryOf("\\MAIN.C"), "");
  // Longer than a DOS directory: kept whole, never cut to 65 characters.
  std::string deep = "D:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\LONGDIRN";
  EXPECT_EQ(TargetDirectoryOf(deep + "\\A.C"), deep);
}

TEST_F(TargetDirectoryTest, ATargetAtTheRootNeedsNoDirectory) {
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\MAIN.C"), 0);
  EXPECT_EQ(dos.log, Lines{});
  EXPECT_EQ(dos.Output(), "");
}

TEST_F(TargetDirectoryTest, AFileInPlaceOfTheLastLevelCountsAsPresent) {
  dos.AddFile("D:\\OUT\\SRC", "not a directory");
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), 0);
  EXPECT_EQ(dos.Output(), "");
}

TEST_F(TargetDirectoryTest, ALevelThatCannotBeMadeEndsTheRunNamingTheWholeDirectory) {
  dos.FailMakeDirectory("D:\\OUT", DOS_CANNOT_MAKE);
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), -1);
  EXPECT_EQ(dos.Output(), "Cannot create directory D:\\OUT\\SRC  process aborted!\n");
  EXPECT_EQ(dos.log, Lines{"mkdir D:\\OUT"});
}

TEST_F(TargetDirectoryTest, AFileInPlaceOfAnInnerLevelEndsTheRun) {
  dos.AddFile("D:\\OUT", "not a directory");
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\MAIN.C"), -1);
  EXPECT_EQ(dos.Output(), "Cannot create directory D:\\OUT\\SRC  process aborted!\n");
}

TEST_F(TargetDirectoryTest, LevelsMadeBeforeAFailureStayMade) {
  dos.FailMakeDirectory("D:\\OUT\\SRC\\SUB", DOS_CANNOT_MAKE);
  EXPECT_EQ(CreateTargetDirectory(dos, "D:\\OUT\\SRC\\SUB\\MAIN.C"), -1);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  EXPECT_EQ(dos.Output(), "Cannot create directory D:\\OUT\\SRC\\SUB  process aborted!\n");
}

TEST_F(TargetDirectoryTest, MakePathStartsAtALeadingBackslashOnTheCurrentDrive) {
  int error = -1;
  EXPECT_EQ(MakePath(dos, "\\OUT\\SRC", error), 0);
  EXPECT_EQ(error, DOS_OK);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"C:\\OUT", "C:\\OUT\\SRC"}));
}

TEST_F(TargetDirectoryTest, MakePathDoesNotMakeAFirstLevelWithADrive) {
  int error = DOS_OK;
  EXPECT_EQ(MakePath(dos, "D:OUT\\SRC", error), -1);
  EXPECT_EQ(error, DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.log, Lines{"mkdir D:\\OUT\\SRC"});

  dos.log.clear();
  EXPECT_EQ(MakePath(dos, "D:", error), 0);
  EXPECT_EQ(dos.log, Lines{});
}

TEST_F(TargetDirectoryTest, MakePathSaysWhenTheLastLevelWasThereAlready) {
  dos.AddDirectory("D:\\OUT\\SRC");
  int error = DOS_OK;
  EXPECT_EQ(MakePath(dos, "D:\\OUT\\SRC", error), -1);
  EXPECT_EQ(error, DOS_ACCESS_DENIED);
  EXPECT_EQ(MakePath(dos, "D:\\OUT\\SRC\\NEW", error), 0);
  EXPECT_EQ(error, DOS_OK);
  EXPECT_EQ(dos.DirectoriesMade(), Lines{"D:\\OUT\\SRC\\NEW"});
}

TEST_F(TargetDirectoryTest, MakePathTakesRunsOfBackslashesAsOne) {
  int error = DOS_OK;
  EXPECT_EQ(MakePath(dos, "D:\\\\OUT\\\\\\SRC\\", error), 0);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
}

TEST_F(TargetDirectoryTest, MakePathStopsAtTheFirstLevelThatCannotBeMade) {
  dos.FailMakeDirectory("C:\\OUT", DOS_CANNOT_MAKE);
  int error = DOS_OK;
  EXPECT_EQ(MakePath(dos, "\\OUT\\SRC", error), -1);
  EXPECT_EQ(error, DOS_CANNOT_MAKE);
  EXPECT_EQ(dos.log, Lines{"mkdir C:\\OUT"});
}

}  // namespace
}  // namespace tremvale
