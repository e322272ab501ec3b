/*
 * Runs the driver in-process through RunTremvale on a virtual DOS system and checks its exit
 * status, its console text and the files it leaves. Each test starts from a fresh fixture with one
 * project on C: and an empty drive D:, calls Run once or more with switches, then reads the
 * output, log and files of that same system. Output grows from run to run, so a test that checks a
 * later run's text notes the length before it and compares only what follows.
 */
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/help_text.h"
#include "platform/dos_error.h"
#include "testing/copying_block.h"
#include "testing/virtual_dos_system.h"
#include "testing/project_file_builder.h"

namespace tremvale {
namespace {

// A std::string, so that + joins it with literals and with kHelpText; two character arrays cannot
// be added.
const std::string kBannerText = kBanner;

std::string AsText(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

// C:\PROJ\DEMO.PRJ lists MAIN.C and UTIL.C, both recording MAIN.H.
std::string DemoProject() {
  // The order matters: naming the header gives the node that the list needs, and the list gives
  // the node that both file entries share.
  NodeTableBuilder dependencies;
  uint16_t header = dependencies.NameNode("MAIN.H");
  uint16_t list = dependencies.DependencyList({header});
  ProjectFileBuilder project;
  project.Header()
      .Record(kFileListTag, FileListBuilder().Entry("MAIN.C", list).Entry("UTIL.C", list).Bytes())
      .Record(kDependencyTag, dependencies.Bytes())
      .End();
  return AsText(project.Bytes());
}

class DriverTest : public ::testing::Test {
 protected:
  DriverTest() {
    dos.MapDrive('C', "\\PROJ");
    dos.MapDrive('D');
    dos.AddFile("C:\\PROJ\\DEMO.PRJ", DemoProject());
    dos.AddFile("C:\\PROJ\\MAIN.C", "main");
    dos.AddFile("C:\\PROJ\\UTIL.C", "util");
    dos.AddFile("C:\\PROJ\\MAIN.H", "header");
    dos.AdvanceClock(60);
  }

  int Run(std::vector<std::string> arguments) {
    // Goes in before the pointers are taken: a later insertion could move the strings and leave
    // argv pointing at the old ones.
    arguments.insert(arguments.begin(), "TREMVALE.EXE");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(argument.c_str());
    return RunTremvale(static_cast<int>(argv.size()), argv.data(), dos);
  }

  VirtualDosSystem dos;
};

TEST_F(DriverTest, ACompleteRunCountsEveryCopyAndASecondRunFindsAllUpToDate) {
  EXPECT_EQ(Run({"-oD:\\OUT"}), 0);
  // MAIN.H is recorded by both sources but counts once: MAIN.C, UTIL.C and MAIN.H make 3.
  EXPECT_TRUE(dos.Output().ends_with("\n\n3 File(s) copied.\n")) << dos.Output();
  EXPECT_EQ(dos.Contents("D:\\OUT\\PROJ\\MAIN.H"), "header");

  std::string before = dos.Output();
  EXPECT_EQ(Run({"-oD:\\OUT"}), 0);
  EXPECT_EQ(dos.Output().substr(before.size()),
            kBannerText + "\n\nAll files in project file are up to date. Nothing to copy.\n");
}

// The copies are flushed once, after the last of them and before the
// count; a flush that fails leaves no count that says they are there.
TEST_F(DriverTest, TheCopiesAreFlushedOnceBeforeTheCountAndAFailedFlushEndsTheRunWithStatusOne) {
  EXPECT_EQ(Run({"-oD:\\OUT"}), 0);
  ASSERT_FALSE(dos.log.empty());
  EXPECT_EQ(dos.log.back(), "flush");
  EXPECT_EQ(std::count(dos.log.begin(), dos.log.end(), "flush"), 1);
  EXPECT_TRUE(dos.Output().ends_with("\n\n3 File(s) copied.\n")) << dos.Output();

  dos.AdvanceClock(60);
  // Only this file changes after the first run, so the second copies one file and shows one
  // copying block before its flush fails.
  dos.AddFile("C:\\PROJ\\MAIN.H", "header, changed");
  dos.FailFlush(3, DOS_WRITE_FAULT);
  std::string before = dos.Output();
  EXPECT_EQ(Run({"-oD:\\OUT"}), 1);
  EXPECT_EQ(dos.Output().substr(before.size()),
            kBannerText + CopyingBlock("C:\\PROJ\\MAIN.H", "D:\\OUT\\PROJ\\MAIN.H") +
                "\n\nUnable to write the copies to drive D: (write fault)\n");
}

// A run that ends early keeps the copies it made, as durably.
TEST_F(DriverTest, TheCopiesOfARunThatEndsEarlyAreFlushedToo) {
  // MAIN.C comes first in the project and is still copied; the missing UTIL.C then brings up the
  // prompt, which the queued A answers with abort.
  dos.Remove("C:\\PROJ\\UTIL.C");
  dos.QueueKeys("A");
  EXPECT_EQ(Run({"-oD:\\OUT"}), 1);
  EXPECT_EQ(dos.Contents("D:\\OUT\\PROJ\\MAIN.C"), "main");
  EXPECT_EQ(std::count(dos.log.begin(), dos.log.end(), "flush"), 1);
  EXPECT_EQ(dos.log.back(), "flush");
}

struct DependencyCase {
  std::vector<std::string> switches;
  bool copiesDependencies;
};

TEST_F(DriverTest, TheLastDSwitchDecidesWhetherDependenciesAreCopied) {
  const DependencyCase cases[] = {
      {{}, true}, {{"-d"}, false}, {{"+d"}, true}, {{"-d", "+d"}, true}, {{"+d", "-d"}, false}, {{"-D"}, false},
  };
  for (const DependencyCase& c : cases) {
    // A MAIN.H left by an earlier case would otherwise still be there and make a -d case fail.
    if (dos.Exists("D:\\OUT"))
      dos.Remove("D:\\OUT");
    std::vector<std::string> arguments = c.switches;
    arguments.push_back("-oD:\\OUT");
    EXPECT_EQ(Run(arguments), 0);
    EXPECT_EQ(dos.Exists("D:\\OUT\\PROJ\\MAIN.H"), c.copiesDependencies) << testing::PrintToString(c.switches);
    EXPECT_TRUE(dos.Exists("D:\\OUT\\PROJ\\UTIL.C"));
  }
}

TEST_F(DriverTest, TheOutputPathIsUpperCasedAndEndsInABackslash) {
  EXPECT_EQ(Run({"-oc:\\out", "-d"}), 0);
  EXPECT_TRUE(dos.Output().find("  To  : C:\\OUT\\PROJ\\MAIN.C\n") != std::string::npos) << dos.Output();
}

TEST_F(DriverTest, AnOutputPathAtTheSourcesOwnRootEndsTheRunAtTheFirstFile) {
  // The root of C: followed by the source's own PROJ\MAIN.C gives C:\PROJ\MAIN.C again, the source
  // itself.
  EXPECT_EQ(Run({"-o\\"}), 1);
  EXPECT_EQ(dos.Output(), kBannerText + "Cannot copy a file onto itself!\n");
}

TEST_F(DriverTest, TheIncludeListTakesBackWhatTheExcludeListRemoved) {
  // The *.* excludes all three files; the include spec, given without a drive, still matches
  // C:\PROJ\UTIL.C.
  EXPECT_EQ(Run({"-oD:\\OUT", "-eC:\\PROJ\\*.*", "-i\\PROJ\\UTIL.C"}), 0);
  EXPECT_FALSE(dos.Exists("D:\\OUT\\PROJ\\MAIN.C"));
  EXPECT_FALSE(dos.Exists("D:\\OUT\\PROJ\\MAIN.H"));
  EXPECT_EQ(dos.Contents("D:\\OUT\\PROJ\\UTIL.C"), "util");
}

TEST_F(DriverTest, ADriveTableProblemIsReportedAfterTheBannerButNotBeforeTheHelp) {
  dos.SetDriveTableProblem("Drive D: (TREMVALE_DRIVE_D) names no directory: /nowhere\n");
  EXPECT_EQ(Run({"-oD:\\OUT"}), 1);
  EXPECT_EQ(dos.Output(), kBannerText + "Drive D: (TREMVALE_DRIVE_D) names no directory: /nowhere\n");
  std::string before = dos.Output();
  EXPECT_EQ(Run({"-h"}), 1);
  EXPECT_EQ(dos.Output().substr(before.size()), kBannerText + kHelpText);
}

TEST_F(DriverTest, AProjectFileThatCannotBeOpenedStartsNoWalk) {
  dos.FailOpen("C:\\PROJ\\DEMO.PRJ");
  EXPECT_EQ(Run({"-oD:\\OUT"}), 1);
  EXPECT_EQ(dos.Output(), kBannerText + "Unable to open project file: DEMO.PRJ\n");
  EXPECT_FALSE(dos.Exists("D:\\OUT"));
}

// Names from the command line never reach the terminal with their control
// characters, and no directory is made from such a name.
TEST_F(DriverTest, SwitchValuesWithControlCharactersAreRefusedAndShownEscaped) {
  // The hex escape stops at [, which is no hex digit, so the name holds the one byte 1B and then
  // [2J. Having no extension, it is given .PRJ.
  EXPECT_EQ(Run({"-oD:\\OUT", "-p\x1B[2J\x07"}), 1);
  EXPECT_EQ(dos.Output(), kBannerText + "Project file: \\x1B[2J\\x07.PRJ not found.\n");

  std::string before = dos.Output();
  EXPECT_EQ(Run({"-oD:\\OUT\x1B[2J"}), 1);
  EXPECT_EQ(dos.Output().substr(before.size()),
            kBannerText + "Invalid output path given with -o: D:\\OUT\\x1B[2J\n");
  // Covers both runs, since the list belongs to the system they share.
  EXPECT_EQ(dos.DirectoriesMade(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tremvale
