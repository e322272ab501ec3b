// Runs the built program on temporary trees that try to make it copy the
// wrong file, show a name raw, or keep a stale copy.

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/case_name.h"
#include "testing/copy_end_to_end_fixture.h"

namespace tremvale {
namespace {

using Files = std::vector<std::string>;

class CopyHardening : public CopyEndToEndFixture {
 protected:
  // Dates a file of the tree to the nanosecond.
  void SetModified(const std::string& relative, std::time_t seconds, long nanoseconds) {
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.PathOf(relative).c_str(), times, 0), 0) << relative;
  }
};

// ---- Names that no DOS file has --------------------------------------------

TEST_F(CopyHardening, ANameWithControlCharactersIsRefusedAndShownEscapedEvenWhereTheHostHasIt) {
  const std::string hostile = "\x1B]0;owned\x07\x1B[2J.C";
  Source("proj/" + hostile, "a host file of that name");
  Source("proj/MAIN.C", "main");
  Project("proj/P.PRJ", {{{hostile, {}}, {"MAIN.C", {}}}});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kEndToEndBanner + "\n\nInvalid path, file not copied: \\x1B]0;owned\\x07\\x1B[2J.C\n" +
                               CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\PROJ\\MAIN.C") + "\n\n1 File(s) copied.\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.Listing("d/PROJ"), "MAIN.C");
}

// A recorded name with a wildcard is no file: its search would give
// MAIN.C's date, and its target would be called up to date by OTHER.C's.
TEST_F(CopyHardening, ANameWithWildcardsIsRefusedAndNeverComparedWithAnotherFile) {
  Source("proj/MAIN.C", "main");
  Source("proj/*.C", "a host file of that name");
  tree.WriteFile("d/PROJ/OTHER.C", "a newer copy of another file", DaysAgo(10));
  Project("proj/P.PRJ", {{{"*.C", {}}}});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output,
            kEndToEndBanner + "\n\nInvalid path, file not copied: *.C\n" + kEndToEndUpToDate);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.Listing("d/PROJ"), "OTHER.C");
}

// Two host names that DOS would cut to one (PARSER_T.C) never share a
// copy, and a long name never lands on its sibling LONGNAME.C, even with
// the output at the sources' own root.
TEST_F(CopyHardening, NamesLongerThanDosHoldsAreRefusedAndNeverCutIntoAnotherName) {
  Source("proj/PARSER_TABLE.C", "table");
  Source("proj/PARSER_TOOLS.C", "tools");
  Source("proj/LONGNAME.C", "precious sibling", DaysAgo(800));
  Source("proj/LONGNAME1.C", "long name");
  Source("proj/MAIN.CPPX", "long extension");
  Project("proj/P.PRJ", {{{"PARSER_TABLE.C", {}}, {"PARSER_TOOLS.C", {}}, {"MAIN.CPPX", {}}}});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kEndToEndBanner + "\n\nName too long, file not copied: C:\\PROJ\\PARSER_TABLE.C\n" +
                               "\n\nName too long, file not copied: C:\\PROJ\\PARSER_TOOLS.C\n" +
                               "\n\nName too long, file not copied: C:\\PROJ\\MAIN.CPPX\n" + kEndToEndUpToDate);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.Listing("d"), "");

  Project("proj/P.PRJ", {{{"LONGNAME1.C", {}}}});
  ProgramResult onRoot = Run({"-oC:\\"});
  EXPECT_EQ(onRoot.output, kEndToEndBanner + "\n\nName too long, file not copied: C:\\PROJ\\LONGNAME1.C\n" +
                               kEndToEndUpToDate);
  EXPECT_EQ(onRoot.status, 1);
  EXPECT_EQ(tree.ReadFile("c/proj/LONGNAME.C"), "precious sibling");
}

// ---- Which copy is older ---------------------------------------------------

// The host's times to the nanosecond decide where DOS stamps cannot tell:
// within one two-second step, across the hour that local time repeats in
// autumn, and before 1980, where every DOS stamp is the same.
struct OlderCase {
  const char* name;
  std::time_t sourceSeconds;
  long sourceNanoseconds;
  std::time_t copySeconds;
  long copyNanoseconds;
  const char* timeZone;
};

void PrintTo(const OlderCase& c, std::ostream* out) { *out << c.name; }

class CopyIsOlder : public CopyHardening, public ::testing::WithParamInterface<OlderCase> {};

TEST_P(CopyIsOlder, SoTheSourceIsCopiedAgain) {
  const OlderCase& c = GetParam();
  Source("proj/MAIN.C", "changed since its copy");
  SetModified("c/proj/MAIN.C", c.sourceSeconds, c.sourceNanoseconds);
  tree.WriteFile("d/PROJ/MAIN.C", "the copy");
  SetModified("d/PROJ/MAIN.C", c.copySeconds, c.copyNanoseconds);
  Project("proj/P.PRJ", {{{"MAIN.C", {}}}});
  ProgramOptions options = Options();
  options.environment["TZ"] = c.timeZone;
  ProgramResult result = RunProgram({"-oD:\\"}, options);
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\PROJ\\MAIN.C") +
                               "\n\n1 File(s) copied.\n");
  EXPECT_EQ(tree.ReadFile("d/PROJ/MAIN.C"), "changed since its copy");
  // Once copied, the copy is the later file.
  EXPECT_EQ(RunProgram({"-oD:\\"}, options).output, kEndToEndBanner + kEndToEndUpToDate);
}

constexpr std::time_t kEvenSecond = 1790000000;     // 2026-09-21, a DOS stamp's step begins here
constexpr std::time_t kBeforeFallBack = 1792888200;  // 2026-10-25 00:30 UTC, 02:30 summer time in Berlin
constexpr std::time_t kAfterFallBack = 1792890600;   // 01:10 UTC, 02:10 winter time

INSTANTIATE_TEST_SUITE_P(
    Table, CopyIsOlder,
    ::testing::Values(OlderCase{"SavedWithinTheTwoSecondsOfTheCopy", kEvenSecond, 900000000, kEvenSecond,
                                100000000, "UTC0"},
                      OlderCase{"SavedAfterTheClocksWentBack", kAfterFallBack, 0, kBeforeFallBack, 0,
                                "CET-1CEST,M3.5.0,M10.5.0/3"},
                      OlderCase{"BothDatedBefore1980", 157766400, 0, 63072000, 0, "UTC0"}),
    CaseName());

// ---- Two sources, one copy --------------------------------------------------

TEST_F(CopyHardening, TwoSourcesOnTwoDrivesNeverShareOneCopy) {
  Source("inc/A.H", "from C");
  tree.WriteFile("e/INC/A.H", "from E, newer", DaysAgo(100));
  Project("proj/P.PRJ", {{{"C:\\INC\\A.H", {}}, {"E:\\INC\\A.H", {}}}});
  ProgramOptions options = Options();
  options.environment["TREMVALE_DRIVE_E"] = tree.PathOf("e");
  const std::string refusal = "\n\nSame target as C:\\INC\\A.H, file not copied: E:\\INC\\A.H\n";

  ProgramResult first = RunProgram({"-oD:\\OUT"}, options);
  EXPECT_EQ(first.output, kEndToEndBanner + CopyingBlock("C:\\INC\\A.H", "D:\\OUT\\INC\\A.H") + refusal +
                              "\n\n1 File(s) copied.\n");
  EXPECT_EQ(first.status, 1);
  ProgramResult second = RunProgram({"-oD:\\OUT"}, options);
  EXPECT_EQ(second.output, kEndToEndBanner + refusal + kEndToEndUpToDate);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(tree.ReadFile("d/OUT/INC/A.H"), "from C");
}

// A folder of the output tree that leads to another one makes two targets
// one file: the copy is known by its file, not only by its path.
TEST_F(CopyHardening, TwoTargetsThatAreOneFileThroughALinkAreNeverShared) {
  Source("inc/A.H", "inc");
  Source("src/A.H", "src, newer", DaysAgo(100));
  tree.MakeDirectory("d/OUT/INC");
  ASSERT_EQ(symlink("INC", tree.PathOf("d/OUT/SRC").c_str()), 0);
  Project("proj/P.PRJ", {{{"C:\\INC\\A.H", {}}, {"C:\\SRC\\A.H", {}}}});
  ProgramResult result = Run({"-oD:\\OUT"});
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\INC\\A.H", "D:\\OUT\\INC\\A.H") +
                               "\n\nSame target as C:\\INC\\A.H, file not copied: C:\\SRC\\A.H\n" +
                               "\n\n1 File(s) copied.\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("d/OUT/INC/A.H"), "inc");
}

// A file link at one target's name that leads to another source's copy
// makes the two targets one file, as a folder link does: the second
// source is refused, and the first one's copy is not overwritten.
TEST_F(CopyHardening, AFileLinkAtATargetsNameLeadingToAnotherSourcesCopyIsRefused) {
  Source("proj/A.C", "a");
  Source("proj/B.C", "b, newer", DaysAgo(100));
  tree.WriteFile("d/OUT/PROJ/A.C", "old copy of a", DaysAgo(500));
  ASSERT_EQ(symlink("A.C", tree.PathOf("d/OUT/PROJ/B.C").c_str()), 0);
  Project("proj/P.PRJ", {{{"A.C", {}}, {"B.C", {}}}});
  ProgramResult result = Run({"-oD:\\OUT"});
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\A.C", "D:\\OUT\\PROJ\\A.C") +
                               "\n\nSame target as C:\\PROJ\\A.C, file not copied: C:\\PROJ\\B.C\n" +
                               "\n\n1 File(s) copied.\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("d/OUT/PROJ/A.C"), "a");
  char target[16] = {};
  ASSERT_EQ(readlink(tree.PathOf("d/OUT/PROJ/B.C").c_str(), target, sizeof target - 1), 3);
  EXPECT_STREQ(target, "A.C");
}

// ---- What the run remembers --------------------------------------------------

// E: is a folder of the output tree: the source E:\INC\A.H, found up to
// date first, is overwritten as the target of C:\SRC\INC\A.H, so its own
// copy is stale at its next visit although no path text names it twice.
TEST_F(CopyHardening, ASourceOverwrittenThroughAnotherDriveIsCopiedAgainAtItsNextVisit) {
  tree.WriteFile("d/OUT/SRC/INC/A.H", "old header", DaysAgo(400));
  tree.WriteFile("d/OUT/INC/A.H", "copy of the old header", DaysAgo(300));
  Source("src/inc/A.H", "new header", DaysAgo(200));
  Source("proj/MAIN.C", "main");
  Project("proj/P.PRJ", {{{"E:\\INC\\A.H", {}}, {"C:\\SRC\\INC\\A.H", {}}, {"MAIN.C", {"E:\\INC\\A.H"}}}});
  ProgramOptions options = Options();
  options.environment["TREMVALE_DRIVE_E"] = tree.PathOf("d/OUT/SRC");
  ProgramResult result = RunProgram({"-oD:\\OUT"}, options);
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\SRC\\INC\\A.H", "D:\\OUT\\SRC\\INC\\A.H") +
                               CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\OUT\\PROJ\\MAIN.C") +
                               CopyingBlock("E:\\INC\\A.H", "D:\\OUT\\INC\\A.H") + "\n\n3 File(s) copied.\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(tree.ReadFile("d/OUT/INC/A.H"), "new header");
}

}  // namespace
}  // namespace tremvale
