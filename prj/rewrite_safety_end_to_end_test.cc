// What set and relocate do to the project file beyond its bytes: its
// access, its links, its backups, and a second rewrite at the same time.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "project/project_format.h"
#include "testing/executable_runner.h"
#include "testing/host_test_directory.h"
#include "testing/project_file_builder.h"

namespace tremvale {
namespace {

std::string Bytes(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Project() {
  return Bytes(ProjectFileBuilder()
                   .Header()
                   .Record(kOptionTag, OptionChainBuilder()
                                           .Byte(kOptionByte252, 2)
                                           .Word(kOptionChoice3005, 0)
                                           .Text(kOptionText301, "C:\\OUT", 68)
                                           .End()
                                           .Bytes())
                   .Record(kFileListTag, FileListBuilder().Entry("C:\\WORK\\MAIN.C").Entry("", 0, true).Bytes())
                   .End()
                   .Bytes());
}

mode_t Bits(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

class PrjRewriteSafety : public testing::Test {
 protected:
  void SetUp() override { tree.WriteFile("GAME.PRJ", original); }
  ExecutableResult Prj(std::vector<std::string> arguments, const std::string& on = "") {
    arguments.insert(arguments.begin() + 1, on.empty() ? file : on);
    return RunExecutable(TREMVALE_PRJ_EXECUTABLE, arguments);
  }
  // The value of number option `id` that the file holds now, as a dry run
  // of set shows it before its change.
  std::string Value(const std::string& id) {
    ExecutableResult shown = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"set", file, "--option", id + "=0", "--dry-run"});
    // "option 252 (memory model): 2 (medium) -> 0 (tiny)": the number before the arrow.
    size_t at = shown.out.find("option " + id + " ");
    if (at == std::string::npos || (at = shown.out.find("): ", at)) == std::string::npos)
      return shown.out + shown.err;
    at += 3;
    return shown.out.substr(at, shown.out.find_first_of(" ", at) - at);
  }

  HostTestDirectory tree;
  std::string original = Project();
  std::string file = tree.PathOf("GAME.PRJ");
};

TEST_F(PrjRewriteSafety, BackupAndRewriteKeepTheOriginalsPermissionBits) {
  mode_t mask = umask(0);
  for (mode_t bits : {0600, 0640, 0664}) {
    tree.WriteFile("GAME.PRJ", original);
    ASSERT_EQ(chmod(file.c_str(), bits), 0);
    ExecutableResult result = Prj({"set", "--option", "252=3"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Bits(file), bits);
    EXPECT_EQ(Bits(file + ".BAK"), bits);
    ASSERT_EQ(unlink((file + ".BAK").c_str()), 0);
  }
  umask(mask);
}

TEST_F(PrjRewriteSafety, ALinkToAProjectFileIsWrittenThroughToItsTarget) {
  tree.MakeDirectory("real");
  tree.WriteFile("real/GAME.PRJ", original);
  ASSERT_EQ(unlink(file.c_str()), 0);
  ASSERT_EQ(symlink("real/GAME.PRJ", file.c_str()), 0);
  ExecutableResult result = Prj({"set", "--option", "252=3"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "option 252 (memory model): 2 (medium) -> 3 (compact)\n" + file + ": written through the link to " +
                            tree.PathOf("real/GAME.PRJ") + ", the original kept as " + file + ".BAK\n");
  struct stat status;
  ASSERT_EQ(lstat(file.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_NE(tree.ReadFile("real/GAME.PRJ"), original);
  EXPECT_EQ(tree.ReadFile("GAME.PRJ.BAK"), original);
  EXPECT_EQ(tree.Listing("real"), "GAME.PRJ");
}

// The user's own FILE.BAK, and the first original at a second set, are
// kept: each backup takes a name that no file has yet, and says which.
TEST_F(PrjRewriteSafety, ABackupNeverReplacesAnEarlierFile) {
  tree.WriteFile("GAME.PRJ.BAK", "the user's own notes");
  ExecutableResult first = Prj({"set", "--option", "252=3"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "option 252 (memory model): 2 (medium) -> 3 (compact)\n" + file + ": written, the original kept as " + file + ".BAK.1 (" +
                           file + ".BAK holds an earlier file, left as it was)\n");
  std::string afterFirst = tree.ReadFile("GAME.PRJ");
  ExecutableResult second = Prj({"set", "--option", "252=4"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(tree.ReadFile("GAME.PRJ.BAK"), "the user's own notes");
  EXPECT_EQ(tree.ReadFile("GAME.PRJ.BAK.1"), original);
  EXPECT_EQ(tree.ReadFile("GAME.PRJ.BAK.2"), afterFirst);
  EXPECT_EQ(tree.Listing(), "GAME.PRJ GAME.PRJ.BAK GAME.PRJ.BAK.1 GAME.PRJ.BAK.2");
}

TEST_F(PrjRewriteSafety, AReadOnlyProjectFileIsRefusedBeforeItsBackupIsTouched) {
  tree.WriteFile("GAME.PRJ.BAK", "an earlier backup");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"set", "--option", "252=3"},
        std::vector<std::string>{"relocate", "--from", "C:\\WORK", "--to", "D:\\WORK"}}) {
    ExecutableResult result = Prj(command);
    EXPECT_EQ(result.status, 1) << command[0];
    EXPECT_EQ(result.err, "tremvale-prj: " + file + ": cannot be replaced (access denied); " + file +
                              " is as it was\n") << command[0];
    EXPECT_EQ(tree.ReadFile("GAME.PRJ"), original);
    EXPECT_EQ(tree.ReadFile("GAME.PRJ.BAK"), "an earlier backup");
    EXPECT_EQ(tree.Listing(), "GAME.PRJ GAME.PRJ.BAK");
  }
}

// Two rewrites at once each read the file the other may be replacing:
// each must see the other's change or wait for it, never drop it.
TEST_F(PrjRewriteSafety, ParallelSetsOfDifferentOptionsKeepBothChanges) {
  for (int round = 0; round < 30; ++round) {
    tree.WriteFile("GAME.PRJ", original);
    std::string byte = std::to_string(round % 5 + 1 == 2 ? 5 : round % 5 + 1);
    std::string choice = std::to_string(round % 2 + 1);
    pid_t a = StartExecutable(TREMVALE_PRJ_EXECUTABLE, {"set", file, "--option", "252=" + byte, "--no-backup"});
    pid_t b = StartExecutable(TREMVALE_PRJ_EXECUTABLE, {"set", file, "--option", "3005=" + choice, "--no-backup"});
    EXPECT_EQ(WaitExecutable(a), 0) << "round " << round;
    EXPECT_EQ(WaitExecutable(b), 0) << "round " << round;
    EXPECT_EQ(Value("252"), byte) << "round " << round;
    EXPECT_EQ(Value("3005"), choice) << "round " << round;
    EXPECT_EQ(tree.Listing(), "GAME.PRJ") << "round " << round;
  }
}

// A power cut after the rewrite said "written" must find the new file: it
// is flushed before it takes the name, and its folder after.
TEST_F(PrjRewriteSafety, TheRewriteIsFlushedBeforeItsRenameAndTheFolderAfter) {
  if (std::system("strace -V >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is not installed";
  std::string trace = tree.PathOf("trace");
  // A sanitizer's leak check cannot run under a tracer.
  ExecutableOptions untraced;
  untraced.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  ExecutableResult result = RunExecutable(
      "/usr/bin/strace", {"-f", "-o", trace, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2,openat",
                          TREMVALE_PRJ_EXECUTABLE, "set", file, "--option", "252=3", "--no-backup"},
      untraced);
  ASSERT_EQ(result.status, 0) << result.err;
  std::ifstream lines(trace);
  std::vector<std::string> calls;
  for (std::string line; std::getline(lines, line);) {
    for (const char* call : {"fsync(", "fdatasync(", "rename"})
      if (line.find(call) != std::string::npos)
        calls.push_back(call);
  }
  std::vector<std::string> expected = {"fsync(", "rename", "fsync("};
  EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace tremvale
