// Runs the built program's copy where the bytes of new copies move on a
// second thread (a POSIX host): whatever that thread does, failures
// included, the transcript, the status and the tree are those of a copy
// made file by file, and nothing is seen earlier than it would be then.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/case_name.h"
#include "testing/copy_end_to_end_fixture.h"
#include "testing/executable_runner.h"

namespace tremvale {
namespace {

class CopyPipelineEndToEnd : public CopyEndToEndFixture {
 protected:
  // Sources S01.C to S96.C, new copies in one folder, enough for the copy
  // thread to start well before S90.C, the one that fails.
  static std::vector<std::string> Names(int from = 1, int to = 96) {
    std::vector<std::string> names;
    for (int index = from; index <= to; ++index)
      names.push_back(std::string(index < 10 ? "S0" : "S") + std::to_string(index) + ".C");
    return names;
  }
  void ManySources(size_t size = 1000) {
    EndToEndProject project;
    for (const std::string& name : Names()) {
      Source("proj/" + name, std::string(size, name[2]));
      project.files.push_back({name, {}});
    }
    Project("proj/P.PRJ", project);
  }

  static std::string Blocks(const std::vector<std::string>& names) {
    std::string blocks;
    for (const std::string& name : names)
      blocks += CopyingBlock("C:\\PROJ\\" + name, "D:\\PROJ\\" + name);
    return blocks;
  }
  static std::vector<std::string> CopiesOf(const std::vector<std::string>& names) {
    std::vector<std::string> copies;
    for (const std::string& name : names)
      copies.push_back("d/PROJ/" + name);
    return copies;
  }

  // The copies there, sorted: the names a run made below D:.
  std::vector<std::string> Copies() const {
    std::vector<std::string> copies;
    for (const std::string& file : tree.Files())
      if (file.starts_with("d/"))
        copies.push_back(file);
    return copies;
  }

  // The program under strace, with `fault` injected (see strace's -e
  // inject) into the calls that use `traced` (S90.C unless told).
  ExecutableOptions TracedOptions() const {
    ProgramOptions program = Options();
    ExecutableOptions options;
    options.directory = program.directory.string();
    options.environment = program.environment;
    // A sanitizer's leak check cannot run under a tracer.
    options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    return options;
  }
  std::vector<std::string> TracedArguments(const std::string& fault,
                                           const std::string& traced = "c/proj/S90.C") const {
    return {"-f", "-qq", "-o", "/dev/null", "-P", tree.PathOf(traced), "-e", "inject=" + fault,
            TREMVALE_EXECUTABLE, "-oD:\\"};
  }

  // S01.C to S96.C, with C:\SUB\E.C, F.C and G.C after S64.C: the copies
  // in a folder that the run makes, queued once the copies before them are
  // in place and as the copy thread starts, so that the calls that make
  // their files are the only ones that use D:\SUB.
  static constexpr const char* kInSub[] = {"E.C", "F.C", "G.C"};
  void CopiesInAFolderOfTheirOwn() {
    ManySources();
    EndToEndProject project;
    for (const std::string& name : Names(1, 64))
      project.files.push_back({name, {}});
    for (const char* name : kInSub) {
      Source(std::string("sub/") + name, std::string(1000, char(std::tolower(name[0]))));
      project.files.push_back({std::string("C:\\SUB\\") + name, {}});
    }
    for (const std::string& name : Names(65, 96))
      project.files.push_back({name, {}});
    Project("proj/P.PRJ", project);
  }
  static std::string EveryBlockWithSub() {
    std::string blocks = Blocks(Names(1, 64));
    for (const char* name : kInSub)
      blocks += CopyingBlock(std::string("C:\\SUB\\") + name, std::string("D:\\SUB\\") + name);
    return blocks + Blocks(Names(65, 96)) + "\n\n99 File(s) copied.\n";
  }
  // Every copy there, whole.
  void ExpectEveryCopyWithSub() {
    std::vector<std::string> copies = CopiesOf(Names(1, 96));
    for (const char* name : kInSub)
      copies.push_back(std::string("d/SUB/") + name);
    EXPECT_EQ(Copies(), copies);
    for (const char* name : kInSub)
      EXPECT_EQ(tree.ReadFile(std::string("d/SUB/") + name), std::string(1000, char(std::tolower(name[0])))) << name;
  }
};

// The tests that inject faults or delays with strace, skipped where strace
// cannot trace.
class TracedCopyPipeline : public CopyPipelineEndToEnd {
 protected:
  void SetUp() override {
    CopyPipelineEndToEnd::SetUp();
    if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "strace cannot trace here";
  }
};

// A table of such tests, one case of type `Case` each.
template <class Case>
class TracedCases : public TracedCopyPipeline, public ::testing::WithParamInterface<Case> {};

// The bytes of S90.C fail to move, on whichever thread moves them: the
// run ends after its block and message, with the copies before it in
// place and nothing of it or after it.
struct ThreadFaultCase {
  const char* name;
  const char* fault;
  const char* message;
};

void PrintTo(const ThreadFaultCase& c, std::ostream* out) { *out << c.name; }

using FaultsOnTheCopyThread = TracedCases<ThreadFaultCase>;

TEST_P(FaultsOnTheCopyThread, GiveTheTranscriptAndTreeOfACopyFileByFile) {
  const ThreadFaultCase& c = GetParam();
  ManySources();
  ExecutableResult result = RunExecutable("/usr/bin/strace", TracedArguments(c.fault), TracedOptions());
  EXPECT_EQ(result.out, kEndToEndBanner + Blocks(Names(1, 90)) + c.message) << result.err;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Copies(), CopiesOf(Names(1, 89)));
  EXPECT_EQ(tree.ReadFile("d/PROJ/S89.C"), std::string(1000, '9'));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultsOnTheCopyThread,
    ::testing::Values(
        ThreadFaultCase{"DiskFull", "copy_file_range:error=ENOSPC",
                        "\n\nUnable to write file: D:\\PROJ\\S90.C (disk full)\n"},
        ThreadFaultCase{"ReadFault", "copy_file_range:error=EIO", "\n\nUnable to read file: C:\\PROJ\\S90.C\n"},
        ThreadFaultCase{"WriteRefused", "copy_file_range:error=EPERM",
                        "\n\nUnable to write file: D:\\PROJ\\S90.C (write fault)\n"}),
    CaseName());

// The files of the copies in D:\SUB cannot be made where they are made
// first, on whichever thread (once, or every time): the run makes each
// where it ends the copy, as a run makes it file by file, with a name if
// it must; where no file can be made there at all, the run ends at E.C
// with the message and status of a copy made file by file.
struct CreationFaultCase {
  const char* name;
  const char* fault;  // on the calls that use D:\SUB
  bool made;          // the copy is made all the same
};

void PrintTo(const CreationFaultCase& c, std::ostream* out) { *out << c.name; }

using CreationFaultsOnTheCopyThread = TracedCases<CreationFaultCase>;

TEST_P(CreationFaultsOnTheCopyThread, GiveTheTranscriptAndTreeOfACopyFileByFile) {
  const CreationFaultCase& c = GetParam();
  CopiesInAFolderOfTheirOwn();
  ExecutableResult result = RunExecutable("/usr/bin/strace", TracedArguments(c.fault, "d/SUB"), TracedOptions());
  if (c.made) {
    EXPECT_EQ(result.out, kEndToEndBanner + EveryBlockWithSub()) << result.err;
    EXPECT_EQ(result.status, 0);
    ExpectEveryCopyWithSub();
  } else {
    EXPECT_EQ(result.out, kEndToEndBanner + Blocks(Names(1, 64)) +
                              "\n\nUnable to create file: D:\\SUB\\E.C (cannot make directory entry)\n")
        << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Copies(), CopiesOf(Names(1, 64)));
    EXPECT_EQ(tree.Listing("d/SUB"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreationFaultsOnTheCopyThread,
    ::testing::Values(CreationFaultCase{"DiskFullOnce", "openat:error=ENOSPC:when=1", true},
                      CreationFaultCase{"DeniedOnce", "openat:error=EACCES:when=1", true},
                      CreationFaultCase{"DeniedTwice", "openat:error=EACCES:when=1..2", true},
                      CreationFaultCase{"DeniedAlways", "openat:error=EACCES", false}),
    CaseName());

// D:\SUB, made for E.C's copy, is removed while the files of the copies
// queued for it wait to be made (the first making held back for 3 s): the
// run makes the folder again, as it does where a folder it made is gone
// when a copy is made in it, and every copy is there.
TEST_F(TracedCopyPipeline, AFolderRemovedUnderQueuedCopiesIsMadeAgain) {
  CopiesInAFolderOfTheirOwn();
  ExecutableOptions options = TracedOptions();
  options.environment["TREMVALE_TRANSCRIPT"] = tree.PathOf("transcript");
  std::string command = "exec strace";
  for (const std::string& argument : TracedArguments("openat:delay_enter=3000000:when=1", "d/SUB"))
    command += " '" + argument + "'";
  pid_t pid = StartExecutable("/bin/sh", {"-c", command + " >\"$TREMVALE_TRANSCRIPT\""}, options);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!tree.Exists("d/SUB") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(std::filesystem::remove(tree.PathOf("d/SUB")));
  EXPECT_EQ(WaitExecutable(pid), 0);
  EXPECT_EQ(tree.ReadFile("transcript"), kEndToEndBanner + EveryBlockWithSub());
  ExpectEveryCopyWithSub();
}

TEST_F(CopyPipelineEndToEnd, AFileTooLargeForTheLimitEndsTheRunAfterTheCopiesBeforeIt) {
  ManySources();
  Source("proj/S90.C", std::string(100000, '0'));
  ProgramOptions options = Options();
  options.fileSizeLimit = 50000;
  ProgramResult result = RunProgram({"-oD:\\"}, options);
  EXPECT_EQ(result.output, kEndToEndBanner + Blocks(Names(1, 90)) +
                               "\n\nUnable to write file: D:\\PROJ\\S90.C (file too large)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Copies(), CopiesOf(Names(1, 89)));
}

// Every move of S90.C's bytes is held back for 5 s while the test makes
// the source longer: the first change makes the copy begin again from the
// source as it is then (it was opened on its search's word), the second,
// 2.5 s into the second wait (margins that a busy machine keeps), has it
// refused, and the run goes on after
// it. S89.C is in place only once S90.C was opened: a copy is put in place
// when a later one is queued, or when the run waits for the copies.
TEST_F(TracedCopyPipeline, ASourceChangedWhileItsBytesMovedIsRefusedAndTheRunGoesOn) {
  ManySources();
  ExecutableOptions options = TracedOptions();
  options.environment["TREMVALE_TRANSCRIPT"] = tree.PathOf("transcript");
  std::vector<std::string> traced = TracedArguments("copy_file_range:delay_enter=5000000");
  std::string command = "exec strace";
  for (const std::string& argument : traced)
    command += " '" + argument + "'";
  pid_t pid = StartExecutable("/bin/sh", {"-c", command + " >\"$TREMVALE_TRANSCRIPT\""}, options);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!tree.Exists("d/PROJ/S89.C") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto lengthen = [&] { std::ofstream(tree.PathOf("c/proj/S90.C"), std::ios::app) << "longer"; };
  lengthen();
  std::this_thread::sleep_for(std::chrono::milliseconds(7500));
  lengthen();
  EXPECT_EQ(WaitExecutable(pid), 1);
  EXPECT_EQ(tree.ReadFile("transcript"),
            kEndToEndBanner + Blocks(Names(1, 90)) +
                "\n\nSource changed while it was copied, file not copied: C:\\PROJ\\S90.C\n" +
                Blocks(Names(91, 96)) + "\n\n95 File(s) copied.\n");
  std::vector<std::string> copied = CopiesOf(Names(1, 89));
  for (const std::string& copy : CopiesOf(Names(91, 96)))
    copied.push_back(copy);
  EXPECT_EQ(Copies(), copied);
}

// While the run asks for a missing source, the copies before it are in
// place, whole: the question comes after them, as on one thread.
TEST_F(CopyPipelineEndToEnd, APromptComesAfterTheCopiesBeforeItAreInPlace) {
  ManySources(64 << 10);
  std::filesystem::remove(tree.PathOf("c/proj/S90.C"));
  RunningProgram program({"-oD:\\"}, Options());
  ASSERT_TRUE(program.WaitForOutput("F)ail ")) << program.Output();
  EXPECT_EQ(program.Output(), kEndToEndBanner + Blocks(Names(1, 89)) +
                                  "\n\nUnable to open file: C:\\PROJ\\S90.C\n  A)bort, R)etry, F)ail ");
  EXPECT_EQ(Copies(), CopiesOf(Names(1, 89)));
  EXPECT_EQ(tree.ReadFile("d/PROJ/S89.C"), std::string(64 << 10, '9'));
  program.SendInput("f");
  EXPECT_EQ(program.Finish(), 0);
  EXPECT_EQ(program.Output(), kEndToEndBanner + Blocks(Names(1, 89)) +
                                  "\n\nUnable to open file: C:\\PROJ\\S90.C\n  A)bort, R)etry, F)ail f" +
                                  Blocks(Names(91, 96)) + "\n\n95 File(s) copied.\n");
}

// A folder of a target that cannot be made ends the run after the
// copies before it, with nothing made for the files after it.
TEST_F(CopyPipelineEndToEnd, AFatalEndComesAfterTheCopiesBeforeIt) {
  ManySources(64 << 10);
  Source("sub/E.C", "e");
  EndToEndProject project;
  for (const std::string& name : Names(1, 89))
    project.files.push_back({name, {}});
  project.files.push_back({"C:\\SUB\\E.C", {}});
  project.files.push_back({"S90.C", {}});
  Project("proj/P.PRJ", project);
  tree.WriteFile("d/SUB", "a file where the folder would be");
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kEndToEndBanner + Blocks(Names(1, 89)) +
                               "\n\nUnable to create file: D:\\SUB\\E.C (path not found)\n");
  EXPECT_EQ(result.status, 1);
  std::vector<std::string> copies = CopiesOf(Names(1, 89));
  copies.push_back("d/SUB");
  EXPECT_EQ(Copies(), copies);
}

// A header that many sources include is copied at its first visit and
// found up to date at the next, though its copy may still be on the way;
// a source that is the copy of an earlier file is read once that copy is
// there.
TEST_F(CopyPipelineEndToEnd, ALaterVisitFindsTheCopiesOfTheVisitsBeforeIt) {
  Source("proj/A.C", "a");
  Source("proj/B.C", "b");
  Source("proj/H.H", std::string(1 << 20, 'h'));
  Project("proj/P.PRJ", {{{"A.C", {"H.H"}}, {"B.C", {"H.H"}}, {"OUT\\PROJ\\H.H", {}}}});
  ProgramResult result = Run({"-oC:\\PROJ\\OUT"});
  EXPECT_EQ(result.output,
            kEndToEndBanner + CopyingBlock("C:\\PROJ\\A.C", "C:\\PROJ\\OUT\\PROJ\\A.C") +
                CopyingBlock("C:\\PROJ\\H.H", "C:\\PROJ\\OUT\\PROJ\\H.H") +
                CopyingBlock("C:\\PROJ\\B.C", "C:\\PROJ\\OUT\\PROJ\\B.C") +
                CopyingBlock("C:\\PROJ\\OUT\\PROJ\\H.H", "C:\\PROJ\\OUT\\PROJ\\OUT\\PROJ\\H.H") +
                "\n\n4 File(s) copied.\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(tree.ReadFile("c/proj/OUT/PROJ/OUT/PROJ/H.H"), std::string(1 << 20, 'h'));
}

// A link at a target's name that leads to the copy of an earlier file of
// the run makes the later file that copy's second source, as on one
// thread, even while the earlier copy is still on the way.
TEST_F(CopyPipelineEndToEnd, ALinkToAnEarlierCopyIsThatCopysTarget) {
  Source("proj/A.C", std::string(1 << 20, 'a'));
  Source("proj/L.C", "l");
  Project("proj/P.PRJ", {{{"A.C", {}}, {"L.C", {}}}});
  tree.MakeDirectory("d/PROJ");
  std::filesystem::create_symlink("A.C", tree.PathOf("d/PROJ/L.C"));
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kEndToEndBanner + CopyingBlock("C:\\PROJ\\A.C", "D:\\PROJ\\A.C") +
                               "\n\nSame target as C:\\PROJ\\A.C, file not copied: C:\\PROJ\\L.C\n" +
                               "\n\n1 File(s) copied.\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("d/PROJ/A.C"), std::string(1 << 20, 'a'));
}

// SIGKILL at random instants of a run that makes folders, new copies and
// replacements: every target is its old self or the whole new file, the
// new ones are the first of the run's copies in its order, a folder
// exists only if a copy up to the next one needs it, no other name exists
// (but the temporary name of the replacement under way), and the output
// is the start of the whole run's.
TEST_F(CopyPipelineEndToEnd, AKillAtAnyInstantLeavesWhatACopyFileByFileLeaves) {
  EndToEndProject project;
  std::vector<std::string> names;
  for (int index = 0; index < 96; ++index) {
    std::string folder = index < 32 ? "proj" : index < 64 ? "proj/lib" : "proj/lib/deep";
    std::string name = "F" + std::to_string(index) + ".C";
    Source(folder + "/" + name, std::string(size_t(1 + (index % 5) * 50000), char('a' + index % 26)));
    std::string dos = folder.substr(4);
    std::replace(dos.begin(), dos.end(), '/', '\\');
    for (char& c : dos)
      c = char(std::toupper(static_cast<unsigned char>(c)));
    project.files.push_back({(dos.empty() ? "" : dos.substr(1) + "\\") + name, {}});
  }
  Project("proj/P.PRJ", project);
  // Older copies of every fifth file in PROJ and PROJ/LIB: those are
  // replaced; PROJ/LIB/DEEP is made by the run.
  auto makeOlderCopies = [&](const std::string& out) {
    for (size_t index = 0; index < 64; index += 5) {
      std::string path = project.files[index].path;
      std::replace(path.begin(), path.end(), '\\', '/');
      for (char& c : path)
        c = char(std::toupper(static_cast<unsigned char>(c)));
      tree.WriteFile("d/" + out + "/PROJ/" + path, "older", DaysAgo(800));
    }
  };
  makeOlderCopies("WHOLE");
  auto began = std::chrono::steady_clock::now();
  ProgramResult whole = Run({"-oD:\\WHOLE"});
  auto took = std::chrono::steady_clock::now() - began;
  ASSERT_EQ(whole.status, 0) << whole.output;
  // The copies in their order, as host paths below the output folder.
  std::vector<std::string> order;
  for (size_t at = whole.output.find("  To  : D:\\WHOLE\\"); at != std::string::npos;
       at = whole.output.find("  To  : D:\\WHOLE\\", at + 1)) {
    size_t begin = at + std::string("  To  : D:\\WHOLE\\").size();
    std::string path = whole.output.substr(begin, whole.output.find('\n', begin) - begin);
    std::replace(path.begin(), path.end(), '\\', '/');
    order.push_back(path);
  }
  ASSERT_EQ(order.size(), project.files.size());

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> instant(0, std::chrono::duration_cast<std::chrono::microseconds>(took).count());
  // A kill that meets a sanitizer's leak check at the program's exit has
  // the checker say so on the program's output; a killed program leaks
  // nothing anyone could see.
  ProgramOptions killed = Options();
  killed.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  for (int round = 0; round < 20; ++round) {
    std::string out = "K" + std::to_string(round);
    makeOlderCopies(out);
    long after = instant(random);
    RunningProgram program({"-oD:\\" + out}, killed);
    std::this_thread::sleep_for(std::chrono::microseconds(after));
    program.Signal(SIGKILL);
    program.Finish();
    std::string context = "round " + std::to_string(round) + ", killed after " + std::to_string(after) + " us";

    std::string expected = whole.output;
    for (size_t at = expected.find("D:\\WHOLE"); at != std::string::npos; at = expected.find("D:\\WHOLE", at))
      expected.replace(at, 8, "D:\\" + out);
    EXPECT_TRUE(expected.starts_with(program.Output())) << context << "\n" << program.Output();

    size_t copied = 0;  // how many of the first copies in order are in place
    std::string root = "d/" + out + "/";
    while (copied < order.size() && tree.ReadFile(root + order[copied]) == tree.ReadFile(
                                                                            "d/WHOLE/" + order[copied]))
      ++copied;
    std::set<std::string> known(order.begin(), order.end());
    for (const std::string& file : tree.Files()) {
      if (!file.starts_with(root))
        continue;
      std::string path = file.substr(root.size());
      // A replacement takes a temporary name for the instant before it is
      // renamed over its target, which SIGKILL may cut short.
      std::filesystem::path name(path);
      if (name.filename().string().starts_with(".tremvale-") && copied < order.size()) {
        EXPECT_EQ(name.parent_path(), std::filesystem::path(order[copied]).parent_path()) << context << ": " << path;
        EXPECT_EQ(tree.ReadFile(file), tree.ReadFile("d/WHOLE/" + order[copied])) << context << ": " << path;
        EXPECT_EQ(tree.ReadFile(root + order[copied]), "older") << context << ": " << path;
        continue;
      }
      ASSERT_TRUE(known.count(path)) << context << ": " << path << " is no target";
      size_t position = size_t(std::find(order.begin(), order.end(), path) - order.begin());
      if (position >= copied) {
        EXPECT_EQ(tree.ReadFile(file), "older") << context << ": " << path << " is a copy made out of order";
      }
    }
    // A folder is made just before the first copy in it; PROJ and
    // PROJ/LIB hold older copies from the start.
    std::set<std::string> needed = {"PROJ", "PROJ/LIB"};
    for (size_t index = 0; index < std::min(copied + 1, order.size()); ++index)
      for (std::filesystem::path folder = std::filesystem::path(order[index]).parent_path(); !folder.empty();
           folder = folder.parent_path())
        needed.insert(folder.string());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.PathOf(root)))
      if (entry.is_directory()) {
        EXPECT_TRUE(needed.count(std::filesystem::relative(entry.path(), tree.PathOf(root)).string()))
            << context << ": folder " << entry.path() << " made early";
      }
  }
}

}  // namespace
}  // namespace tremvale
