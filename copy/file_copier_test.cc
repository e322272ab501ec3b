/*
 * Runs CopyFile against a scripted DOS system and checks what comes back: the outcome, the text
 * written, the output tree and the run's counters. A test sets up files, drives, failures and
 * queued keys on the system, changes the settings or the run where needed, then makes one or more
 * visits. Several visits in one run show what the run remembers, while a second CopyRun on the
 * same system starts with no memory. The system's log of calls shows how much work a decision
 * cost, so tests clear it between visits to judge a single one.
 */
#include "copy/file_copier.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "copy/copy_observer.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/find_record.h"
#include "testing/virtual_dos_system.h"
#include "testing/copying_block.h"

namespace tremvale {
namespace {

using Lines = std::vector<std::string>;

// The three paths belong together: the target is the output root followed by the source without
// its drive, so 'D:\OUT\' and 'SRC\MAIN.C' give 'D:\OUT\SRC\MAIN.C'. Changing one of them means
// changing the others.
constexpr char kOutput[] = "D:\\OUT\\";
constexpr char kSource[] = "C:\\SRC\\MAIN.C";
constexpr char kTarget[] = "D:\\OUT\\SRC\\MAIN.C";

// The question asked when the search does not find the source. The line feed follows the name
// directly; OpenPrompt has a space there, and that one character is how a test tells which of the
// two questions was asked.
std::string FindPrompt(std::string_view source) {
  return "\n\nUnable to open file: " + std::string(source) + "\n  A)bort, R)etry, F)ail ";
}

// The question asked when the source was not reported missing but does not open. Keep the space
// before the line feed, the single difference from FindPrompt.
std::string OpenPrompt(std::string_view source) {
  return "\n\nUnable to open file: " + std::string(source) + " \n  A)bort, R)etry, F)ail ";
}

// Follows a prompt directly when the queued keys have run out. It stands where the echo of a key
// would be, so the expected text is the prompt and then this line.
const std::string kNoAnswer = "\nNo answer could be read (end of input)  process aborted!\n";

class FileCopierTest : public testing::Test {
 protected:
  // The settings are filled in after run is built, and tests go on changing them before a visit.
  // They count on run seeing those changes, as run.settings is read when a file is visited.
  FileCopierTest() : run(dos, settings) {
    // A drive letter has to be mapped before a search on it can succeed. Sources on C are found
    // without a call here, while a test that needs files on E maps it itself.
    dos.MapDrive('D');
    settings.output = OutputRoot(kOutput);
  }

  CopyOutcome Copy(std::string_view source = kSource) { return CopyFile(run, source); }

  // Members are built in the order of their declaration, and run is built from the two before it,
  // so it has to stay last. It is also destroyed first, while both still exist.
  VirtualDosSystem dos;
  CopySettings settings;
  CopyRun run;
};

TEST_F(FileCopierTest, CopiesANewFileIntoTheMirroredTreeAndCountsIt) {
  // Makes '\SRC' the current directory of C, so that the bare name 'main.c' becomes
  // 'C:\SRC\main.c'.
  dos.MapDrive('C', "\\SRC");
  dos.AddFile(kSource, "int main() { return 0; }\n");
  EXPECT_EQ(Copy("main.c"), COPY_DONE);
  EXPECT_EQ(dos.Output(), CopyingBlock("C:\\SRC\\main.c", "D:\\OUT\\SRC\\main.c"));
  // The copy was made as 'main.c' and is looked up here as 'MAIN.C': the system matches names
  // without regard to letter case.
  EXPECT_EQ(dos.Contents(kTarget), "int main() { return 0; }\n");
  EXPECT_EQ(run.filesCopied, 1);
  EXPECT_EQ(run.filesRefused, 0);
}

// The source is shown as it is written, its drive letter included; a name
// without a drive takes the current drive's letter in capitals.
TEST_F(FileCopierTest, TheSourceKeepsTheLetterCaseItIsGivenIn) {
  dos.AddFile(kSource, "main");
  dos.AddFile("C:\\SRC\\UTIL.C", "util");
  EXPECT_EQ(Copy("c:\\SRC\\main.c"), COPY_DONE);
  EXPECT_EQ(Copy("\\src\\UTIL.C"), COPY_DONE);
  // Letter case is carried over to the mirrored part too: '\src\UTIL.C' lands in 'D:\OUT\src',
  // although the folder was first made as 'SRC'.
  EXPECT_EQ(dos.Output(), CopyingBlock("c:\\SRC\\main.c", "D:\\OUT\\SRC\\main.c") +
                              CopyingBlock("C:\\src\\UTIL.C", "D:\\OUT\\src\\UTIL.C"));
}

TEST_F(FileCopierTest, CopiesEveryByteValueExactlyAcrossManyBlocks) {
  std::string bytes;
  // 7 and 256 have no common factor, so i * 7 % 256 runs through all 256 byte values before it
  // repeats. The size is 204807 bytes; the odd 7 at the end keep it from being a multiple of 1024,
  // so the last block is a partial one for any block size in whole kilobytes.
  for (int i = 0; i < 200 * 1024 + 7; ++i)
    bytes += char(i * 7 % 256);
  // Byte 0x1A marks the end of a text file under DOS, and a copy made in text mode would stop at
  // it. It first occurs at i = 150, as 1050 % 256 is 26. The check keeps the test meaningful if
  // the pattern above is changed.
  ASSERT_NE(bytes.find('\x1A'), std::string::npos);
  dos.AddFile(kSource, bytes);
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Contents(kTarget), bytes);
}

// With no bytes to move, the target must still come into being: Contents gives an empty string for
// an empty file, but no value for a missing one.
TEST_F(FileCopierTest, AnEmptySourceGivesAnEmptyCopy) {
  dos.AddFile(kSource, "");
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Contents(kTarget), "");
}

TEST_F(FileCopierTest, ACopyIsUpToDateForTheNextRun) {
  dos.AddFile(kSource, "main");
  EXPECT_EQ(Copy(), COPY_DONE);
  dos.AdvanceClock(60);
  // A new run knows nothing of the first, so it has to reach its answer from the two files' stamps
  // alone.
  CopyRun nextRun(dos, settings);
  dos.log.clear();
  EXPECT_EQ(CopyFile(nextRun, kSource), COPY_SKIPPED);
  // One search for the source, then one for the target, and no opening of either: the whole cost
  // of finding a file up to date.
  EXPECT_EQ(dos.log, (Lines{"find C:\\SRC\\MAIN.C", "find D:\\OUT\\SRC\\MAIN.C"}));
  // The log was cleared but the output was not, so exactly one block here means that the second
  // run wrote nothing.
  EXPECT_EQ(dos.Output(), CopyingBlock(kSource, kTarget));
  EXPECT_EQ(nextRun.filesCopied, 0);
}

// ---- Visits of one file within one run ------------------------------------------

TEST_F(FileCopierTest, AFileRememberedEarlierInTheRunCostsNothingOnALaterVisit) {
  // Three ways to be remembered are tried: MAIN.C is copied and then found up to date, UP.C is up
  // to date from the start, and OLD.BAK is filtered out.
  dos.AddFile(kSource, "main");
  dos.AddFile("C:\\SRC\\UP.C", "up");
  dos.AddFile("D:\\OUT\\SRC\\UP.C", "up");
  dos.AddFile("C:\\SRC\\OLD.BAK", "old");
  settings.excludes = FileList("C:\\SRC\\*.BAK");
  EXPECT_EQ(Copy(), COPY_DONE);
  dos.log.clear();
  EXPECT_EQ(Copy(), COPY_SKIPPED);  // a copy is remembered once it is found up to date
  // The visit after the copy still searches for both files, since this system does not tell how
  // early a new copy is dated. RememberedCopyTest shows the case where it does and these searches
  // fall away.
  EXPECT_EQ(dos.log, (Lines{"find C:\\SRC\\MAIN.C", "find D:\\OUT\\SRC\\MAIN.C"}));
  EXPECT_EQ(Copy("C:\\SRC\\UP.C"), COPY_SKIPPED);
  EXPECT_EQ(Copy("C:\\SRC\\OLD.BAK"), COPY_SKIPPED);
  dos.log.clear();
  for (const char* again : {kSource, "C:\\SRC\\UP.C", "C:\\SRC\\OLD.BAK"})
    EXPECT_EQ(Copy(again), COPY_SKIPPED) << again;
  // Three more visits and not one call to the system: all three answers came from the run's
  // memory.
  EXPECT_EQ(dos.log, Lines{});
  EXPECT_EQ(dos.Output(), CopyingBlock(kSource, kTarget));
  EXPECT_EQ(run.filesCopied, 1);
}

TEST_F(FileCopierTest, AMissingSourceIsAskedForAtEveryVisit) {
  // One key for each visit: 'f' gives the file up at the first, 'r' tries again at the second. A
  // source given up is not remembered, or the second key would never be read.
  dos.QueueKeys("fr");
  // The handler runs at every key read, before that key is echoed. The file is put back only when
  // the output ends with both prompts and the first 'f' between them, that is, while the second
  // visit waits.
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
  // Parents come first: 'D:\OUT' has to exist before 'D:\OUT\SRC' can be made in it.
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  size_t makings = 0;
  for (const std::string& line : dos.log)
    makings += line.starts_with("mkdir ");
  // Both calls belong to the first file. The second file goes to the same folder and costs no
  // further call, because the run remembers the folder as made.
  EXPECT_EQ(makings, 2u);

  // Takes away the folder that the run remembers as made, with all that is in it. The next copy
  // must notice this and make both levels again instead of failing or ending the run.
  dos.Remove("D:\\OUT");
  EXPECT_EQ(Copy("C:\\SRC\\LAST.C"), COPY_DONE);
  EXPECT_EQ(dos.Contents("D:\\OUT\\SRC\\LAST.C"), "last");
  EXPECT_EQ(run.filesCopied, 3);
}

TEST_F(FileCopierTest, AnOlderTargetIsReplacedWhole) {
  // The earlier copy has 29 bytes and the source 3, so writing over it without cutting it would
  // leave 26 old bytes behind 'new'.
  dos.AddFile(kTarget, "an older and much longer copy", PackDosDate(1990, 1, 1), 0);
  dos.AddFile(kSource, "new");
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Contents(kTarget), "new");
}

TEST_F(FileCopierTest, AnUpToDateFileCostsTwoSearchesAndIsNeverOpened) {
  // Both files are added at the same clock time and so carry equal stamps. Equal counts as up to
  // date: the target has to be older for a copy to be made.
  dos.AddFile(kSource, "main");
  dos.AddFile(kTarget, "main");
  EXPECT_EQ(Copy(), COPY_SKIPPED);
  EXPECT_EQ(dos.log, (Lines{"find C:\\SRC\\MAIN.C", "find D:\\OUT\\SRC\\MAIN.C"}));
  EXPECT_EQ(dos.Output(), "");
}

// ---- The up-to-date rule ----------------------------------------------------

struct StampCase {
  const char* what;
  // Packed DOS dates and times, compared as unsigned numbers. The date decides first and the time
  // counts only between equal dates.
  uint16_t sourceDate, sourceTime, targetDate, targetTime;
  CopyOutcome expected;
};

class UpToDateTest : public FileCopierTest, public testing::WithParamInterface<StampCase> {};

// Source and target hold different words, so what the target contains afterwards shows whether it
// was replaced, independently of the outcome returned.
TEST_P(UpToDateTest, CopiesOnlyWhenTheTargetIsOlder) {
  const StampCase& c = GetParam();
  dos.AddFile(kSource, "new", c.sourceDate, c.sourceTime);
  dos.AddFile(kTarget, "old", c.targetDate, c.targetTime);
  EXPECT_EQ(Copy(), c.expected) << c.what;
  EXPECT_EQ(dos.Contents(kTarget), c.expected == COPY_DONE ? "new" : "old") << c.what;
}

// A DOS date packs the years since 1980, the month and the day as years * 512 + month * 32 + day:
// 15 * 512 + 6 * 32 + 10 = 7882. Adding or taking 1 in the cases below therefore moves the date by
// one day.
const uint16_t kDate = PackDosDate(1995, 6, 10);
// The time is packed as hours * 2048 + minutes * 32 + seconds / 2, here 20480 + 960 + 10 = 21450.
// One unit is two seconds, the smallest difference that a stamp can show.
const uint16_t kTime = PackDosTime(10, 30, 20);
// 70 * 512 + 32 + 1 = 35873. Taken as a signed 16-bit number it would be -29663, which sorts
// before 1995 and would turn both cases that use it around.
const uint16_t kLateDate = PackDosDate(2050, 1, 1);  // past 32767 as a number

// The two cases with dates a day apart have times that point the other way, 0 against a later date
// and 0xFFFF against an earlier one. A comparison that looked at the time first would get both
// wrong.
INSTANTIATE_TEST_SUITE_P(
    Stamps, UpToDateTest,
    testing::Values(StampCase{"same date and time", kDate, kTime, kDate, kTime, COPY_SKIPPED},
                    StampCase{"same date, time one unit older", kDate, kTime, kDate, uint16_t(kTime - 1), COPY_DONE},
                    StampCase{"same date, time one unit later", kDate, kTime, kDate, uint16_t(kTime + 1), COPY_SKIPPED},
                    StampCase{"later date, earlier time", kDate, kTime, uint16_t(kDate + 1), 0, COPY_SKIPPED},
                    StampCase{"earlier date, later time", kDate, kTime, uint16_t(kDate - 1), 0xFFFF, COPY_DONE},
                    StampCase{"source dated past 2043", kLateDate, 0, kDate, kTime, COPY_DONE},
                    StampCase{"target dated past 2043", kDate, kTime, kLateDate, 0, COPY_SKIPPED}));

// Where both files' times are known to the nanosecond they decide; the
// DOS stamps only where one of them is not.
struct PreciseTimeCase {
  const char* what;
  uint16_t sourceDate, sourceTime, targetDate, targetTime;
  // Seconds and nanoseconds, or no value where the host does not know the time. Both must have a
  // value for them to be used; with one missing, the stamps above decide alone.
  std::optional<ModificationTime> sourceModified, targetModified;
  CopyOutcome expected;
};

// GoogleTest finds this through the parameter's namespace and prints the case's name with a
// failure. Without it the struct would be shown as raw bytes.
void PrintTo(const PreciseTimeCase& c, std::ostream* out) { *out << c.what; }

class PreciseTimeTest : public FileCopierTest, public testing::WithParamInterface<PreciseTimeCase> {};

TEST_P(PreciseTimeTest, DecideWhetherTheTargetIsOlder) {
  const PreciseTimeCase& c = GetParam();
  dos.AddFile(kSource, "new", c.sourceDate, c.sourceTime);
  dos.AddFile(kTarget, "old", c.targetDate, c.targetTime);
  // Set after the files are added, so that the precise time can contradict the DOS stamp it goes
  // with.
  dos.SetModified(kSource, c.sourceModified);
  dos.SetModified(kTarget, c.targetModified);
  EXPECT_EQ(Copy(), c.expected) << c.what;
  EXPECT_EQ(dos.Contents(kTarget), c.expected == COPY_DONE ? "new" : "old") << c.what;
}

const ModificationTime kWritten{800000000, 400000000};
// Later than kWritten by 500000000 nanoseconds within the same second, a difference that is lost
// in a DOS stamp with its two-second units.
const ModificationTime kHalfSecondLater{800000000, 900000000};
const ModificationTime kHourEarlier{800000000 - 3600, 0};
// The earliest date that a DOS stamp can hold. Two files from before 1980 both end up with it, so
// their stamps are equal and only the precise times, negative seconds here, tell them apart.
const uint16_t k1980 = PackDosDate(1980, 1, 1);

// In the cases with both times known the stamps alone would give the wrong answer or no
// distinction: 02:10 against 02:30 would read as up to date, yet the source was changed an hour
// after its copy. In the last two cases it is the other way round, and the single known time must
// not count.
INSTANTIATE_TEST_SUITE_P(
    Times, PreciseTimeTest,
    testing::Values(
        PreciseTimeCase{"same DOS stamp, source saved half a second after its copy", kDate, kTime, kDate, kTime,
                        kHalfSecondLater, kWritten, COPY_DONE},
        PreciseTimeCase{"same DOS stamp, copy written after its source", kDate, kTime, kDate, kTime, kWritten,
                        kHalfSecondLater, COPY_SKIPPED},
        PreciseTimeCase{"the same moment", kDate, kTime, kDate, kTime, kWritten, kWritten, COPY_SKIPPED},
        // Daylight saving time ended between the copy and the change: the
        // source's local time is an hour behind the copy's.
        PreciseTimeCase{"source changed after the clocks went back", kDate, PackDosTime(2, 10, 0), kDate,
                        PackDosTime(2, 30, 0), kWritten, kHourEarlier, COPY_DONE},
        PreciseTimeCase{"both dated before 1980, source the later", k1980, 0, k1980, 0,
                        ModificationTime{-100000000, 0}, ModificationTime{-200000000, 0}, COPY_DONE},
        PreciseTimeCase{"both dated before 1980, copy the later", k1980, 0, k1980, 0,
                        ModificationTime{-200000000, 0}, ModificationTime{-100000000, 0}, COPY_SKIPPED},
        PreciseTimeCase{"only the source's time known: the DOS stamps decide", kDate, kTime, kDate, kTime,
                        kHalfSecondLater, std::nullopt, COPY_SKIPPED},
        PreciseTimeCase{"only the copy's time known: the DOS stamps decide", kDate, kTime, kDate,
                        uint16_t(kTime - 1), std::nullopt, kHalfSecondLater, COPY_DONE}));

// ---- The exclude and include lists -----------------------------------------------

struct FilterCase {
  // Patterns separated by semicolons, as the settings take them. The include list is consulted for
  // files that the exclude list matches, so an include pattern alone filters nothing.
  const char* exclude;
  const char* include;
  CopyOutcome expected;
};

class FilterTest : public FileCopierTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, TheIncludeListOnlyTakesBackWhatTheExcludeListRemoved) {
  const FilterCase& c = GetParam();
  settings.excludes = FileList(c.exclude);
  settings.includes = FileList(c.include);
  dos.AddFile(kSource, "main");
  EXPECT_EQ(Copy(), c.expected) << "-e" << c.exclude << " -i" << c.include;
  // The lists are applied to the path's text before the disk is touched, so a file that is
  // filtered out costs no call even when it exists.
  if (c.expected == COPY_SKIPPED) {
    EXPECT_EQ(dos.log, Lines{});  // no search for a file filtered out
    EXPECT_EQ(dos.Output(), "");
    EXPECT_EQ(run.filesCopied, 0);
  }
}

// An include pattern has to match the file itself: 'X*.C' does not take MAIN.C back, while 'MAIN'
// without an extension does. The last case excludes a whole folder by a pattern that ends in a
// backslash, names no drive and is in another letter case.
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
  // With this root the mirrored path is 'C:\' and 'SRC\MAIN.C', the source's own path. Comparing
  // the two texts is enough to see it, hence the empty log below.
  settings.output = OutputRoot("C:\\");
  EXPECT_EQ(CopyFile(run, kSource), COPY_FATAL);
  EXPECT_EQ(dos.Output(), "Cannot copy a file onto itself!\n");
  EXPECT_EQ(dos.log, Lines{});
  EXPECT_EQ(dos.Contents(kSource), "main");
}

TEST_F(FileCopierTest, ATargetThatIsAnotherNameOfTheSourceEndsTheRun) {
  dos.AddFile(kSource, "main");
  // Here the two paths differ as text but lead to one file, so the comparison has to be made on
  // the files that the searches find. Writing the target would destroy the source.
  dos.AliasFile(kTarget, kSource);
  EXPECT_EQ(Copy(), COPY_FATAL);
  EXPECT_EQ(dos.Output(), "Cannot copy a file onto itself!\n");
  EXPECT_EQ(dos.Contents(kSource), "main");
  EXPECT_EQ(run.filesCopied, 0);
}

// ---- The prompt for a source that cannot be found ----------------------------

struct AnswerCase {
  const char* what;
  const char* keys;
  // The handler set for this runs before the key takes effect, so an 'r' already finds the file in
  // place.
  bool restoreAtFirstKey;  // the file appears while the program waits
  CopyOutcome expected;
  std::string output;
};

// The source is not added at the start, so that each case begins at the prompt for a missing file.
class FindPromptTest : public FileCopierTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(FindPromptTest, AsksUntilTheFileIsThereOrTheUserGivesUp) {
  const AnswerCase& c = GetParam();
  dos.QueueKeys(c.keys);
  if (c.restoreAtFirstKey)
    dos.OnKeyRead([](VirtualDosSystem& system) {
      // The handler is called for each key read. The check keeps a later key from adding the file
      // again.
      if (!system.Exists(kSource))
        system.AddFile(kSource, "restored");
    });
  EXPECT_EQ(Copy(), c.expected) << c.what;
  EXPECT_EQ(dos.Output(), c.output) << c.what;
  EXPECT_EQ(run.filesCopied, c.expected == COPY_DONE ? 1 : 0) << c.what;
  EXPECT_EQ(dos.Exists(kTarget), c.expected == COPY_DONE) << c.what;
}

// Answers count in either letter case and each key is echoed after its prompt. In 'xR F' the 'x'
// and the blank are no answers, and 'R' searches again in vain, so four prompts appear before 'F'
// ends them. Running out of keys ends the run rather than asking for ever.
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
  // The source exists and its search succeeds; only the opening fails. That leads to OpenPrompt
  // and not to FindPrompt.
  dos.FailOpen(kSource);
  dos.QueueKeys(c.keys);
  if (c.restoreAtFirstKey)
    dos.OnKeyRead([](VirtualDosSystem& system) { system.ClearFailures(); });
  EXPECT_EQ(Copy(), c.expected) << c.what;
  EXPECT_EQ(dos.Output(), c.output) << c.what;
  EXPECT_EQ(run.filesCopied, c.expected == COPY_DONE ? 1 : 0) << c.what;
  // Contents has no value for a file that does not exist, so this also checks that a source given
  // up left no empty target behind.
  EXPECT_EQ(dos.Contents(kTarget), c.expected == COPY_DONE ? std::optional<std::string>("main") : std::nullopt)
      << c.what;
}

// In the retry case the 'Copying file' block comes after the answer: a file is announced once its
// source is open, so one that never opens is never announced.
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
  // The target's folder is made before the source is opened, which is why it stays behind when the
  // user gives the file up.
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\OUT\\SRC"}));
  EXPECT_FALSE(dos.Exists(kTarget));
}

// ---- A search that fails for another reason than a missing file --------------

TEST_F(FileCopierTest, ASourceOnADriveThatIsNotMappedIsReportedAtTheOpenPrompt) {
  // E is not mapped here, so the search fails with an error other than a missing file. The copier
  // then goes on to open the source, and that failure asks the question with the space before the
  // line feed.
  dos.QueueKeys("f");
  EXPECT_EQ(Copy("E:\\INC\\DEFS.H"), COPY_SKIPPED);
  EXPECT_EQ(dos.Output(), OpenPrompt("E:\\INC\\DEFS.H") + "f");
}

TEST_F(FileCopierTest, ASourceWhoseSearchFailsOddlyIsTakenAsStale) {
  dos.AddFile(kSource, "new");
  dos.AddFile(kTarget, "old");  // as new as the source
  // With the search failing, the source's stamp is unknown and nothing shows that the target is up
  // to date. Copying once too often is the harmless choice: the two files have equal stamps and
  // would otherwise be skipped.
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

// Prints the case's name alone; the source strings of some cases hold control characters and a
// zero byte.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class RefusalTest : public FileCopierTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RefusesTheFileWithAMessageAndCountsTheRefusal) {
  const RefusalCase& c = GetParam();
  // Gives the bad paths something to find: '*.C' matches this file, and the name with a zero byte
  // would be this very path if it were cut there. A refusal thus comes from the path and not from
  // a missing file.
  dos.AddFile("C:\\SRC\\MAIN.C", "main");
  EXPECT_EQ(Copy(c.source), COPY_REFUSED) << c.what;
  EXPECT_EQ(dos.Output(), c.output) << c.what;
  EXPECT_EQ(run.filesRefused, 1) << c.what;
  EXPECT_EQ(run.filesCopied, 0) << c.what;
  // The paths are judged before any search or opening, so the log stays empty.
  EXPECT_EQ(dos.log, Lines{}) << c.what;
}

// Six levels of nine characters each, backslash included. Used twice, it gives 2 + 108 + 7 = 117
// characters with the drive and '\MAIN.C', well past 79.
const std::string kLevels = "\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF";  // 54

// In the long-target case the source has 71 characters and the target 75, both within 79, but the
// target's directory has 6 + 54 + 8 = 68 where 65 are allowed. Control characters are shown as
// text such as '\x1B', so that printing the refused name cannot act on the terminal.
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
                    "\n\nPath of the copy too long, file not copied: C:" + kLevels + "\\GGGGGGG\\MAIN.C\n"},
        RefusalCase{"a name longer than eight characters", "C:\\SRC\\PARSER_TABLE.C",
                    "\n\nName too long, file not copied: C:\\SRC\\PARSER_TABLE.C\n"},
        RefusalCase{"an extension longer than three characters", "\\SRC\\MAIN.CPPX",
                    "\n\nName too long, file not copied: C:\\SRC\\MAIN.CPPX\n"},
        RefusalCase{"a name with wildcards", "C:\\SRC\\*.C", "\n\nInvalid path, file not copied: C:\\SRC\\*.C\n"},
        RefusalCase{"a directory with a wildcard", "C:\\SR?\\MAIN.C",
                    "\n\nInvalid path, file not copied: C:\\SR?\\MAIN.C\n"},
        RefusalCase{"a name that retitles and clears the terminal", "C:\\SRC\\\x1B]0;owned\x07\x1B[2J.C",
                    "\n\nInvalid path, file not copied: C:\\SRC\\\\x1B]0;owned\\x07\\x1B[2J.C\n"},
        RefusalCase{"a directory with a line feed", "C:\\SR\nC\\MAIN.C",
                    "\n\nInvalid path, file not copied: C:\\SR\\x0AC\\MAIN.C\n"},
        RefusalCase{"a name with a zero byte", std::string("C:\\SRC\\MAIN.C\0.EXE", 18),
                    "\n\nInvalid path, file not copied: C:\\SRC\\MAIN.C\\x00.EXE\n"}));

// A run judges each file's folders as they stand, whichever folder the
// file before it was in.
TEST_F(FileCopierTest, EachFilesFoldersAreJudgedWhateverFolderCameBefore) {
  // The order matters. Two files from one refused folder in a row show that the refusal holds for
  // the second as well; the returns to 'C:\SRC' and the step into 'SUB' show that neither a
  // refusal nor an approval is carried over to a different folder.
  struct Visit {
    const char* source;
    CopyOutcome outcome;
  } const visits[] = {
      {"C:\\SRC\\A.C", COPY_DONE},          {"C:\\LONGDIRNAME\\B.C", COPY_REFUSED},
      {"C:\\LONGDIRNAME\\C.C", COPY_REFUSED}, {"C:\\SRC\\D.C", COPY_DONE},
      {"C:\\A+B\\E.C", COPY_REFUSED},        {"C:\\SRC\\SUB\\F.C", COPY_DONE},
      {"C:\\SRC\\G.C", COPY_DONE},
  };
  // All files are put in place first, so that no visit fails because its source is missing.
  for (const Visit& visit : visits) dos.AddFile(visit.source, "x");
  for (const Visit& visit : visits) EXPECT_EQ(CopyFile(run, visit.source), visit.outcome) << visit.source;
  EXPECT_EQ(run.filesRefused, 3);
  EXPECT_EQ(run.filesCopied, 4);
}

TEST_F(FileCopierTest, ARelativeNameWhoseFullPathIsTooLongIsRefused) {
  // The name has 28 characters, but behind a current directory of 54 the full path has 2 + 54 + 1
  // + 28 = 85, and the limit of 79 applies to that.
  dos.MapDrive('C', kLevels);
  std::string name = "SUBDIR01\\SUBDIR02\\LONGNAME.C";
  EXPECT_EQ(Copy(name), COPY_REFUSED);
  // The message shows the full path that was formed, not the short name given, so that the reader
  // can see why it was too long.
  EXPECT_EQ(dos.Output(), "\n\nPath too long, file not copied: C:" + kLevels + "\\" + name + "\n");
  EXPECT_EQ(run.filesRefused, 1);
}

// With a relative output path in a deep current directory the mirrored
// path fits, but the full target's directory does not: no directory is
// made from a cut name, and the file is refused.
TEST_F(FileCopierTest, ATargetWhoseFullDirectoryIsTooLongIsRefusedAndNothingIsMade) {
  const std::string deep = "\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE";  // 45
  dos.MapDrive('C', deep);
  const char* source = "C:\\LONGDIRN\\SUBDIRNN\\A.C";
  dos.AddFile(source, "a");
  // Makes sure that the total of 73 is within 79 and the directory limit is what refuses the file:
  // without '\A.C' there are 69 characters, more than 65.
  ASSERT_EQ(("C:" + deep + "\\OUT\\LONGDIRN\\SUBDIRNN\\A.C").size(), 73u);
  // A relative output root is taken from the current directory. The mirrored folder
  // 'OUT\LONGDIRN\SUBDIRNN' has 21 characters and looks harmless until 47 more and a backslash are
  // put before it.
  settings.output = OutputRoot("OUT\\");
  EXPECT_EQ(CopyFile(run, source), COPY_REFUSED);
  EXPECT_EQ(dos.Output(), "\n\nPath of the copy too long, file not copied: C:\\LONGDIRN\\SUBDIRNN\\A.C\n");
  EXPECT_EQ(dos.DirectoriesMade(), Lines{});
  EXPECT_EQ(run.filesRefused, 1);
  EXPECT_EQ(run.filesCopied, 0);
}

// ---- A copy that cannot be written ---------------------------------------------

struct WriteFailureCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything. It is called
  // once both files are there, as the failures are tied to their paths.
  void (*inject)(VirtualDosSystem&);
  std::string output;
};

class WriteFailureTest : public FileCopierTest, public testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteFailureTest, LeavesTheEarlierCopyAsItWasAndEndsTheRun) {
  const WriteFailureCase& c = GetParam();
  dos.AddFile(kTarget, "the earlier copy", PackDosDate(1990, 1, 1), 0);
  // 100000 bytes are enough for a disk that fills after 70000 to fail in the middle of the copy,
  // with part of it already written.
  dos.AddFile(kSource, std::string(100000, 'x'));
  c.inject(dos);
  EXPECT_EQ(Copy(), COPY_FATAL) << c.what;
  EXPECT_EQ(dos.Output(), c.output) << c.what;
  EXPECT_EQ(dos.Contents(kTarget), "the earlier copy") << c.what;
  // The old date proves that the earlier copy was never touched, and not merely written again with
  // the same words.
  EXPECT_EQ(dos.Stamp(kTarget)->date, PackDosDate(1990, 1, 1)) << c.what;
  EXPECT_EQ(run.filesCopied, 0) << c.what;
}

// The block appears once both files could be opened, so the copy that cannot be created is the one
// case without it. A failure to write or to put in place names the target and the DOS reason; a
// failure to read names the source.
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
  // The message names the directory that the file needed, 'D:\OUT\SRC', although it was the making
  // of its parent 'D:\OUT' that failed.
  EXPECT_EQ(dos.Output(), "Cannot create directory D:\\OUT\\SRC  process aborted!\n");
  EXPECT_EQ(run.filesCopied, 0);
}

TEST_F(FileCopierTest, ASourceThatChangedWhileItWasCopiedIsRefusedAndTheEarlierCopyStays) {
  dos.AddFile(kTarget, "earlier copy", PackDosDate(1990, 1, 1), 0);
  dos.AddFile(kSource, "being rewritten");
  // The change shows only after the bytes have been read, so the block is already written when the
  // file is refused. Unlike a failed write this does not end the run, and the mixed copy is
  // dropped before it can replace the earlier one.
  dos.ChangeWhileOpen(kSource);
  EXPECT_EQ(Copy(), COPY_REFUSED);
  EXPECT_EQ(dos.Output(), CopyingBlock(kSource, kTarget) +
                              "\n\nSource changed while it was copied, file not copied: C:\\SRC\\MAIN.C\n");
  EXPECT_EQ(dos.Contents(kTarget), "earlier copy");
  EXPECT_EQ(run.filesCopied, 0);
  EXPECT_EQ(run.filesRefused, 1);
}

TEST_F(FileCopierTest, AReadOnlyTargetIsNotReplaced) {
  dos.AddFile(kTarget, "read-only copy", PackDosDate(1990, 1, 1), 0);
  // A new copy is written beside the target, where the target's own attribute would not stop it.
  // It has to be respected all the same, and before the copy is announced: there is no block in
  // the output.
  dos.SetAttributes(kTarget, ATTRIBUTE_READ_ONLY | ATTRIBUTE_ARCHIVE);
  dos.AddFile(kSource, "new");
  EXPECT_EQ(Copy(), COPY_FATAL);
  EXPECT_EQ(dos.Output(), "\n\nUnable to create file: D:\\OUT\\SRC\\MAIN.C (access denied)\n");
  EXPECT_EQ(dos.Contents(kTarget), "read-only copy");
}

TEST_F(FileCopierTest, ASourceDatedAfterItsCopyIsCopiedAtEveryVisit) {
  // A copy is dated by the clock at the time it is made, which stays behind 2099. The target is
  // thus older than its source after each copy and is never remembered as up to date.
  dos.AddFile(kSource, "from the future", PackDosDate(2099, 1, 1), 0);
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(run.filesCopied, 2);
  EXPECT_EQ(dos.Output(), CopyingBlock(kSource, kTarget) + CopyingBlock(kSource, kTarget));
}

// While the program waits at a prompt the user may change any file: what
// was found up to date before is looked at again.
TEST_F(FileCopierTest, APromptForgetsWhatWasFoundUpToDate) {
  const char* missing = "C:\\SRC\\OTHER.C";
  dos.AddFile(kSource, "old");
  EXPECT_EQ(Copy(), COPY_DONE);
  dos.AdvanceClock(60);
  // This visit finds the copy up to date and puts the source into the run's memory, the entry that
  // the prompt below has to clear.
  EXPECT_EQ(Copy(), COPY_SKIPPED);
  dos.QueueKeys("r");
  dos.OnKeyRead([missing](VirtualDosSystem& system) {
    // The clock moves first, so that the file rewritten at the prompt is dated after its copy.
    system.AdvanceClock(60);
    system.AddFile(kSource, "changed at the prompt");
    system.AddFile(missing, "restored");
  });
  EXPECT_EQ(Copy(missing), COPY_DONE);
  // With the earlier answer still remembered, this would be skipped without a look and the change
  // would be lost.
  EXPECT_EQ(Copy(), COPY_DONE);
  EXPECT_EQ(dos.Contents(kTarget), "changed at the prompt");
  EXPECT_EQ(run.filesCopied, 3);
}

// A source that lies in the output tree can become the target of another
// file: once it is written, its own copy is stale again.
TEST_F(FileCopierTest, ACopyOntoAFileFoundUpToDateAsASourceMakesItBeLookedAtAgain) {
  // Taken as a source, this path has a copy of its own one level further down, at
  // 'D:\OUT\OUT\SRC\MAIN.C'.
  const char* inTree = "D:\\OUT\\SRC\\MAIN.C";  // the target of kSource
  dos.AddFile(inTree, "first");
  EXPECT_EQ(Copy(inTree), COPY_DONE);
  dos.AdvanceClock(60);
  EXPECT_EQ(Copy(inTree), COPY_SKIPPED);
  dos.AddFile(kSource, "second");
  // Writes over the file that was remembered as an up-to-date source two lines before. What the
  // run knew about it has to go with that.
  EXPECT_EQ(Copy(), COPY_DONE);
  dos.AdvanceClock(60);
  EXPECT_EQ(Copy(inTree), COPY_DONE);
  EXPECT_EQ(dos.Contents("D:\\OUT\\OUT\\SRC\\MAIN.C"), "second");
}

// A source that lies in the output tree under another drive letter can be
// the target of another file: once it is written, its own copy is stale,
// though no path text says so.
TEST_F(FileCopierTest, ACopyOntoAnotherNameOfARememberedSourceMakesItBeLookedAtAgain) {
  const char* remembered = "C:\\INC\\A.H";
  dos.AddFile(remembered, "header", kDate, kTime);
  dos.AddFile("D:\\OUT\\INC\\A.H", "its copy");
  // The copy of 'X.H' lands on the remembered source through this second name. The run must
  // recognise the file itself, since comparing paths would find nothing in common.
  dos.AliasFile("D:\\OUT\\SRC\\X.H", remembered);  // the target of C:\SRC\X.H is the remembered source
  dos.AdvanceClock(60);
  dos.AddFile("C:\\SRC\\X.H", "x");
  EXPECT_EQ(Copy(remembered), COPY_SKIPPED);
  EXPECT_EQ(Copy("C:\\SRC\\X.H"), COPY_DONE);
  dos.log.clear();
  // The outcome is left open; the two searches in the log are the proof that the remembered answer
  // was dropped.
  Copy(remembered);
  EXPECT_EQ(dos.log, (Lines{"find C:\\INC\\A.H", "find D:\\OUT\\INC\\A.H"}));
}

// ---- Two sources, one target ------------------------------------------------------

// 'C:\INC\A.H' and 'E:\INC\A.H' mirror to one target: whichever comes
// second is refused, whether the first was copied or found up to date, and
// whichever of the two is newer.
struct SharedTargetCase {
  const char* what;
  bool firstHasCopy;       // the target exists, newer than the first source
  bool secondIsNewer;      // the second source is newer than the target
  CopyOutcome firstOutcome;
};

void PrintTo(const SharedTargetCase& c, std::ostream* out) { *out << c.what; }

class SharedTargetTest : public FileCopierTest, public testing::WithParamInterface<SharedTargetCase> {};

TEST_P(SharedTargetTest, TheSecondSourceIsRefusedAndTheCopyKept) {
  const SharedTargetCase& c = GetParam();
  dos.MapDrive('E');
  dos.AddFile("C:\\INC\\A.H", "from C", kDate, kTime);
  if (c.firstHasCopy)
    dos.AddFile("D:\\OUT\\INC\\A.H", "copy of C", kDate, uint16_t(kTime + 1));
  // One date is after the target and one before it. By stamps alone, the newer source would
  // overwrite the first one's copy and the older would pass as up to date without a word; both
  // must be refused.
  dos.AddFile("E:\\INC\\A.H", "from E", c.secondIsNewer ? PackDosDate(2030, 1, 1) : PackDosDate(1990, 1, 1), 0);
  EXPECT_EQ(Copy("C:\\INC\\A.H"), c.firstOutcome) << c.what;
  // Kept so that the message of the second visit can be compared on its own, whatever the first
  // visit wrote.
  std::string before = dos.Output();
  std::string copy = dos.Contents("D:\\OUT\\INC\\A.H").value_or("");
  EXPECT_EQ(Copy("E:\\INC\\A.H"), COPY_REFUSED) << c.what;
  EXPECT_EQ(dos.Output().substr(before.size()),
            "\n\nSame target as C:\\INC\\A.H, file not copied: E:\\INC\\A.H\n") << c.what;
  EXPECT_EQ(dos.Contents("D:\\OUT\\INC\\A.H"), copy) << c.what;
  EXPECT_EQ(run.filesRefused, 1) << c.what;
  // A later visit of the first source is not refused.
  EXPECT_EQ(Copy("C:\\INC\\A.H"), COPY_SKIPPED) << c.what;
}

// The first source claims the target in either way, by being copied to it or by being found up to
// date against it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedTargetTest,
    testing::Values(SharedTargetCase{"first copied, second newer", false, true, COPY_DONE},
                    SharedTargetCase{"first copied, second older", false, false, COPY_DONE},
                    SharedTargetCase{"first up to date, second newer", true, true, COPY_SKIPPED},
                    SharedTargetCase{"first up to date, second older", true, false, COPY_SKIPPED}));

TEST_F(FileCopierTest, OneFileUnderTwoDriveLettersIsOneSource) {
  dos.MapDrive('E');
  dos.AddFile("C:\\INC\\A.H", "header");
  // Gives the file a second path, as when two drive letters lead to the same folder. Both mirror
  // to one target, and it is the file's identity that makes the second visit a skip instead of a
  // refusal.
  dos.AliasFile("E:\\INC\\A.H", "C:\\INC\\A.H");
  dos.AdvanceClock(60);
  EXPECT_EQ(Copy("C:\\INC\\A.H"), COPY_DONE);
  EXPECT_EQ(Copy("E:\\INC\\A.H"), COPY_SKIPPED);
  EXPECT_EQ(Copy("c:\\inc\\a.h"), COPY_SKIPPED);
  EXPECT_EQ(run.filesRefused, 0);
  EXPECT_EQ(run.filesCopied, 1);
}

// The first source's name may lead to another file by now (rewritten at a
// prompt): a source that is that file is still the same source.
TEST_F(FileCopierTest, TheFirstSourceRewrittenIsStillTheSameSourceUnderAnotherDriveLetter) {
  dos.MapDrive('E');
  dos.AddFile("C:\\INC\\A.H", "first");
  dos.AdvanceClock(60);
  EXPECT_EQ(Copy("C:\\INC\\A.H"), COPY_DONE);
  // Adding the file again makes it a new file under the old name, so what the run noted about the
  // first source no longer fits.
  dos.AddFile("C:\\INC\\A.H", "rewritten as a new file");
  dos.AliasFile("E:\\INC\\A.H", "C:\\INC\\A.H");
  // The noted file does not match this source, so the first source's name has to be looked up
  // again. It now leads to the same file as the E path, and the copy is renewed instead of
  // refused.
  EXPECT_EQ(Copy("E:\\INC\\A.H"), COPY_DONE);
  EXPECT_EQ(dos.Contents("D:\\OUT\\INC\\A.H"), "rewritten as a new file");
  EXPECT_EQ(run.filesRefused, 0);
}

// Two target paths can be one file (a folder of the output tree that leads
// to another): the copy is known by its file as well as by its path.
TEST_F(FileCopierTest, ATargetReachedUnderAnotherNameIsStillTheCopyOfItsFirstSource) {
  dos.AddFile("C:\\INC\\A.H", "inc", kDate, kTime);
  dos.AddFile("C:\\SRC\\A.H", "src", kDate, kTime);
  dos.AddFile("D:\\OUT\\INC\\A.H", "copy of inc");
  // The second source mirrors to a path not seen before in this run, but the file behind it is
  // already the copy of 'C:\INC\A.H'. Looking at target paths alone would let it through.
  dos.AliasFile("D:\\OUT\\SRC\\A.H", "D:\\OUT\\INC\\A.H");
  EXPECT_EQ(Copy("C:\\INC\\A.H"), COPY_SKIPPED);
  EXPECT_EQ(Copy("C:\\SRC\\A.H"), COPY_REFUSED);
  EXPECT_EQ(dos.Output(), "\n\nSame target as C:\\INC\\A.H, file not copied: C:\\SRC\\A.H\n");
}

// A host that does not tell a new copy's file leaves it to a search, made
// when a question needs it: a target found under another name, or a wait
// for the user, who may replace the copy.
TEST_F(FileCopierTest, ANewCopyWhoseFileWasNotToldIsKnownByItWhenAsked) {
  dos.LeaveNewCopiesUntold();
  dos.AddFile("C:\\INC\\A.H", "inc", kDate, kTime);
  dos.AddFile("C:\\SRC\\A.H", "src", kDate, kTime);
  EXPECT_EQ(Copy("C:\\INC\\A.H"), COPY_DONE);
  // The second name is added after the copy was made. The run has not been told the copy's file
  // and must search for it now, before it can answer whether the two targets are one.
  dos.AliasFile("D:\\OUT\\SRC\\A.H", "D:\\OUT\\INC\\A.H");
  EXPECT_EQ(Copy("C:\\SRC\\A.H"), COPY_REFUSED);
  EXPECT_EQ(dos.Output(), CopyingBlock("C:\\INC\\A.H", "D:\\OUT\\INC\\A.H") +
                              "\n\nSame target as C:\\INC\\A.H, file not copied: C:\\SRC\\A.H\n");
}

TEST_F(FileCopierTest, ANewCopyWhoseFileWasNotToldIsLearntBeforeAWait) {
  dos.LeaveNewCopiesUntold();
  dos.AddFile("C:\\INC\\A.H", "inc", kDate, kTime);
  dos.AddFile("C:\\SRC\\A.H", "src", kDate, kTime);
  EXPECT_EQ(Copy("C:\\INC\\A.H"), COPY_DONE);
  // At the prompt the user puts another file at the copy's name, which
  // another name of its folder reaches: it is no copy of this run.
  dos.QueueKeys("F");
  // By this time the run must already have looked up which file its copy is. A search made after
  // the wait would find the user's file under that name and take it for the run's own copy, and
  // the last visit would be refused.
  dos.OnKeyRead([](VirtualDosSystem& system) {
    system.AddFile("D:\\OUT\\INC\\A.H", "the user's");
    system.AliasFile("D:\\OUT\\SRC\\A.H", "D:\\OUT\\INC\\A.H");
  });
  EXPECT_EQ(Copy("C:\\MISSING.H"), COPY_SKIPPED);
  // The user's file is newer than the source: kept, as for any file.
  EXPECT_EQ(Copy("C:\\SRC\\A.H"), COPY_SKIPPED);
  EXPECT_EQ(dos.Output().find("Same target"), std::string::npos) << dos.Output();
}

// ---- An extraction ------------------------------------------------------------------

// Records what an extraction tells, decision and detail.
class ToldDecisions : public CopyObserver {
 public:
  // Puts the decision's number, the source and the detail into one line. With an empty detail the
  // line still ends in a space, which the expected lines have to repeat.
  void Decided(const CopyObservation& o) override {
    told.push_back(std::to_string(o.decision) + " " + std::string(o.name) + " " + std::string(o.detail));
  }
  Lines told;
};

// A host that tells how early a copy is dated has a copy no older than its
// source remembered when it is made: its next visit searches for neither
// file. A source dated ahead of its copy is copied again at every visit;
// and where an observer (a plan) is told each decision, the next visit
// finds the copy up to date, as a host that tells nothing has it.
TEST(RememberedCopyTest, ACopyKnownNoOlderThanItsSourceIsRememberedWhenMade) {
  struct Case {
    const char* what;
    uint16_t sourceDate;
    bool observed;
    CopyOutcome again;
    Lines searches;      // of the visit after the copy
    Lines told;          // of that visit, where observed
  };
  // The searches of a visit that cannot answer from memory: the source first, then the target.
  const Lines kBoth = {"find C:\\SRC\\MAIN.C", "find D:\\OUT\\SRC\\MAIN.C"};
  const std::string kUpToDate = std::to_string(DECISION_UP_TO_DATE) + " " + kSource + " ";
  const Case cases[] = {
      {"older source", PackDosDate(1995, 6, 10), false, COPY_SKIPPED, {}, {}},
      {"source ahead of the copy", PackDosDate(2099, 1, 1), false, COPY_DONE, kBoth, {}},
      {"observed", PackDosDate(1995, 6, 10), true, COPY_SKIPPED, kBoth, {kUpToDate}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new system, run and observer for each case, so that neither files nor memory pass from one
    // to the next.
    VirtualDosSystem dos;
    dos.MapDrive('D');
    // Lets the run compare the new copy's earliest possible date with the source's at once. A
    // source from 1995 is settled that way; one dated 2099 is ahead of it and is not.
    dos.TellCopiesEarliestTime();
    CopySettings settings;
    settings.output = OutputRoot(kOutput);
    CopyRun run(dos, settings);
    ToldDecisions decisions;
    if (c.observed)
      run.observer = &decisions;
    dos.AddFile(kSource, "main", c.sourceDate, 0);
    EXPECT_EQ(CopyFile(run, kSource), COPY_DONE);
    // Both records are emptied after the copy, so that what follows describes the second visit
    // alone.
    dos.log.clear();
    decisions.told.clear();
    EXPECT_EQ(CopyFile(run, kSource), c.again);
    Lines searches;
    // A visit that copies again logs other calls as well; only its searches are compared.
    for (const std::string& line : dos.log)
      if (line.starts_with("find "))
        searches.push_back(line);
    EXPECT_EQ(searches, c.searches);
    EXPECT_EQ(decisions.told, c.told);
  }
}

// An extraction differs from a plain run in three ways tested below: a copy takes its source's
// time, size and time must be equal for it to be kept, and nothing is asked at a prompt.
class ExtractionTest : public FileCopierTest {
 protected:
  ExtractionTest() {
    run.extract = true;
    run.observer = &decisions;
  }
  ToldDecisions decisions;
};

// The odd nanoseconds would be lost in a time rounded to whole seconds or to a DOS stamp, so the
// comparison of the copy's time is exact.
const ModificationTime kSourceWritten{800000000, 123456789};

TEST_F(ExtractionTest, ACopyKeepsItsSourcesTimeAndIsUpToDateForTheNextExtraction) {
  dos.AddFile(kSource, "main");
  dos.SetModified(kSource, kSourceWritten);
  // Moves the clock an hour on, so that a copy dated by the moment it was written could not pass
  // for one dated like its source.
  dos.AdvanceClock(3600);
  EXPECT_EQ(Copy(), COPY_DONE);
  // Stamp and its precise time are both optional. Stopping here when one is absent keeps the next
  // line from reading a value that does not exist.
  ASSERT_TRUE(dos.Stamp(kTarget) && dos.Stamp(kTarget)->modified);
  EXPECT_EQ(*dos.Stamp(kTarget)->modified, kSourceWritten);
  EXPECT_EQ(decisions.told, (Lines{std::to_string(DECISION_COPY) + " " + kSource + " missing"}));

  CopyRun next(dos, settings);
  // Each run has its own setting, so the second one has to be made an extraction too; otherwise
  // the ordinary rule for older targets would be tested.
  next.extract = true;
  EXPECT_EQ(CopyFile(next, kSource), COPY_SKIPPED);
  EXPECT_EQ(next.filesCopied, 0);
}

// rsync's quick check: the same size and time keep the copy, any other
// copy is replaced, a newer one too.
struct QuickCheckCase {
  const char* what;
  std::string_view copyBytes;
  ModificationTime copyTime;
  CopyOutcome expected;
};

void PrintTo(const QuickCheckCase& c, std::ostream* out) { *out << c.what; }

class QuickCheckTest : public ExtractionTest, public testing::WithParamInterface<QuickCheckCase> {};

// 'source' and 'SOURCE' have the same six-byte size and different contents. The copy is kept in
// the first case although its bytes differ, which shows that contents are not compared.
TEST_P(QuickCheckTest, TheSameSizeAndTimeKeepTheCopy) {
  const QuickCheckCase& c = GetParam();
  dos.AddFile(kSource, "source");
  dos.SetModified(kSource, kSourceWritten);
  dos.AddFile(kTarget, c.copyBytes);
  dos.SetModified(kTarget, c.copyTime);
  EXPECT_EQ(Copy(), c.expected);
  EXPECT_EQ(dos.Contents(kTarget), c.expected == COPY_DONE ? "source" : std::string(c.copyBytes));
  CopyDecision told = c.expected == COPY_DONE ? DECISION_COPY : DECISION_UP_TO_DATE;
  std::string detail = c.expected == COPY_DONE ? " different" : " ";
  EXPECT_EQ(decisions.told, (Lines{std::to_string(told) + " " + kSource + detail}));
}

// The times must be equal, not merely in order: a newer copy is replaced, and so is one that is a
// single nanosecond older.
INSTANTIATE_TEST_SUITE_P(
    Copies, QuickCheckTest,
    testing::Values(QuickCheckCase{"same size, same time", "SOURCE", kSourceWritten, COPY_SKIPPED},
                    QuickCheckCase{"same size, a newer copy", "SOURCE", {800000001, 0}, COPY_DONE},
                    QuickCheckCase{"same size, a nanosecond older", "SOURCE", {800000000, 123456788}, COPY_DONE},
                    QuickCheckCase{"same time, another size", "source and more", kSourceWritten, COPY_DONE}));

// Nothing is asked: a file that cannot be found or opened is told as
// missing, with the reason, and passed over at once.
TEST_F(ExtractionTest, AMissingSourceIsToldAndPassedOverWithoutAPrompt) {
  dos.AddFile("C:\\SRC\\LOCKED.C", "x");
  dos.FailOpen("C:\\SRC\\LOCKED.C");
  // An 'r' is ready in case something is asked, but the empty output below shows that no prompt
  // was written for either file.
  dos.QueueKeys("r");
  EXPECT_EQ(Copy(), COPY_SKIPPED);
  EXPECT_EQ(Copy("C:\\SRC\\LOCKED.C"), COPY_SKIPPED);
  // Both files get the same decision, and the detail tells a source that the search did not find
  // from one that exists but does not open.
  EXPECT_EQ(decisions.told, (Lines{std::to_string(DECISION_MISSING) + " " + kSource + " not found",
                                   std::to_string(DECISION_MISSING) + " C:\\SRC\\LOCKED.C cannot be opened"}));
  EXPECT_EQ(dos.Output(), "");
  EXPECT_EQ(run.filesCopied, 0);
  EXPECT_EQ(run.filesRefused, 0);
}

// Each name below the output root as the host spells the source's, so
// that an include that names it in that case finds it on a host that
// keeps case.
TEST_F(ExtractionTest, TheCopysNamesTakeTheLetterCaseAsked) {
  dos.AddFile("C:\\Src\\LVup.h", "header");
  dos.ShowHostPaths("/drives");
  struct Case {
    TargetCase letterCase;
    const char* expected;
  } const cases[] = {{TARGET_CASE_HOST, "D:\\OUT\\Src\\LVup.h"},
                     {TARGET_CASE_UPPER, "D:\\OUT\\SRC\\LVUP.H"},
                     {TARGET_CASE_LOWER, "D:\\OUT\\src\\lvup.h"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Names match in any letter case, so the copy from the case before would count as this one's
    // target. Removing the tree makes each case create its names anew.
    if (dos.Exists("D:\\OUT"))
      dos.Remove("D:\\OUT");
    CopyRun fresh(dos, settings);
    fresh.extract = true;
    fresh.targetCase = c.letterCase;
    // Asked for in capitals although the host spells it 'Src\LVup.h'. The host's spelling in the
    // first case can therefore come only from the host, not from the name given.
    EXPECT_EQ(CopyFile(fresh, "C:\\SRC\\LVUP.H"), COPY_DONE);
    // The first 11 characters of the expected path are its folder with the closing backslash, as
    // in 'D:\OUT\Src\'. The root 'D:\OUT\' keeps its capitals in all three cases, since the letter
    // case applies to the names below it.
    EXPECT_EQ(dos.Entries(), (Lines{"C:\\Src\\", "C:\\Src\\LVup.h", "D:\\OUT\\",
                                    std::string(c.expected).substr(0, 11), c.expected}));
  }
}

}  // namespace
}  // namespace tremvale
