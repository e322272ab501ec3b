// Runs the built program where the host itself is hostile: closed or
// unwritable standard descriptors, links in the output tree, special
// files, permissions and read-only targets.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "testing/case_name.h"
#include "testing/program_runner.h"
#include "testing/host_test_directory.h"
#include "testing/project_file_builder.h"
#include "testing/pseudo_terminal.h"

namespace tremvale {
namespace {

const std::string kBannerText = "\nTremvale V1.2 \n\n";

std::time_t PastTime(int daysAgo = 400) { return std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 86400; }

// A project file listing `names`, with no include files recorded.
std::string ProjectListing(const std::vector<std::string>& names) {
  NodeTableBuilder nodes;
  FileListBuilder list;
  for (const std::string& name : names)
    list.Entry(name, kNoDependencyNode);
  list.Entry("", kNoDependencyNode, true);
  ProjectFileBuilder project;
  project.Header();
  project.Record(kFileListTag, list.Bytes()).Record(kDependencyTag, nodes.Bytes()).End();
  ByteVector bytes = project.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

mode_t PermissionsOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Drive C: holds the project in C:\PROJ, drive D: receives the copy.
class HostEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.MakeDirectory("d");
    tree.MakeDirectory("c/proj");
  }

  void Source(const std::string& relative, const std::string& bytes) { tree.WriteFile("c/" + relative, bytes, PastTime()); }
  void Project(const std::vector<std::string>& names) {
    tree.WriteFile("c/proj/P.PRJ", ProjectListing(names), PastTime());
  }
  ProgramOptions Options() const {
    ProgramOptions options;
    options.directory = tree.PathOf("c/proj");
    options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}, {"TREMVALE_DRIVE_D", tree.PathOf("d")}};
    return options;
  }
  ProgramResult Run(const std::vector<std::string>& arguments, std::string_view input = "") {
    return RunProgram(arguments, Options(), input);
  }

  HostTestDirectory tree;
};

TEST_F(HostEndToEnd, AClosedStandardInputIsTheEndOfInputNotTheProjectFile) {
  // Bytes after the records, beyond what the project's reader buffers:
  // read as keys, the 'F's would give the missing file up.
  tree.WriteFile("c/proj/P.PRJ", ProjectListing({"FFFFFFFF.C"}) + std::string(64 * 1024, 'F'), PastTime());
  ProgramOptions options = Options();
  options.closedInput = true;
  ProgramResult result = RunProgram({"-oD:\\"}, options);
  EXPECT_EQ(result.output, kBannerText + "\n\nUnable to open file: C:\\PROJ\\FFFFFFFF.C\n  A)bort, R)etry, F)ail " +
                               "\nNo answer could be read (end of input)  process aborted!\n");
  EXPECT_EQ(result.status, 1);
}

TEST_F(HostEndToEnd, TheDrivesCanComeFromAnEmulatorsConfigurationFile) {
  Source("proj/MAIN.C", "main");
  Project({"C:\\PROJ\\MAIN.C"});
  tree.WriteFile("dosbox.conf", "[autoexec]\nmount c c\nmount d d -t dir\n");
  ProgramOptions options;
  options.directory = tree.Path();
  options.environment = {{"TREMVALE_DOSBOX_CONF", tree.PathOf("dosbox.conf")}, {"TREMVALE_DRIVE_E", tree.Path()}};
  // From the tree's folder, as the emulator started there takes "c" and "d".
  ProgramResult result = RunProgram({"-oD:\\", "-pC:\\PROJ\\P.PRJ"}, options);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(tree.ReadFile("d/PROJ/MAIN.C"), "main");
}

// Nobody sees the prompts or the count: the run must not report success.
TEST_F(HostEndToEnd, AConsoleThatCannotBeWrittenEndsTheRunWithStatusOne) {
  Source("proj/MAIN.C", "main");
  Project({"MAIN.C"});
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "a full device" : "a pipe whose reader went away");
    ProgramOptions options = Options();
    options.outputFile = full ? "/dev/full" : "";
    options.outputReaderGone = !full;
    std::string out = full ? "FULL" : "GONE";
    ProgramResult result = RunProgram({"-oD:\\" + out}, options);
    EXPECT_EQ(result.output, std::string("tremvale: cannot write to standard output: ") +
                                 (full ? "No space left on device" : "Broken pipe") + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(tree.ReadFile("d/" + out + "/PROJ/MAIN.C"), "main") << "the copy itself is made as before";
  }
}

struct EscapingLinkCase {
  const char* name;
  const char* link;    // made in the tree, leading to the folder "elsewhere"
  const char* output;  // the -o switch
  std::string message;
};

void PrintTo(const EscapingLinkCase& c, std::ostream* os) { *os << c.name; }

class EscapingLinks : public HostEndToEnd, public ::testing::WithParamInterface<EscapingLinkCase> {};

// A link in the output tree, or an output path that is a link, leading
// off the output drive: nothing is written there, and the run fails.
TEST_P(EscapingLinks, AreRefusedAndNothingIsWrittenThroughThem) {
  const EscapingLinkCase& c = GetParam();
  Source("proj/MAIN.C", "main");
  Project({"MAIN.C"});
  tree.MakeDirectory("elsewhere");
  tree.MakeDirectory("d/OUT");
  ASSERT_EQ(symlink(tree.PathOf("elsewhere").c_str(), tree.PathOf(c.link).c_str()), 0);
  ProgramResult result = Run({c.output});
  EXPECT_EQ(result.output, kBannerText + c.message);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.Listing("elsewhere"), "");
}

INSTANTIATE_TEST_SUITE_P(
    OutputTree, EscapingLinks,
    ::testing::Values(
        EscapingLinkCase{"LinkedTargetDirectory", "d/OUT/PROJ", "-oD:\\OUT",
                         "\n\nUnable to create file: D:\\OUT\\PROJ\\MAIN.C (a link leads outside the drive)\n"},
        EscapingLinkCase{"LinkedOutputPath", "d/LINKED", "-oD:\\LINKED",
                         "Cannot create directory D:\\LINKED\\PROJ (a link leads outside the drive)  process aborted!\n"},
        EscapingLinkCase{"LinkedOutputPathsParent", "d/OUT/SUB", "-oD:\\OUT\\SUB\\DEEP",
                         "Cannot create directory D:\\OUT\\SUB\\DEEP\\PROJ (a link leads outside the drive)  process aborted!\n"}),
    CaseName());

// What lies at the far end of such a link is no copy, however new it is.
TEST_F(HostEndToEnd, AFileBeyondALinkOffTheOutputDriveIsNeverTakenAsAnUpToDateCopy) {
  Source("proj/MAIN.C", "main");
  Project({"MAIN.C"});
  tree.WriteFile("elsewhere/MAIN.C", "someone else's, newer");
  tree.MakeDirectory("d/OUT");
  ASSERT_EQ(symlink(tree.PathOf("elsewhere").c_str(), tree.PathOf("d/OUT/PROJ").c_str()), 0);
  ProgramResult result = Run({"-oD:\\OUT"});
  EXPECT_EQ(result.output,
            kBannerText + "\n\nUnable to create file: D:\\OUT\\PROJ\\MAIN.C (a link leads outside the drive)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("elsewhere/MAIN.C"), "someone else's, newer");
}

TEST_F(HostEndToEnd, ACopyThatIsALinkOffTheOutputDriveIsReplacedByARealCopy) {
  Source("proj/MAIN.C", "main");
  Project({"MAIN.C"});
  tree.WriteFile("elsewhere/MAIN.C", "someone else's, newer");
  tree.MakeDirectory("d/PROJ");
  ASSERT_EQ(symlink(tree.PathOf("elsewhere/MAIN.C").c_str(), tree.PathOf("d/PROJ/MAIN.C").c_str()), 0);
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(tree.ReadFile("d/PROJ/MAIN.C"), "main");
  struct stat status;
  ASSERT_EQ(lstat(tree.PathOf("d/PROJ/MAIN.C").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(tree.ReadFile("elsewhere/MAIN.C"), "someone else's, newer");
}

TEST_F(HostEndToEnd, LinksThatStayOnTheOutputDriveAreFollowed) {
  Source("proj/MAIN.C", "main");
  Project({"MAIN.C"});
  tree.MakeDirectory("d/REAL");
  tree.MakeDirectory("d/ABS");
  ASSERT_EQ(symlink("REAL", tree.PathOf("d/RELATIVE").c_str()), 0);
  ASSERT_EQ(symlink(tree.PathOf("d/ABS").c_str(), tree.PathOf("d/ABSOLUTE").c_str()), 0);
  for (const char* output : {"-oD:\\RELATIVE", "-oD:\\ABSOLUTE"}) {
    ProgramResult result = Run({output});
    EXPECT_EQ(result.status, 0) << result.output;
  }
  EXPECT_EQ(tree.ReadFile("d/REAL/PROJ/MAIN.C"), "main");
  EXPECT_EQ(tree.ReadFile("d/ABS/PROJ/MAIN.C"), "main");
}

// A copy is never readable by more users than its source; a replacement
// keeps the bits that its owner gave the copy before.
TEST_F(HostEndToEnd, ACopyIsNeverWiderInPermissionsThanItsSource) {
  struct Case {
    const char* name;
    mode_t source;
    mode_t earlierCopy;  // 0: none
    mode_t copy;
  };
  const Case cases[] = {
      {"PRIVATE.C", 0600, 0, 0600},  {"PUBLIC.C", 0644, 0, 0644},   {"TOOL.SH", 0755, 0, 0644},
      {"KEPT.C", 0644, 0600, 0600},  {"NARROW.C", 0600, 0644, 0600}, {"EXEC.SH", 0755, 0750, 0750},
      // A read-only source limits who reads its copy, not its owner's
      // right to replace it.
      {"LOCKED.C", 0444, 0, 0644},   {"SECRET.C", 0400, 0, 0600},   {"RELOCK.C", 0444, 0644, 0644},
      {"NOREAD.C", 0044, 0, 0644},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    Source(std::string("proj/") + c.name, c.name);
    ASSERT_EQ(chmod(tree.PathOf(std::string("c/proj/") + c.name).c_str(), c.source), 0);
    if (c.earlierCopy) {
      tree.WriteFile(std::string("d/PROJ/") + c.name, "earlier", PastTime(800));
      ASSERT_EQ(chmod(tree.PathOf(std::string("d/PROJ/") + c.name).c_str(), c.earlierCopy), 0);
    }
    names.push_back(c.name);
  }
  Project(names);
  mode_t oldMask = umask(022);
  ProgramResult result = Run({"-oD:\\"});
  umask(oldMask);
  EXPECT_EQ(result.status, 0) << result.output;
  for (const Case& c : cases) {
    EXPECT_EQ(tree.ReadFile(std::string("d/PROJ/") + c.name), c.name);
    EXPECT_EQ(PermissionsOf(tree.PathOf(std::string("d/PROJ/") + c.name)), c.copy) << c.name;
  }
}

// Installed trees and read-only checkouts: each change of the source is
// copied at the next run, as for any other source.
TEST_F(HostEndToEnd, TheCopyOfAReadOnlySourceIsReplacedWhenTheSourceChanges) {
  Project({"MAIN.C", "OTHER.C"});
  const char* versions[] = {"first", "second", "third"};
  for (int run = 0; run < 3; ++run) {
    // Each version newer than the copy of the one before.
    for (const char* name : {"MAIN.C", "OTHER.C"}) {
      std::string source = std::string("c/proj/") + name;
      chmod(tree.PathOf(source).c_str(), 0644);
      tree.WriteFile(source, versions[run], PastTime(300 - 100 * run));
      ASSERT_EQ(chmod(tree.PathOf(source).c_str(), 0444), 0);
      std::string copy = std::string("d/PROJ/") + name;
      timeval older[2] = {{PastTime(800), 0}, {PastTime(800), 0}};
      if (run > 0) {
        ASSERT_EQ(utimes(tree.PathOf(copy).c_str(), older), 0);
      }
    }
    ProgramResult result = Run({"-oD:\\"});
    EXPECT_EQ(result.status, 0) << "run " << run << ": " << result.output;
    EXPECT_NE(result.output.find("2 File(s) copied."), std::string::npos) << result.output;
    EXPECT_EQ(tree.ReadFile("d/PROJ/MAIN.C"), versions[run]);
    EXPECT_EQ(tree.ReadFile("d/PROJ/OTHER.C"), versions[run]);
  }
}

TEST_F(HostEndToEnd, AReadOnlyCopyIsNotReplaced) {
  Source("proj/MAIN.C", "new");
  tree.WriteFile("d/PROJ/MAIN.C", "read-only copy", PastTime(800));
  ASSERT_EQ(chmod(tree.PathOf("d/PROJ/MAIN.C").c_str(), 0444), 0);
  Project({"MAIN.C"});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kBannerText + "\n\nUnable to create file: D:\\PROJ\\MAIN.C (access denied)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("d/PROJ/MAIN.C"), "read-only copy");
  EXPECT_EQ(tree.Listing("d/PROJ"), "MAIN.C");
}

// /proc gives the size of its files as 0 and makes their bytes as they are
// read; some FUSE file systems do the same.
TEST_F(HostEndToEnd, AFileThatSaysItIsEmptyButHoldsBytesIsCopiedWhole) {
  std::string expected;
  if (FILE* version = fopen("/proc/version", "rb")) {
    for (int c; (c = fgetc(version)) != EOF;)
      expected += char(c);
    fclose(version);
  }
  struct stat status;
  if (expected.empty() || stat("/proc/version", &status) != 0 || status.st_size != 0)
    GTEST_SKIP() << "no /proc/version of size 0 here";
  Project({"E:\\VERSION"});
  ProgramOptions options = Options();
  options.environment["TREMVALE_DRIVE_E"] = "/proc";
  ProgramResult result = RunProgram({"-oD:\\"}, options);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("1 File(s) copied."), std::string::npos) << result.output;
  EXPECT_EQ(tree.ReadFile("d/VERSION"), expected);
}

// A gigabyte of holes around two blocks of data takes two blocks on disk.
TEST_F(HostEndToEnd, ASparseSourceIsCopiedSparse) {
  constexpr off_t kSize = off_t(1) << 30;
  tree.WriteFile("c/proj/HOLES.DAT", "");
  int descriptor = open(tree.PathOf("c/proj/HOLES.DAT").c_str(), O_WRONLY);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(ftruncate(descriptor, kSize), 0);
  ASSERT_EQ(pwrite(descriptor, "head", 4, 0), 4);
  ASSERT_EQ(pwrite(descriptor, "middle", 6, kSize / 2), 6);
  close(descriptor);
  timeval times[2] = {{PastTime(), 0}, {PastTime(), 0}};
  ASSERT_EQ(utimes(tree.PathOf("c/proj/HOLES.DAT").c_str(), times), 0);
  Project({"HOLES.DAT"});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.status, 0) << result.output;
  struct stat status;
  ASSERT_EQ(stat(tree.PathOf("d/PROJ/HOLES.DAT").c_str(), &status), 0);
  EXPECT_EQ(status.st_size, kSize);
  EXPECT_LT(status.st_blocks * 512, 1 << 20) << "the holes were written as zeros";
  descriptor = open(tree.PathOf("d/PROJ/HOLES.DAT").c_str(), O_RDONLY);
  char bytes[8] = {};
  EXPECT_EQ(pread(descriptor, bytes, 4, 0), 4);
  EXPECT_EQ(std::string(bytes, 4), "head");
  EXPECT_EQ(pread(descriptor, bytes, 8, kSize / 2 - 2), 8);
  EXPECT_EQ(std::string(bytes, 8), std::string("\0\0middle", 8));
  close(descriptor);
}

// Each run makes what it finds missing; what the other made meanwhile is
// taken as made, and every copy lands whole.
TEST_F(HostEndToEnd, RunsAtTheSameTimeOnOneOutputTreeBothSucceed) {
  std::vector<std::string> names;
  for (int directory = 0; directory < 10; ++directory) {
    for (int file = 0; file < 20; ++file) {
      std::string name = "S" + std::to_string(directory) + "\\F" + std::to_string(file) + ".C";
      Source("proj/S" + std::to_string(directory) + "/F" + std::to_string(file) + ".C", std::string(5000, char('a' + file)));
      names.push_back(name);
    }
  }
  Project(names);
  for (int round = 0; round < 3; ++round) {
    std::string output = "-oD:\\R" + std::to_string(round);
    RunningProgram first({output}, Options());
    RunningProgram second({output}, Options());
    EXPECT_EQ(first.Finish(), 0) << first.Output();
    EXPECT_EQ(second.Finish(), 0) << second.Output();
  }
  std::vector<std::string> files = tree.Files();
  EXPECT_EQ(files.size(), 1 + 200 + 3 * 200u) << "the project, its sources and three copies, nothing else";
  for (int round = 0; round < 3; ++round)
    EXPECT_EQ(tree.ReadFile("d/R" + std::to_string(round) + "/PROJ/S9/F19.C"), std::string(5000, char('a' + 19)));
}

// Ended by a signal at any moment, a run leaves every copy either as it
// was or whole, and no temporary file; SIGKILL, which nothing can catch,
// at most the one named in the instant before its rename.
TEST_F(HostEndToEnd, ASignalAtAnyMomentLeavesEveryCopyOldOrWholeAndNoTemporaryFile) {
  std::vector<std::string> names;
  for (int file = 0; file < 60; ++file) {
    std::string name = "F" + std::to_string(file) + ".C";
    Source("proj/" + name, std::string(200000, char('a' + file % 26)));
    tree.WriteFile("d/PROJ/" + name, "old", PastTime(800));
    names.push_back(name);
  }
  Project(names);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGKILL};
  for (int attempt = 0; attempt < 24; ++attempt) {
    RunningProgram program({"-oD:\\"}, Options());
    usleep(useconds_t(attempt * 700));
    program.Signal(signals[attempt % 4]);
    program.Finish();
    std::vector<std::string> temporaries;
    for (const std::string& file : tree.Files())
      if (file.find(".tremvale-") != std::string::npos)
        temporaries.push_back(file);
    EXPECT_LE(temporaries.size(), signals[attempt % 4] == SIGKILL ? 1u : 0u) << "attempt " << attempt;
    for (const std::string& file : temporaries)
      unlink(tree.PathOf(file).c_str());
    for (int file = 0; file < 60; ++file) {
      std::string name = "F" + std::to_string(file) + ".C";
      std::string copy = tree.ReadFile("d/PROJ/" + name);
      EXPECT_TRUE(copy == "old" || copy == std::string(200000, char('a' + file % 26))) << name << " " << copy.size();
      if (copy != "old")
        tree.WriteFile("d/PROJ/" + name, "old", PastTime(800));
    }
  }
}

// Whether process `pid` reaches state `state` ('T' for stopped) within a
// second, as /proc tells.
bool ReachesState(pid_t pid, char state) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');
    if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == state)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Whether the terminal reaches key mode (no line editing), or leaves it,
// within a second.
bool ReachesKeyMode(const PseudoTerminal& pty, bool keyMode) {
  for (int i = 0; i < 500; ++i) {
    if (((pty.LocalModes() & ICANON) == 0) == keyMode)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The prompt for a missing file on a terminal: Ctrl-Z gives the shell the
// terminal as the user had it, the prompt waits in key mode again once
// continued; every signal that ends the run leaves the terminal as it was.
TEST_F(HostEndToEnd, AtAPromptOnATerminalAStopOrAnEndingSignalLeavesTheTerminalAsTheUserHadIt) {
  PseudoTerminal pty;
  if (!pty.Usable())
    GTEST_SKIP() << "no pseudo-terminal available";
  Source("proj/MAIN.C", "main");
  Project({"MISSING.C", "MAIN.C"});
  ProgramOptions options = Options();
  options.terminalInput = pty.Terminal();
  const tcflag_t modes = pty.LocalModes();
  {
    RunningProgram program({"-oD:\\"}, options);
    ASSERT_TRUE(program.WaitForOutput("A)bort, R)etry, F)ail ")) << program.Output();
    ASSERT_TRUE(ReachesKeyMode(pty, true));
    program.Signal(SIGTSTP);
    EXPECT_TRUE(ReachesState(program.Pid(), 'T'));
    EXPECT_EQ(pty.LocalModes(), modes);
    program.Signal(SIGCONT);
    EXPECT_TRUE(ReachesKeyMode(pty, true));
    EXPECT_TRUE(pty.Type("f"));
    EXPECT_EQ(program.Finish(), 0) << program.Output();
    EXPECT_EQ(tree.ReadFile("d/PROJ/MAIN.C"), "main");
    EXPECT_EQ(pty.LocalModes(), modes);
  }
  for (int signalNumber : {SIGUSR1, SIGALRM, SIGTERM}) {
    SCOPED_TRACE(strsignal(signalNumber));
    RunningProgram program({"-oD:\\"}, options);
    ASSERT_TRUE(program.WaitForOutput("A)bort, R)etry, F)ail ")) << program.Output();
    ASSERT_TRUE(ReachesKeyMode(pty, true));
    program.Signal(signalNumber);
    EXPECT_EQ(program.Finish(), 128 + signalNumber);
    EXPECT_EQ(pty.LocalModes(), modes);
    tcflush(pty.Terminal(), TCIOFLUSH);
  }
}

}  // namespace
}  // namespace tremvale
