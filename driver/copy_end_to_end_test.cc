// Runs the built program's copy on temporary trees: drive C: holds a
// project, drive D: receives the copy.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/case_name.h"
#include "testing/copy_end_to_end_fixture.h"
#include "platform/dos/ascii.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/host_path.h"
#endif

namespace tremvale {
namespace {

std::string MissingPrompt(const std::string& path) {
  return "\n\nUnable to open file: " + path + "\n  A)bort, R)etry, F)ail ";
}

class CopyEndToEnd : public CopyEndToEndFixture {};

TEST_F(CopyEndToEnd, CopiesAMixedCaseTreeUnderDosNamesAndASecondRunCopiesNothing) {
  Source("proj/main.c", "int main(void) { return 0; }\n");
  Source("proj/Main.h", "#define A 1\n");
  Source("tc/include/stdio.h", "int printf();\n");
  Project("proj/demo.prj", {{{"MAIN.C", {"MAIN.H", "C:\\TC\\INCLUDE\\STDIO.H"}}}});

  ProgramResult first = Run({"-oD:\\OUT"});
  EXPECT_EQ(first.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\OUT\\PROJ\\MAIN.C") +
                              CopyingBlock("C:\\PROJ\\MAIN.H", "D:\\OUT\\PROJ\\MAIN.H") +
                              CopyingBlock("C:\\TC\\INCLUDE\\STDIO.H", "D:\\OUT\\TC\\INCLUDE\\STDIO.H") +
                              "\n\n3 File(s) copied.\n");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(tree.Files(), (std::vector<std::string>{"c/proj/Main.h", "c/proj/demo.prj", "c/proj/main.c",
                                                     "c/tc/include/stdio.h", "d/OUT/PROJ/MAIN.C",
                                                     "d/OUT/PROJ/MAIN.H", "d/OUT/TC/INCLUDE/STDIO.H"}));
  EXPECT_EQ(tree.ReadFile("d/OUT/PROJ/MAIN.H"), "#define A 1\n");

  ProgramResult second = Run({"-oD:\\OUT"});
  EXPECT_EQ(second.output, kEndToEndBanner + kEndToEndUpToDate);
  EXPECT_EQ(second.status, 0);
}

TEST_F(CopyEndToEnd, TheCopyIsByteExactWithEveryByteValue) {
  std::string bytes;
  for (int round = 0; round < 300; ++round)
    for (int value = 0; value < 256; ++value)
      bytes += static_cast<char>(value);
  bytes += "\r\n\x1a tail";
  Source("proj/DATA.BIN", bytes);
  Project("proj/P.PRJ", {{{"DATA.BIN", {}}}});
  ASSERT_EQ(Run({"-oD:\\"}).status, 0);
  EXPECT_EQ(tree.ReadFile("d/PROJ/DATA.BIN"), bytes);
}

TEST_F(CopyEndToEnd, AnOlderCopyIsReplacedAndANewerOneKept) {
  Source("proj/A.C", "new source");
  Source("proj/B.C", "source b");
  tree.WriteFile("d/PROJ/A.C", "stale copy that is longer than the source", DaysAgo(800));
  tree.WriteFile("d/PROJ/B.C", "newer copy", DaysAgo(10));
  Project("proj/P.PRJ", {{{"A.C", {}}, {"B.C", {}}}});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\A.C", "D:\\PROJ\\A.C") + "\n\n1 File(s) copied.\n");
  EXPECT_EQ(tree.ReadFile("d/PROJ/A.C"), "new source");
  EXPECT_EQ(tree.ReadFile("d/PROJ/B.C"), "newer copy");
}

TEST_F(CopyEndToEnd, LibrariesAreFoundAlongTheLibraryDirectories) {
  Source("proj/MAIN.C", "main");
  Source("lib2/graph.lib", "second");
  Source("lib3/MOUSE.LIB", "third");
  Source("lib3/GRAPH.LIB", "not this one");
  Project("proj/P.PRJ", {{{"MAIN.C", {}}, {"GRAPH.LIB", {}}, {"MOUSE.LIB", {}}}, "C:\\LIB1;C:\\LIB2\\;;C:\\LIB3"});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\PROJ\\MAIN.C") +
                               CopyingBlock("C:\\LIB2\\GRAPH.LIB", "D:\\LIB2\\GRAPH.LIB") +
                               CopyingBlock("C:\\LIB3\\MOUSE.LIB", "D:\\LIB3\\MOUSE.LIB") + "\n\n3 File(s) copied.\n");
  EXPECT_EQ(tree.ReadFile("d/LIB2/GRAPH.LIB"), "second");
}

TEST_F(CopyEndToEnd, ExcludeAndIncludeListsAndDashDNarrowTheCopy) {
  Source("proj/MAIN.C", "main");
  Source("proj/MAIN.H", "header");
  Source("proj/OLD.BAK", "backup");
  Source("inc/STDIO.H", "stdio");
  Project("proj/P.PRJ", {{{"MAIN.C", {"MAIN.H", "C:\\INC\\STDIO.H"}}, {"OLD.BAK", {}}}});

  ProgramResult filtered = Run({"-oD:\\A", "-e\\PROJ\\*.BAK;c:\\inc\\*.*;\\PROJ\\*.H", "-iC:\\PROJ\\MAIN.H"});
  EXPECT_EQ(filtered.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\A\\PROJ\\MAIN.C") +
                                 CopyingBlock("C:\\PROJ\\MAIN.H", "D:\\A\\PROJ\\MAIN.H") + "\n\n2 File(s) copied.\n");

  ProgramResult noDependencies = Run({"-oD:\\B", "-d"});
  EXPECT_EQ(noDependencies.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\B\\PROJ\\MAIN.C") +
                                       CopyingBlock("C:\\PROJ\\OLD.BAK", "D:\\B\\PROJ\\OLD.BAK") +
                                       "\n\n2 File(s) copied.\n");
}

struct AnswerCase {
  const char* name;
  const char* keys;
  const char* afterPrompt;  // what follows the first prompt
  int status;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class MissingSourceAnswers : public CopyEndToEnd, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MissingSourceAnswers, EndTheRunOrGoOnAsTheUserSays) {
  const AnswerCase& c = GetParam();
  Source("proj/B.C", "b");
  Project("proj/P.PRJ", {{{"A.C", {}}, {"B.C", {}}}});
  ProgramResult result = Run({"-oD:\\"}, c.keys);
  EXPECT_EQ(result.output, kEndToEndBanner + MissingPrompt("C:\\PROJ\\A.C") + c.afterPrompt);
  EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MissingSourceAnswers,
    ::testing::Values(
        AnswerCase{"AbortEndsWithoutSummary", "a", "a", 1},
        AnswerCase{"FailSkipsTheFile", "f",
                   "f\nCopying file \n  From: C:\\PROJ\\B.C\n  To  : D:\\PROJ\\B.C\n\n\n1 File(s) copied.\n", 0},
        AnswerCase{"OtherKeysAskAgain", "x\r\nF",
                   "x\n\nUnable to open file: C:\\PROJ\\A.C\n  A)bort, R)etry, F)ail F"
                   "\nCopying file \n  From: C:\\PROJ\\B.C\n  To  : D:\\PROJ\\B.C\n\n\n1 File(s) copied.\n",
                   0},
        AnswerCase{"EndOfInputAborts", "",
                   "\nNo answer could be read (end of input)  process aborted!\n", 1}),
    CaseName());

TEST_F(CopyEndToEnd, RetryAfterTheFileWasRestoredCopiesIt) {
  Project("proj/P.PRJ", {{{"A.C", {}}}});
  RunningProgram program({"-oD:\\"}, Options());
  ASSERT_TRUE(program.WaitForOutput("F)ail ")) << program.Output();
  Source("proj/a.c", "restored");
  program.SendInput("r");
  EXPECT_EQ(program.Finish(), 0);
  EXPECT_EQ(program.Output(), kEndToEndBanner + MissingPrompt("C:\\PROJ\\A.C") + "r" +
                                  CopyingBlock("C:\\PROJ\\A.C", "D:\\PROJ\\A.C") + "\n\n1 File(s) copied.\n");
  EXPECT_EQ(tree.ReadFile("d/PROJ/A.C"), "restored");
}

#ifndef _WIN32  // the file size is limited through POSIX
TEST_F(CopyEndToEnd, AFailedWriteLeavesTheEarlierCopyAndEndsTheRun) {
  Source("proj/BIG.DAT", std::string(100000, 'x'));
  Source("proj/NEXT.C", "next");
  tree.WriteFile("d/PROJ/BIG.DAT", "earlier copy", DaysAgo(800));
  Project("proj/P.PRJ", {{{"BIG.DAT", {}}, {"NEXT.C", {}}}});
  ProgramOptions options = Options();
  options.fileSizeLimit = 50000;
  ProgramResult result = RunProgram({"-oD:\\"}, options);
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\BIG.DAT", "D:\\PROJ\\BIG.DAT") +
                               "\n\nUnable to write file: D:\\PROJ\\BIG.DAT (file too large)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("d/PROJ/BIG.DAT"), "earlier copy");
  EXPECT_EQ(tree.Files().size(), 4u) << "no temporary file is left behind";
}
#endif

TEST_F(CopyEndToEnd, TwoDriveLettersOnOneFolderAreNoWayToCopyAFileOntoItself) {
  Source("proj/MAIN.C", "precious");
  Project("proj/P.PRJ", {{{"MAIN.C", {}}}});
  ProgramOptions options = Options();
  options.environment["TREMVALE_DRIVE_E"] = tree.PathOf("c");
  ProgramResult result = RunProgram({"-oE:\\"}, options);
  EXPECT_EQ(result.output, kEndToEndBanner + "Cannot copy a file onto itself!\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("c/proj/MAIN.C"), "precious");
}

TEST_F(CopyEndToEnd, PathsThatCannotBeFormedAreRefusedAndTheRunEndsWithStatusOne) {
  Source("proj/MAIN.C", "main");
  std::string longName = "C:\\" + std::string(70, 'D') + "\\LONGFILE.C";
  Project("proj/P.PRJ", {{{"..\\..\\ESCAPE.C", {}}, {longName, {}}, {"MAIN.C", {}}}});
  ProgramResult result = Run({"-oD:\\OUT"});
  EXPECT_EQ(result.output, kEndToEndBanner + "\n\nInvalid path, file not copied: ..\\..\\ESCAPE.C\n" +
                               "\n\nPath too long, file not copied: " + longName + "\n" +
                               CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\OUT\\PROJ\\MAIN.C") + "\n\n1 File(s) copied.\n");
  EXPECT_EQ(result.status, 1);
}

TEST_F(CopyEndToEnd, AKilledCopyNeverLeavesAPartialFileUnderTheTargetsName) {
  std::string big(64 << 20, 'z');
  Source("proj/BIG.DAT", big);
  Project("proj/P.PRJ", {{{"BIG.DAT", {}}}});
#ifdef _WIN32
  // Windows has no signals: the process is terminated, and its temporary
  // file goes with its handle.
  for (int signal : {SIGTERM}) {
#else
  for (int signal : {SIGTERM, SIGKILL}) {
#endif
    std::string out = "K" + std::to_string(signal);
    RunningProgram program({"-oD:\\" + out}, Options());
    ASSERT_TRUE(program.WaitForOutput("Copying file")) << program.Output();
    program.Signal(signal);
    program.Finish();
    std::string target = "d/" + out + "/PROJ/BIG.DAT";
    bool copied = tree.Exists(target);
    if (copied) {
      EXPECT_EQ(tree.ReadFile(target).size(), big.size());
    }
    if (signal == SIGTERM) {
      size_t filesInCopy = 0;
      for (const std::string& file : tree.Files())
        filesInCopy += file.starts_with("d/" + out + "/");
      EXPECT_EQ(filesInCopy, copied ? 1u : 0u) << "the temporary file is removed";
    }
  }
}

#ifdef _WIN32
// A target that Windows will not let be replaced ends the run as any
// target that cannot be written, and stays whole.
TEST_F(CopyEndToEnd, ATargetHeldOpenByAnotherProgramIsReportedAndLeftWhole) {
  Source("proj/A.C", "new");
  tree.WriteFile("d/PROJ/A.C", "held", DaysAgo(800));
  Project("proj/P.PRJ", {{{"A.C", {}}}});
  // Held as an editor holds a file: shared for reading and writing, not
  // for deleting.
  HANDLE other = CreateFileW(ApiPath(tree.PathOf("d/PROJ/A.C")).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  ProgramResult result = Run({"-oD:\\"});
  CloseHandle(other);
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\A.C", "D:\\PROJ\\A.C") +
                               "\n\nUnable to write file: D:\\PROJ\\A.C (access denied)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("d/PROJ/A.C"), "held");
  EXPECT_EQ(tree.Listing("d/PROJ"), "A.C") << "no temporary file is left behind";
}

TEST_F(CopyEndToEnd, AReadOnlyTargetIsNotReplaced) {
  Source("proj/A.C", "new");
  tree.WriteFile("d/PROJ/A.C", "read-only", DaysAgo(800));
  ASSERT_TRUE(SetFileAttributesW(ApiPath(tree.PathOf("d/PROJ/A.C")).c_str(), FILE_ATTRIBUTE_READONLY));
  Project("proj/P.PRJ", {{{"A.C", {}}}});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kEndToEndBanner + "\n\nUnable to create file: D:\\PROJ\\A.C (access denied)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("d/PROJ/A.C"), "read-only");
  EXPECT_EQ(tree.Listing("d/PROJ"), "A.C");
}
#endif

// ---- What the copy creates ----------------------------------------------------------

// A DOS file system keeps names in capitals, whatever spelling a project
// records: so does what the copy creates, while a folder that is there
// already, in any spelling, is used as it is.
TEST_F(CopyEndToEnd, WhatTheCopyCreatesIsInCapitalsAndAnExistingFolderIsUsedInAnySpelling) {
  Source("proj/main.c", "main");
  Source("inc/b.h", "header");
  tree.MakeDirectory("d/OUT/Proj");
  Project("proj/P.PRJ", {{{"main.c", {"C:\\inc\\b.h"}}}});
  ProgramResult first = Run({"-oD:\\OUT"});
  EXPECT_EQ(first.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\main.c", "D:\\OUT\\PROJ\\main.c") +
                              CopyingBlock("C:\\inc\\b.h", "D:\\OUT\\inc\\b.h") + "\n\n2 File(s) copied.\n");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(tree.Files(), (std::vector<std::string>{"c/inc/b.h", "c/proj/P.PRJ", "c/proj/main.c", "d/OUT/INC/B.H",
                                                     "d/OUT/Proj/MAIN.C"}));
  EXPECT_EQ(Run({"-oD:\\OUT"}).output, kEndToEndBanner + kEndToEndUpToDate);
}

// DOS says the path is not found where a folder of it is a file: the
// file being made is not what is missing.
TEST_F(CopyEndToEnd, ATargetWhoseFolderIsAFileReportsThePathNotFound) {
  Source("proj/MAIN.C", "main");
  tree.WriteFile("d/OUT/PROJ", "a file where the folder goes");
  Project("proj/P.PRJ", {{{"MAIN.C", {}}}});
  ProgramResult result = Run({"-oD:\\OUT"});
  EXPECT_EQ(result.output, kEndToEndBanner + "\n\nUnable to create file: D:\\OUT\\PROJ\\MAIN.C (path not found)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("d/OUT/PROJ"), "a file where the folder goes");
}

// A directory where the copy goes is refused before the "Copying file"
// block, on every host, and stays as it was.
TEST_F(CopyEndToEnd, ADirectoryAtTheTargetsNameIsRefusedBeforeAnythingIsWritten) {
  Source("proj/MAIN.C", "main");
  Source("proj/UTIL.C", "util");
  tree.WriteFile("d/OUT/PROJ/MAIN.C/INSIDE.TXT", "kept");
  Project("proj/P.PRJ", {{{"MAIN.C", {}}, {"UTIL.C", {}}}});
  ProgramResult result = Run({"-oD:\\OUT"});
  EXPECT_EQ(result.output, kEndToEndBanner + "\n\nUnable to create file: D:\\OUT\\PROJ\\MAIN.C (access denied)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.Listing("d/OUT/PROJ"), "MAIN.C");
  EXPECT_EQ(tree.ReadFile("d/OUT/PROJ/MAIN.C/INSIDE.TXT"), "kept");
}

// ---- Output paths that DOS could not hold ------------------------------------------

// Each would make host folders of names that no DOS drive holds ("?",
// "D:", "A.B.C"); nothing is read or made.
TEST_F(CopyEndToEnd, AnOutputPathWithANameDosCannotHoldIsRefused) {
  Source("proj/MAIN.C", "main");
  Project("proj/P.PRJ", {{{"MAIN.C", {}}}});
  for (std::string output : {"\\\\?\\D:\\", "D:\\A.B.C", "D:\\OUT*", "D:\\OUT\\E:\\", "D:\\LONGDIRNAME",
                             "D:\\A+B", "d:\\out\\[x]"}) {
    ProgramResult result = Run({"-o" + output});
    EXPECT_EQ(result.output, kEndToEndBanner + "Invalid output path given with -o: " + AsciiUpper(output) + "\n")
        << output;
    EXPECT_EQ(result.status, 1) << output;
  }
  EXPECT_EQ(tree.Listing("d"), "");
  EXPECT_EQ(tree.Listing("c/proj"), "MAIN.C P.PRJ");
}

// ---- Names that DOS could not hold ---------------------------------------------------

// A host folder holds names that no DOS drive does; their copies would
// put such names into the output tree, which holds DOS names only.
TEST_F(CopyEndToEnd, SourcesWhoseNameOrFolderDosCannotHoldAreRefused) {
  Source("proj/A.B.C", "two dots");
  Source("proj/A+B.C", "a plus");
  Source("proj/X[1].C", "brackets");
  Source("proj/LONGDIRNAME/X.C", "long folder");
  Source("proj/MAIN.C", "main");
  Project("proj/P.PRJ", {{{"A.B.C", {}}, {"A+B.C", {}}, {"X[1].C", {}}, {"LONGDIRNAME\\X.C", {}}, {"MAIN.C", {}}}});
  ProgramResult result = Run({"-oD:\\OUT"});
  EXPECT_EQ(result.output, kEndToEndBanner + "\n\nInvalid path, file not copied: C:\\PROJ\\A.B.C\n" +
                               "\n\nInvalid path, file not copied: C:\\PROJ\\A+B.C\n" +
                               "\n\nInvalid path, file not copied: C:\\PROJ\\X[1].C\n" +
                               "\n\nName too long, file not copied: C:\\PROJ\\LONGDIRNAME\\X.C\n" +
                               CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\OUT\\PROJ\\MAIN.C") + "\n\n1 File(s) copied.\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.Files(), (std::vector<std::string>{"c/proj/A+B.C", "c/proj/A.B.C", "c/proj/LONGDIRNAME/X.C",
                                                     "c/proj/MAIN.C", "c/proj/P.PRJ", "c/proj/X[1].C",
                                                     "d/OUT/PROJ/MAIN.C"}));
}

// ---- Project files that cannot be read whole ------------------------------------

// Read as an empty project, each would be called up to date with status 0.
TEST_F(CopyEndToEnd, AFileThatIsNoProjectFileIsRefusedNamingIt) {
  Source("proj/NOTES.TXT", "Remember to copy MAIN.C\n");
  ProgramResult result = Run({"-pNOTES.TXT", "-oD:\\OUT"});
  EXPECT_EQ(result.output, kEndToEndBanner + "Not a project file: NOTES.TXT\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.Listing("d"), "");
}

TEST_F(CopyEndToEnd, AProjectFileCutShortIsRefusedAndNothingOfItCopied) {
  Source("proj/MAIN.C", "main");
  Source("proj/MAIN.H", "header");
  EndToEndProject project{{{"MAIN.C", {"MAIN.H"}}}};
  std::string bytes = project.Bytes();
  // Cut inside the file list's one entry, and inside the dependency table.
  for (size_t cut : {size_t(32 + 4 + 50), bytes.size() - 10}) {
    Project("proj/P.PRJ", project);
    tree.WriteFile("c/proj/P.PRJ", bytes.substr(0, cut), DaysAgo(400));
    ProgramResult result = Run({"-oD:\\OUT"});
    EXPECT_EQ(result.output, kEndToEndBanner + "Unable to read project file: P.PRJ (cut short)\n") << cut;
    EXPECT_EQ(result.status, 1) << cut;
    EXPECT_EQ(tree.Listing("d"), "") << cut;
  }
}

// The IDE ends many file lists with a last entry cut short, its flag byte
// holding the end flag: that is the list's end, and nothing is amiss.
TEST_F(CopyEndToEnd, AFileListEndingInTheIdesCutShortLastEntryIsCopiedWhole) {
  Source("proj/MAIN.C", "main");
  Source("proj/UTIL.C", "util");
  ByteVector last(2, 0);
  last[kFileEntryFlagsOffset] = kFileEntryEndFlag;
  FileListBuilder list;
  list.Entry("MAIN.C").Entry("UTIL.C").Trailing(last);
  ByteVector bytes = ProjectFileBuilder().Header().Record(kFileListTag, list.Bytes()).End().Bytes();
  tree.WriteFile("c/proj/P.PRJ", std::string(bytes.begin(), bytes.end()), DaysAgo(400));
  ProgramResult result = Run({"-oD:\\OUT"});
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\MAIN.C", "D:\\OUT\\PROJ\\MAIN.C") +
                               CopyingBlock("C:\\PROJ\\UTIL.C", "D:\\OUT\\PROJ\\UTIL.C") +
                               "\n\n2 File(s) copied.\n");
  EXPECT_EQ(result.status, 0);
}

// The IDE's own project files, each in a tree that holds some of the files
// it names: what exists is copied, each missing file is asked for ('F'
// given every time), and the walk goes on to the end.
struct SampleCase {
  const char* project;
  std::vector<std::string> present;  // host paths below drive C:
  std::vector<std::string> copied;   // DOS sources in the order copied
};

void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.project; }

class SampleProjects : public CopyEndToEnd, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SampleProjects, CopyWhatExistsAndAskForTheRest) {
  const SampleCase& c = GetParam();
  const char* samples = std::getenv("TREMVALE_SAMPLES_DIR");
  std::ifstream in(std::filesystem::path(samples ? samples : "") / c.project, std::ios::binary);
  if (!in)
    GTEST_SKIP() << "The IDE's sample project " << c.project << " is not there: set TREMVALE_SAMPLES_DIR.";
  tree.WriteFile(std::string("c/work/proj/") + c.project, std::string(std::istreambuf_iterator<char>(in), {}), DaysAgo(400));
  for (const std::string& file : c.present)
    Source(file, "contents of " + file);

  ProgramResult result = RunProgram({"-oD:\\OUT", std::string("-p") + c.project}, Options("work/proj"),
                                    std::string(200, 'f'));
  EXPECT_EQ(result.status, 0) << result.output;
  std::vector<std::string> copied;
  for (size_t at = 0; (at = result.output.find("  From: ", at)) != std::string::npos; at += 8)
    copied.push_back(result.output.substr(at + 8, result.output.find('\n', at) - at - 8));
  EXPECT_EQ(copied, c.copied);
  for (const std::string& file : c.present)
    EXPECT_EQ(tree.ReadFile("d/OUT/" + AsciiUpper(file)), "contents of " + file) << file;
  for (size_t at = 0; (at = result.output.find("Unable to open file: ", at)) != std::string::npos; ++at) {
    std::string prompted = result.output.substr(at + 21, result.output.find('\n', at) - at - 21);
    EXPECT_EQ(std::find(copied.begin(), copied.end(), prompted), copied.end()) << prompted;
  }
  std::string summary = c.copied.empty() ? kEndToEndUpToDate : "\n\n" + std::to_string(c.copied.size()) + " File(s) copied.\n";
  EXPECT_TRUE(result.output.ends_with(summary)) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Real, SampleProjects,
    ::testing::Values(
        SampleCase{"NUMBERS.PRJ", {"work/proj/num.c"}, {"C:\\WORK\\PROJ\\NUM.C"}},
        SampleCase{"DRAW6.PRJ",
                   {"work/proj/DATA.C", "work/proj/draw.h", "include/stdio.h"},
                   {"C:\\WORK\\PROJ\\DATA.C", "C:\\WORK\\PROJ\\DRAW.H", "C:\\INCLUDE\\STDIO.H"}},
        SampleCase{"FADEDEMO.PRJ",
                   {"work/proj/FADE.H", "tc/include/alloc.h", "tc/include/sys/stat.h", "work/proj/fade.obj"},
                   {"C:\\TC\\INCLUDE\\ALLOC.H", "C:\\WORK\\PROJ\\FADE.H", "C:\\TC\\INCLUDE\\SYS\\STAT.H",
                    "C:\\WORK\\PROJ\\FADE.OBJ"}},
        SampleCase{"GTCHR.PRJ", {}, {}}),
    [](const ::testing::TestParamInfo<SampleCase>& info) {
      std::string name = info.param.project;
      return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace tremvale
