#include "copy/file_copier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/find_record.h"
#include "platform/virtual_dos_system.h"

namespace tremvale {
namespace {

using Lines = std::vector<std::string>;

constexpr char kOutput[] = "D:\\OUT\\";
constexpr char kSource[] = "C:\\SRC\\MAIN.C";
constexpr char kTarget[] = "D:\\OUT\\SRC\\MAIN.C";

std::string CopyingBlock(std::string_view from, std::string_view to) {
  return "\nCopying file \n  From: " + std::string(from) + "\n  To  : " + std::string(to) + "\n";
}

std::string FindPrompt(std::string_view source) {
  return "\n\nUnable to open file: " + std::string(source) + "\n  A)bort, R)etry, F)ail ";
}

std::string OpenPrompt(std::string_view source) {
  return "\n\nUnable to open file: " + std::string(source) + " \n  A)bort, R)etry, F)ail ";
}

const std::string kNoAnswer = "\nNo answer could be read (end of input)  process aborted!\n";

class FileCopierTest : public testing::Test {
 protected:
  FileCopierTest() : run(dos) { dos.MapDrive('D'); }

  CopyOutcome Copy(std::string_view source = kSource) { return CopyFile(run, source, kOutput); }

  VirtualDosSystem dos;
  CopyRun run;
};

TEST_F(FileCopierTest, CopiesANewFileIntoTheMirroredTreeAndCountsIt) {
  dos.MapDrive('C', "\\SRC");
  dos.AddFile(kSource, "int main() { return 0; }\n");
  EXPECT_EQ(Copy("main.c"), COPY_DONE);
  EXPECT_EQ(dos.Output(), CopyingBlock("C:\\SRC\\main.c", "D:\\OUT\\SRC\\main.c"));
  EXPECT_EQ(dos.Contents(kTarget), "int main() { return 0; }\n");
  EXPECT_EQ(run.FilesCopied, 1);
  EXPECT_EQ(run.filesRefused, 0);
}

TEST_F(FileCopierTest, CopiesEveryByteValueExactlyAcrossManyBlocks) {
  std::string bytes;
  for (int i = 0; i < 200 * 1024 + 7; ++i)
    bytes += char(i * 7 % 256);
  ASSERT_NE(bytes.find('\x1A'), std::string::npos);
  dos.AddFile(kSource, bytes);
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Contents(kTarget), bytes);
}

TEST_F(FileCopierTest, AnEmptySourceGivesAnEmptyCopy) {
  dos.AddFile(kSource, "");
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Contents(kTarget), "");
}

TEST_F(FileCopierTest, ACopyIsUpToDateForTheNextRun) {
  dos.AddFile(kSource, "main");
  EXPECT_EQ(Copy(), COPY_DONE);
  dos.AdvanceClock(60);
  CopyRun nextRun(dos);
  dos.log.clear();
  EXPECT_EQ(CopyFile(nextRun, kSource, kOutput), COPY_SKIPPED);
  EXPECT_EQ(dos.log, (Lines{"find C:\\SRC\\MAIN.C", "find D:\\OUT\\SRC\\MAIN.C"}));
  EXPECT_EQ(dos.Output(), CopyingBlock(kSource, kTarget));
  EXPECT_EQ(nextRun.FilesCopied, 0);
}

// ---- Visits of one file within one run ------------------------------------------

TEST_F(FileCopierTest, AFileSettledEarlierInTheRunCostsNothingOnALaterVisit) {
  dos.AddFile(kSource, "main");
  dos.AddFile("C:\\SRC\\UP.C", "up");
  dos.AddFile("D:\\OUT\\SRC\\UP.C", "up");
  dos.AddFile("C:\\SRC\\OLD.BAK", "old");
  run.ExcludeList = "C:\\SRC\\*.BAK";
  EXPECT_EQ(Copy(), COPY_DONE);
  dos.log.clear();
  EXPECT_EQ(Copy(), COPY_SKIPPED);  // a copy is settled once it is found up to date
  EXPECT_EQ(dos.log, (Lines{"find C:\\SRC\\MAIN.C", "find D:\\OUT\\SRC\\MAIN.C"}));
  EXPECT_EQ(Copy("C:\\SRC\\UP.C"), COPY_SKIPPED);
  EXPECT_EQ(Copy("C:\\SRC\\OLD.BAK"), COPY_SKIPPED);
  dos.log.clear();
  for (const char* again : {kSource, "C:\\SRC\\UP.C", "C:\\SRC\\OLD.BAK"})
    EXPECT_EQ(Copy(again), COPY_SKIPPED) << again;
  EXPECT_EQ(dos.log, Lines{});
  EXPECT_EQ(dos.Output(), CopyingBlock(kSource, kTarget));
  EXPECT_EQ(run.FilesCopied, 1);
}

TEST_F(FileCopierTest, AMissingSourceIsAskedForAtEveryVisit) {
  dos.QueueKeys("fr");
  dos.OnKeyRead([&](VirtualDosSystem& system) {
    if (system.Output().ends_with(FindPrompt(kSource) + "f" + FindPrompt(kSource)))
      system.AddFile(kSource, "restored");
  });
  EXPECT_EQ(Copy(), COPY_SKIPPED);
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Output(), FindPrompt(kSource) + "f" + FindPrompt(kSource) + "r" + CopyingBlock(kSource, kTarget));
  EXPECT_EQ(dos.Contents(kTarget), "restored");
}

TEST_F(FileCopierTest, ATargetDirectoryIsMadeOncePerRunAndAgainWhenItWasRemoved) {
  dos.AddFile(kSource, "main");
  dos.AddFile("C:\\SRC\\UTIL.C", "util");
  dos.AddFile("C:\\SRC\\LAST.C", "last");
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(Copy("C:\\SRC\\UTIL.C"), COPY_DONE);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  size_t makings = 0;
  for (const std::string& line : dos.log)
    makings += line.starts_with("mkdir ");
  EXPECT_EQ(makings, 2u);

  dos.Remove("D:\\OUT");
  EXPECT_EQ(Copy("C:\\SRC\\LAST.C"), COPY_DONE);
  EXPECT_EQ(dos.Contents("D:\\OUT\\SRC\\LAST.C"), "last");
  EXPECT_EQ(run.FilesCopied, 3);
}

TEST_F(FileCopierTest, AnOlderTargetIsReplacedWhole) {
  dos.AddFile(kTarget, "an older and much longer copy", PackDosDate(1990, 1, 1), 0);
  dos.AddFile(kSource, "new");
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Contents(kTarget), "new");
}

TEST_F(FileCopierTest, AnUpToDateFileCostsTwoSearchesAndIsNeverOpened) {
  dos.AddFile(kSource, "main");
  dos.AddFile(kTarget, "main");
  EXPECT_EQ(Copy(), COPY_SKIPPED);
  EXPECT_EQ(dos.log, (Lines{"find C:\\SRC\\MAIN.C", "find D:\\OUT\\SRC\\MAIN.C"}));
  EXPECT_EQ(dos.Output(), "");
}

// ---- The up-to-date rule ----------------------------------------------------

struct StampCase {
  const char* what;
  uint16_t sourceDate, sourceTime, targetDate, targetTime;
  CopyOutcome expected;
};

class UpToDateTest : public FileCopierTest, public testing::WithParamInterface<StampCase> {};

TEST_P(UpToDateTest, CopiesOnlyWhenTheTargetIsOlder) {
  const StampCase& c = GetParam();
  dos.AddFile(kSource, "new", c.sourceDate, c.sourceTime);
  dos.AddFile(kTarget, "old", c.targetDate, c.targetTime);
  EXPECT_EQ(Copy(), c.expected) << c.what;
  EXPECT_EQ(dos.Contents(kTarget), c.expected == COPY_DONE ? "new" : "old") << c.what;
}

const uint16_t kDate = PackDosDate(1995, 6, 10);
const uint16_t kTime = PackDosTime(10, 30, 20);
const uint16_t kLateDate = PackDosDate(2050, 1, 1);  // past 32767 as a number

INSTANTIATE_TEST_SUITE_P(
    Stamps, UpToDateTest,
    testing::Values(StampCase{"same date and time", kDate, kTime, kDate, kTime, COPY_SKIPPED},
                    StampCase{"same date, time one unit older", kDate, kTime, kDate, uint16_t(kTime - 1), COPY_DONE},
                    StampCase{"same date, time one unit later", kDate, kTime, kDate, uint16_t(kTime + 1), COPY_SKIPPED},
                    StampCase{"later date, earlier time", kDate, kTime, uint16_t(kDate + 1), 0, COPY_SKIPPED},
                    StampCase{"earlier date, later time", kDate, kTime, uint16_t(kDate - 1), 0xFFFF, COPY_DONE},
                    StampCase{"source dated past 2043", kLateDate, 0, kDate, kTime, COPY_DONE},
                    StampCase{"target dated past 2043", kDate, kTime, kLateDate, 0, COPY_SKIPPED}));

// ---- The exclude and include lists -----------------------------------------------

struct FilterCase {
  const char* exclude;
  const char* include;
  CopyOutcome expected;
};

class FilterTest : public FileCopierTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, TheIncludeListOnlyTakesBackWhatTheExcludeListRemoved) {
  const FilterCase& c = GetParam();
  run.ExcludeList = c.exclude;
  run.IncludeList = c.include;
  dos.AddFile(kSource, "main");
  EXPECT_EQ(Copy(), c.expected) << "-e" << c.exclude << " -i" << c.include;
  if (c.expected == COPY_SKIPPED) {
    EXPECT_EQ(dos.log, Lines{});  // no search for a file filtered out
    EXPECT_EQ(dos.Output(), "");
    EXPECT_EQ(run.FilesCopied, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, FilterTest,
                         testing::Values(FilterCase{"", "", COPY_DONE},
                                         FilterCase{"", "C:\\INC\\*.H", COPY_DONE},
                                         FilterCase{"C:\\SRC\\*.C", "", COPY_SKIPPED},
                                         FilterCase{"C:\\SRC\\*.C", "C:\\SRC\\X*.C", COPY_SKIPPED},
                                         FilterCase{"C:\\SRC\\*.C", "C:\\SRC\\MAIN", COPY_DONE},
                                         FilterCase{"C:\\INC\\*.*;C:\\SRC\\*.OBJ", "", COPY_DONE},
                                         FilterCase{"\\src\\", "", COPY_SKIPPED}));

// ---- A copy onto the source itself --------------------------------------------------

TEST_F(FileCopierTest, AnOutputPathAtTheSourcesRootEndsTheRunBeforeAnySearch) {
  dos.AddFile(kSource, "main");
  EXPECT_EQ(CopyFile(run, kSource, "C:\\"), COPY_FATAL);
  EXPECT_EQ(dos.Output(), "Cannot copy a file onto itself!\n");
  EXPECT_EQ(dos.log, Lines{});
  EXPECT_EQ(dos.Contents(kSource), "main");
}

TEST_F(FileCopierTest, ATargetThatIsAnotherNameOfTheSourceEndsTheRun) {
  dos.AddFile(kSource, "main");
  dos.AliasFile(kTarget, kSource);
  EXPECT_EQ(Copy(), COPY_FATAL);
  EXPECT_EQ(dos.Output(), "Cannot copy a file onto itself!\n");
  EXPECT_EQ(dos.Contents(kSource), "main");
  EXPECT_EQ(run.FilesCopied, 0);
}

// ---- The prompt for a source that cannot be found ----------------------------

struct AnswerCase {
  const char* what;
  const char* keys;
  bool restoreAtFirstKey;  // the file appears while the program waits
  CopyOutcome expected;
  std::string output;
};

class FindPromptTest : public FileCopierTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(FindPromptTest, AsksUntilTheFileIsThereOrTheUserGivesUp) {
  const AnswerCase& c = GetParam();
  dos.QueueKeys(c.keys);
  if (c.restoreAtFirstKey)
    dos.OnKeyRead([](VirtualDosSystem& system) {
      if (!system.Exists(kSource))
        system.AddFile(kSource, "restored");
    });
  EXPECT_EQ(Copy(), c.expected) << c.what;
  EXPECT_EQ(dos.Output(), c.output) << c.what;
  EXPECT_EQ(run.FilesCopied, c.expected == COPY_DONE ? 1 : 0) << c.what;
  EXPECT_EQ(dos.Exists(kTarget), c.expected == COPY_DONE) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FindPromptTest,
    testing::Values(
        AnswerCase{"fail", "f", false, COPY_SKIPPED, FindPrompt(kSource) + "f"},
        AnswerCase{"abort", "a", false, COPY_FATAL, FindPrompt(kSource) + "a"},
        AnswerCase{"other keys ask again", "xR F", false, COPY_SKIPPED,
                   FindPrompt(kSource) + "x" + FindPrompt(kSource) + "R" + FindPrompt(kSource) + " " +
                       FindPrompt(kSource) + "F"},
        AnswerCase{"retry after the file was restored", "r", true, COPY_DONE,
                   FindPrompt(kSource) + "r" + CopyingBlock(kSource, kTarget)},
        AnswerCase{"end of input", "", false, COPY_FATAL, FindPrompt(kSource) + kNoAnswer},
        AnswerCase{"end of input after a retry", "r", false, COPY_FATAL,
                   FindPrompt(kSource) + "r" + FindPrompt(kSource) + kNoAnswer}));

// ---- The prompt for a source that cannot be opened -----------------------------

class OpenPromptTest : public FileCopierTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(OpenPromptTest, AsksUntilTheFileOpensOrTheUserGivesUp) {
  const AnswerCase& c = GetParam();
  dos.AddFile(kSource, "main");
  dos.FailOpen(kSource);
  dos.QueueKeys(c.keys);
  if (c.restoreAtFirstKey)
    dos.OnKeyRead([](VirtualDosSystem& system) { system.ClearFailures(); });
  EXPECT_EQ(Copy(), c.expected) << c.what;
  EXPECT_EQ(dos.Output(), c.output) << c.what;
  EXPECT_EQ(run.FilesCopied, c.expected == COPY_DONE ? 1 : 0) << c.what;
  EXPECT_EQ(dos.Contents(kTarget), c.expected == COPY_DONE ? std::optional<std::string>("main") : std::nullopt)
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpenPromptTest,
    testing::Values(AnswerCase{"fail", "F", false, COPY_SKIPPED, OpenPrompt(kSource) + "F"},
                    AnswerCase{"abort", "A", false, COPY_FATAL, OpenPrompt(kSource) + "A"},
                    AnswerCase{"other keys ask again", "?f", false, COPY_SKIPPED,
                               OpenPrompt(kSource) + "?" + OpenPrompt(kSource) + "f"},
                    AnswerCase{"retry once the file opens", "r", true, COPY_DONE,
                               OpenPrompt(kSource) + "r" + CopyingBlock(kSource, kTarget)},
                    AnswerCase{"end of input", "", false, COPY_FATAL, OpenPrompt(kSource) + kNoAnswer}));

TEST_F(FileCopierTest, AFileGivenUpAtTheOpenPromptLeavesOnlyItsDirectory) {
  dos.AddFile(kSource, "main");
  dos.FailOpen(kSource);
  dos.QueueKeys("f");
  EXPECT_EQ(Copy(), COPY_SKIPPED);
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  EXPECT_FALSE(dos.Exists(kTarget));
}

// ---- A search that fails for another reason than a missing file --------------

TEST_F(FileCopierTest, ASourceOnADriveThatIsNotMappedIsReportedAtTheOpenPrompt) {
  dos.QueueKeys("f");
  EXPECT_EQ(Copy("E:\\INC\\DEFS.H"), COPY_SKIPPED);
  EXPECT_EQ(dos.Output(), OpenPrompt("E:\\INC\\DEFS.H") + "f");
}

TEST_F(FileCopierTest, ASourceWhoseSearchFailsOddlyIsTakenAsStale) {
  dos.AddFile(kSource, "new");
  dos.AddFile(kTarget, "old");  // as new as the source
  dos.FailFind(kSource, DOS_GENERAL_FAILURE);
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Contents(kTarget), "new");
}

// ---- Paths that cannot be used ---------------------------------------------------

struct RefusalCase {
  const char* what;
  std::string source;
  std::string output;
};

class RefusalTest : public FileCopierTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RefusesTheFileWithAMessageAndCountsTheRefusal) {
  const RefusalCase& c = GetParam();
  dos.AddFile("C:\\SRC\\MAIN.C", "main");
  EXPECT_EQ(Copy(c.source), COPY_REFUSED) << c.what;
  EXPECT_EQ(dos.Output(), c.output) << c.what;
  EXPECT_EQ(run.filesRefused, 1) << c.what;
  EXPECT_EQ(run.FilesCopied, 0) << c.what;
  EXPECT_EQ(dos.log, Lines{}) << c.what;
}

const std::string kLevels = "\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF";  // 54

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusalTest,
    testing::Values(
        RefusalCase{"a name longer than 79 characters", "C:" + kLevels + kLevels + "\\MAIN.C",
                    "\n\nPath too long, file not copied: C:" + kLevels + kLevels + "\\MAIN.C\n"},
        RefusalCase{"two dots above the root", "C:\\SRC\\..\\..\\MAIN.C",
                    "\n\nInvalid path, file not copied: C:\\SRC\\..\\..\\MAIN.C\n"},
        RefusalCase{"a relative path on a drive that is not mapped", "E:MAIN.C",
                    "\n\nInvalid path, file not copied: E:MAIN.C\n"},
        RefusalCase{"a target directory longer than 65 characters", "C:" + kLevels + "\\GGGGGGG\\MAIN.C",
                    "\n\nPath of the copy too long, file not copied: C:" + kLevels + "\\GGGGGGG\\MAIN.C\n"}));

TEST_F(FileCopierTest, ARelativeNameWhoseFullPathIsTooLongIsRefused) {
  dos.MapDrive('C', kLevels);
  std::string name = "SUBDIR01\\SUBDIR02\\LONGNAME.C";
  EXPECT_EQ(Copy(name), COPY_REFUSED);
  EXPECT_EQ(dos.Output(), "\n\nPath too long, file not copied: C:" + kLevels + "\\" + name + "\n");
  EXPECT_EQ(run.filesRefused, 1);
}

// ---- A copy that cannot be written ---------------------------------------------

struct WriteFailureCase {
  const char* what;
  void (*inject)(VirtualDosSystem&);
  std::string output;
};

class WriteFailureTest : public FileCopierTest, public testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteFailureTest, LeavesTheEarlierCopyAsItWasAndEndsTheRun) {
  const WriteFailureCase& c = GetParam();
  dos.AddFile(kTarget, "the earlier copy", PackDosDate(1990, 1, 1), 0);
  dos.AddFile(kSource, std::string(100000, 'x'));
  c.inject(dos);
  EXPECT_EQ(Copy(), COPY_FATAL) << c.what;
  EXPECT_EQ(dos.Output(), c.output) << c.what;
  EXPECT_EQ(dos.Contents(kTarget), "the earlier copy") << c.what;
  EXPECT_EQ(dos.Stamp(kTarget)->date, PackDosDate(1990, 1, 1)) << c.what;
  EXPECT_EQ(run.FilesCopied, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WriteFailureTest,
    testing::Values(
        WriteFailureCase{"the disk fills half-way",
                         [](VirtualDosSystem& d) { d.FailWriteAfter(kTarget, 70000, DOS_DISK_FULL); },
                         CopyingBlock(kSource, kTarget) + "\n\nUnable to write file: " + kTarget + " (disk full)\n"},
        WriteFailureCase{"the copy cannot be put in place",
                         [](VirtualDosSystem& d) { d.FailCommit(kTarget, DOS_ACCESS_DENIED); },
                         CopyingBlock(kSource, kTarget) + "\n\nUnable to write file: " + kTarget + " (access denied)\n"},
        WriteFailureCase{"the copy cannot be created",
                         [](VirtualDosSystem& d) { d.FailReplacement(kTarget, DOS_CANNOT_MAKE); },
                         "\n\nUnable to create file: " + std::string(kTarget) + " (cannot make directory entry)\n"},
        WriteFailureCase{"the source cannot be read to its end",
                         [](VirtualDosSystem& d) { d.FailReadAfter(kSource, 1000); },
                         CopyingBlock(kSource, kTarget) + "\n\nUnable to read file: " + kSource + "\n"}));

TEST_F(FileCopierTest, ADirectoryThatCannotBeMadeEndsTheRunBeforeTheCopy) {
  dos.AddFile(kSource, "main");
  dos.FailMakeDirectory("D:\\OUT", DOS_CANNOT_MAKE);
  EXPECT_EQ(Copy(), COPY_FATAL);
  EXPECT_EQ(dos.Output(), "Cannot create directory D:\\OUT\\SRC  process aborted!\n");
  EXPECT_EQ(run.FilesCopied, 0);
}

TEST_F(FileCopierTest, ASourceThatChangedWhileItWasCopiedIsRefusedAndTheEarlierCopyStays) {
  dos.AddFile(kTarget, "earlier copy", PackDosDate(1990, 1, 1), 0);
  dos.AddFile(kSource, "being rewritten");
  dos.ChangeWhileOpen(kSource);
  EXPECT_EQ(Copy(), COPY_REFUSED);
  EXPECT_EQ(dos.Output(), CopyingBlock(kSource, kTarget) +
                              "\n\nSource changed while it was copied, file not copied: C:\\SRC\\MAIN.C\n");
  EXPECT_EQ(dos.Contents(kTarget), "earlier copy");
  EXPECT_EQ(run.FilesCopied, 0);
  EXPECT_EQ(run.filesRefused, 1);
}

TEST_F(FileCopierTest, AReadOnlyTargetIsNotReplaced) {
  dos.AddFile(kTarget, "read-only copy", PackDosDate(1990, 1, 1), 0);
  dos.SetAttributes(kTarget, ATTRIBUTE_READ_ONLY | ATTRIBUTE_ARCHIVE);
  dos.AddFile(kSource, "new");
  EXPECT_EQ(Copy(), COPY_FATAL);
  EXPECT_EQ(dos.Output(), "\n\nUnable to create file: D:\\OUT\\SRC\\MAIN.C (access denied)\n");
  EXPECT_EQ(dos.Contents(kTarget), "read-only copy");
}

TEST_F(FileCopierTest, ASourceDatedAfterItsCopyIsCopiedAtEveryVisit) {
  dos.AddFile(kSource, "from the future", PackDosDate(2099, 1, 1), 0);
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(run.FilesCopied, 2);
  EXPECT_EQ(dos.Output(), CopyingBlock(kSource, kTarget) + CopyingBlock(kSource, kTarget));
}

// While the program waits at a prompt the user may change any file: what
// was found up to date before is looked at again.
TEST_F(FileCopierTest, APromptForgetsWhatWasFoundUpToDate) {
  const char* missing = "C:\\SRC\\OTHER.C";
  dos.AddFile(kSource, "old");
  EXPECT_EQ(Copy(), COPY_DONE);
  dos.AdvanceClock(60);
  EXPECT_EQ(Copy(), COPY_SKIPPED);
  dos.QueueKeys("r");
  dos.OnKeyRead([missing](VirtualDosSystem& system) {
    system.AdvanceClock(60);
    system.AddFile(kSource, "changed at the prompt");
    system.AddFile(missing, "restored");
  });
  EXPECT_EQ(Copy(missing), COPY_DONE);
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Contents(kTarget), "changed at the prompt");
  EXPECT_EQ(run.FilesCopied, 3);
}

// A source that lies in the output tree can become the target of another
// file: once it is written, its own copy is stale again.
TEST_F(FileCopierTest, ACopyOntoAFileFoundUpToDateAsASourceMakesItBeLookedAtAgain) {
  const char* inTree = "D:\\OUT\\SRC\\MAIN.C";  // the target of kSource
  dos.AddFile(inTree, "first");
  EXPECT_EQ(Copy(inTree), COPY_DONE);
  dos.AdvanceClock(60);
  EXPECT_EQ(Copy(inTree), COPY_SKIPPED);
  dos.AddFile(kSource, "second");
  EXPECT_EQ(Copy(), COPY_DONE);
  dos.AdvanceClock(60);
  EXPECT_EQ(Copy(inTree), COPY_DONE);
  EXPECT_EQ(dos.Contents("D:\\OUT\\OUT\\SRC\\MAIN.C"), "second");
}

}  // namespace
}  // namespace tremvale
