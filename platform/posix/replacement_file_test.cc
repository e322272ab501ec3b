#include "platform/posix/replacement_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/dos/dos_error.h"
#include "platform/posix/dos_system.h"
#include "platform/posix/signal_cleanup.h"
#include "testing/host_test_directory.h"
#include "testing/dos_system_calls.h"

namespace tremvale {
namespace {

class PosixReplacementFileTest : public testing::Test {
 protected:
  // The DosSystem takes the umask at its first replacement.
  PosixReplacementFileTest()
      : oldMask(umask(022)), system(DriveTable({{"TREMVALE_DRIVE_D", tree.Path()}}, tree.Path())) {
    tree.WriteFile("out/Main.c", "old contents");
  }
  ~PosixReplacementFileTest() override { umask(oldMask); }

  std::unique_ptr<ReplacementFile> Replace(std::string_view path) {
    int error = -1;
    std::unique_ptr<ReplacementFile> replacement = CreatedReplacement(system, path, error);
    EXPECT_EQ(error, DOS_OK);
    return replacement;
  }

  // Runs `body` in a child process and returns how the child ended.
  template <typename Body>
  int InChild(Body body) {
    pid_t child = fork();
    if (child == 0)
      _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  mode_t oldMask;
  HostTestDirectory tree;
  PosixDosSystem system;
};

TEST_F(PosixReplacementFileTest, CopiesAWholeFileAndTheRestOfAStreamAlreadyRead) {
  std::string bytes;
  for (int i = 0; i < 3 * 1024 * 1024 + 11; ++i)
    bytes += char(i * 31 % 251);
  tree.WriteFile("src/big.dat", bytes);
  struct Case {
    const char* what;
    size_t readFirst;  // bytes read through the stream before the copy
  } const cases[] = {{"untouched: the kernel copies", 0}, {"read already: the program copies the rest", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<BinaryStream> source = OpenedFile(system, "D:\\SRC\\BIG.DAT", "rb");
    ASSERT_TRUE(source);
    std::string head(c.readFirst, '\0');
    ASSERT_EQ(source->Read(head.data(), head.size()), c.readFirst);
    std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\BIG.DAT");
    ASSERT_TRUE(replacement);
    ASSERT_EQ(replacement->CopyFrom(*source), DOS_OK);
    ASSERT_EQ(replacement->Write("tail", 4), DOS_OK);  // appended behind the copy
    ASSERT_EQ(replacement->Commit(), DOS_OK);
    EXPECT_TRUE(tree.ReadFile("out/BIG.DAT") == bytes.substr(c.readFirst) + "tail");
  }
}

// While it is written the replacement has no name: nothing, not even
// SIGKILL, can leave it behind. It keeps the bits of the copy it replaces.
TEST_F(PosixReplacementFileTest, TheTargetChangesOnlyOnCommit) {
  ASSERT_EQ(chmod(tree.PathOf("out/Main.c").c_str(), 0640), 0);
  std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\MAIN.C");
  ASSERT_TRUE(replacement);
  ASSERT_EQ(replacement->Write("new ", 4), DOS_OK);
  ASSERT_EQ(replacement->Write("contents", 8), DOS_OK);
  EXPECT_EQ(tree.ReadFile("out/Main.c"), "old contents");
  EXPECT_EQ(tree.Listing("out"), "Main.c");
  EXPECT_EQ(replacement->Commit(), DOS_OK);
  EXPECT_EQ(tree.ReadFile("out/Main.c"), "new contents");
  EXPECT_EQ(tree.Listing("out"), "Main.c");
  struct stat status;
  ASSERT_EQ(stat(tree.PathOf("out/Main.c").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_NE(replacement->Commit(), DOS_OK);
}

// A new copy gets read-write less the umask, a replacement the bits of the
// copy it replaces (even those the umask would cut), and neither a bit
// that the source lacks: whether the copy could be made with its bits or
// they had to be changed or narrowed afterwards.
TEST(PosixReplacementFilePermissionsTest, ACopyHasItsBitsWhateverTheUmaskOrTheSource) {
  struct Case {
    const char* what;
    mode_t mask;
    mode_t target;  // 0: none yet
    mode_t source;
    mode_t copy;
  } const cases[] = {
      {"new, as the source", 022, 0, 0644, 0644},
      {"new, the source narrower", 022, 0, 0600, 0600},
      {"new, the source wider", 022, 0, 0755, 0644},
      {"new, a strict umask", 077, 0, 0644, 0600},
      {"new, a group umask", 002, 0, 0664, 0664},
      {"replaced, bits the umask cuts", 022, 0666, 0666, 0666},
      {"replaced, the source narrower", 022, 0640, 0604, 0600},
      {"replaced, bits wider than the umask", 077, 0644, 0644, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostTestDirectory tree;
    tree.WriteFile("src/A.C", "source");
    ASSERT_EQ(chmod(tree.PathOf("src/A.C").c_str(), c.source), 0);
    tree.MakeDirectory("out");
    if (c.target) {
      tree.WriteFile("out/A.C", "old");
      ASSERT_EQ(chmod(tree.PathOf("out/A.C").c_str(), c.target), 0);
    }
    mode_t oldMask = umask(c.mask);
    PosixDosSystem system(DriveTable({{"TREMVALE_DRIVE_D", tree.Path()}}, tree.Path()));
    std::unique_ptr<BinaryStream> source = OpenedFile(system, "D:\\SRC\\A.C", "rb");
    int error = -1;
    std::unique_ptr<ReplacementFile> replacement = CreatedReplacement(system, "D:\\OUT\\A.C", error);
    umask(oldMask);
    ASSERT_TRUE(source);
    ASSERT_TRUE(replacement);
    ASSERT_EQ(replacement->CopyFrom(*source), DOS_OK);
    ASSERT_EQ(replacement->Commit(), DOS_OK);
    EXPECT_EQ(tree.ReadFile("out/A.C"), "source");
    struct stat status;
    ASSERT_EQ(stat(tree.PathOf("out/A.C").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.copy);
  }
}

TEST_F(PosixReplacementFileTest, AKilledReplacementOfAnExistingTargetLeavesNothing) {
  int status = InChild([this] {
    std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\MAIN.C");
    if (replacement->Write("partial", 7) != DOS_OK)
      return 1;
    raise(SIGKILL);
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(tree.Listing("out"), "Main.c");
  EXPECT_EQ(tree.ReadFile("out/Main.c"), "old contents");
}

// A source rewritten while it is read gives bytes of neither version.
TEST_F(PosixReplacementFileTest, ASourceThatChangesWhileItIsCopiedIsReported) {
  tree.WriteFile("src/live.c", std::string(10000, 'a'));
  for (bool byKernel : {true, false}) {
    SCOPED_TRACE(byKernel ? "copied by the kernel" : "written by the program");
    std::unique_ptr<BinaryStream> source = OpenedFile(system, "D:\\SRC\\LIVE.C", "rb");
    ASSERT_TRUE(source);
    char first = 0;
    if (!byKernel) {
      ASSERT_EQ(source->Read(&first, 1), 1u);  // no longer whole: read by the program
    }
    EXPECT_FALSE(source->ChangedSinceOpen());
    tree.WriteFile("src/live.c", std::string(byKernel ? 12000 : 10000, 'b'));  // in place
    timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.PathOf("src/live.c").c_str(), times, 0), 0);
    EXPECT_TRUE(source->ChangedSinceOpen());
    std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\MAIN.C");
    ASSERT_TRUE(replacement);
    EXPECT_EQ(replacement->CopyFrom(*source), DOS_SOURCE_CHANGED);
  }
  EXPECT_EQ(tree.ReadFile("out/Main.c"), "old contents");
  EXPECT_EQ(tree.Listing("out"), "Main.c");
}

TEST_F(PosixReplacementFileTest, AReadOnlyTargetIsNotReplaced) {
  ASSERT_EQ(chmod(tree.PathOf("out/Main.c").c_str(), 0444), 0);
  int error = DOS_OK;
  EXPECT_FALSE(CreatedReplacement(system, "D:\\OUT\\MAIN.C", error));
  EXPECT_EQ(error, DOS_ACCESS_DENIED);
  EXPECT_EQ(tree.ReadFile("out/Main.c"), "old contents");
  EXPECT_EQ(tree.Listing("out"), "Main.c");
}

// The directory was listed without the target; someone then makes the
// target read-only, or with bits of its own: the listing is brought up to
// date before the replacement takes the target as missing.
TEST_F(PosixReplacementFileTest, ATargetThatSomeoneMadeAfterItsDirectoryWasListedIsStillChecked) {
  std::unique_ptr<ReplacementFile> first = Replace("D:\\OUT\\FIRST.C");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->Write("first", 5), DOS_OK);
  ASSERT_EQ(first->Commit(), DOS_OK);
  tree.WriteFile("out/LOCKED.C", "theirs");
  ASSERT_EQ(chmod(tree.PathOf("out/LOCKED.C").c_str(), 0444), 0);
  tree.WriteFile("out/SHARED.C", "theirs");
  ASSERT_EQ(chmod(tree.PathOf("out/SHARED.C").c_str(), 0660), 0);

  int error = DOS_OK;
  EXPECT_FALSE(CreatedReplacement(system, "D:\\OUT\\LOCKED.C", error));
  EXPECT_EQ(error, DOS_ACCESS_DENIED);
  EXPECT_EQ(tree.ReadFile("out/LOCKED.C"), "theirs");
  std::unique_ptr<ReplacementFile> shared = Replace("D:\\OUT\\SHARED.C");
  ASSERT_TRUE(shared);
  ASSERT_EQ(shared->Write("mine", 4), DOS_OK);
  ASSERT_EQ(shared->Commit(), DOS_OK);
  EXPECT_EQ(tree.ReadFile("out/SHARED.C"), "mine");
  struct stat status;
  ASSERT_EQ(stat(tree.PathOf("out/SHARED.C").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0660u);
}

TEST_F(PosixReplacementFileTest, AReplacementNotCommittedLeavesNothingBehind) {
  {
    std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\MAIN.C");
    ASSERT_TRUE(replacement);
    ASSERT_EQ(replacement->Write("partial", 7), DOS_OK);
  }
  EXPECT_EQ(tree.Listing("out"), "Main.c");
  EXPECT_EQ(tree.ReadFile("out/Main.c"), "old contents");
}

// A target that does not exist yet is written without a name and appears
// only once complete, under its own name and no other.
TEST_F(PosixReplacementFileTest, ANewTargetAppearsOnlyOnCommit) {
  std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\NEW.C");
  ASSERT_TRUE(replacement);
  ASSERT_EQ(replacement->Write("new", 3), DOS_OK);
  EXPECT_EQ(tree.Listing("out"), "Main.c");
  EXPECT_EQ(replacement->Commit(), DOS_OK);
  EXPECT_EQ(tree.Listing("out"), "Main.c NEW.C");
  EXPECT_EQ(tree.ReadFile("out/NEW.C"), "new");
  struct stat status;
  ASSERT_EQ(stat(tree.PathOf("out/NEW.C").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(PosixReplacementFileTest, ANewTargetThatSomeoneMakesMeanwhileIsReplacedWhole) {
  std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\NEW.C");
  ASSERT_TRUE(replacement);
  ASSERT_EQ(replacement->Write("mine", 4), DOS_OK);
  tree.WriteFile("out/NEW.C", "theirs, and longer");
  EXPECT_EQ(replacement->Commit(), DOS_OK);
  EXPECT_EQ(tree.ReadFile("out/NEW.C"), "mine");
  EXPECT_EQ(tree.Listing("out"), "Main.c NEW.C");
}

// Whichever way the copy takes its name (linked as a new target, renamed
// over an existing one, through /proc or not), the replacement names the
// file a search finds there afterwards, where it looked at the file (see
// the next test); a failed commit names none.
TEST_F(PosixReplacementFileTest, TheCommittedFileIsTheOneASearchFindsThen) {
  for (bool throughProc : {false, true}) {
    PosixReplacementFile::LinkThroughProcOnly(throughProc);
    for (std::string_view path : {"D:\\OUT\\MAIN.C", "D:\\OUT\\NEW.C"}) {
      SCOPED_TRACE(std::string(path) + (throughProc ? " through /proc" : ""));
      std::unique_ptr<ReplacementFile> replacement = Replace(path);
      ASSERT_TRUE(replacement);
      ASSERT_EQ(replacement->Write("new", 3), DOS_OK);
      EXPECT_FALSE(replacement->CommittedFile().Known());
      ASSERT_EQ(replacement->Commit(), DOS_OK);
      FindRecord record;
      ASSERT_EQ(system.FindFirstEntry(path, 0, record), DOS_OK);
      if (path.ends_with("MAIN.C")) {
        EXPECT_TRUE(replacement->CommittedFile().Known());
      }
      if (replacement->CommittedFile().Known()) {
        EXPECT_EQ(replacement->CommittedFile(), record.entry.identity);
      }
    }
    ASSERT_EQ(unlink(tree.PathOf("out/NEW.C").c_str()), 0);
  }
  PosixReplacementFile::LinkThroughProcOnly(false);
  // A directory put at the target's name while the copy is written.
  std::unique_ptr<ReplacementFile> failing = Replace("D:\\OUT\\DIR");
  ASSERT_TRUE(failing);
  tree.MakeDirectory("out/DIR/inside");
  EXPECT_EQ(failing->Commit(), DOS_ACCESS_DENIED);
  EXPECT_FALSE(failing->CommittedFile().Known());
}

// A new file made in a directory that has given a file the same bits is
// not looked at when it takes its name: it has those bits, and its file is
// left for a search to tell.
TEST_F(PosixReplacementFileTest, ANewFileWithBitsItsDirectoryGaveBeforeIsNotLookedAt) {
  std::vector<mode_t> bits;
  std::vector<bool> told;
  for (std::string_view name : {"NEW.C", "NEXT.C"}) {
    std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\" + std::string(name));
    ASSERT_TRUE(replacement);
    ASSERT_EQ(replacement->Write("new", 3), DOS_OK);
    ASSERT_EQ(replacement->Commit(), DOS_OK);
    struct stat made;
    ASSERT_EQ(stat(tree.PathOf("out/" + std::string(name)).c_str(), &made), 0);
    bits.push_back(made.st_mode & 07777);
    told.push_back(replacement->CommittedFile().Known());
  }
  EXPECT_TRUE(told[0]);
  EXPECT_FALSE(told[1]);
  EXPECT_EQ(bits[1], bits[0]);
}

// The time that a replacement tells its file is written no earlier than
// comes from a stamp of its directory taken before: the file, written
// after it, is dated no earlier, even when the directory's time of last
// write was set ahead.
TEST_F(PosixReplacementFileTest, ACopyIsDatedNoEarlierThanItsReplacementTold) {
  for (bool setAhead : {false, true}) {
    SCOPED_TRACE(setAhead ? "directory dated ahead" : "directory as changed");
    if (setAhead) {
      struct timespec times[2] = {{0, UTIME_OMIT}, {4102444800, 0}};  // 2100
      ASSERT_EQ(utimensat(AT_FDCWD, tree.PathOf("out").c_str(), times, 0), 0);
      system.UserMayHaveChangedFiles();
    }
    std::string name = setAhead ? "AHEAD.C" : "FIRST.C";
    FindRecord record;
    ASSERT_NE(system.FindFirstEntry("D:\\OUT\\" + name, 0, record), DOS_OK);
    std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\" + name);
    ASSERT_TRUE(replacement);
    std::optional<ModificationTime> told = replacement->WrittenNoEarlierThan();
    ASSERT_TRUE(told);
    ASSERT_EQ(replacement->Write("new", 3), DOS_OK);
    ASSERT_EQ(replacement->Commit(), DOS_OK);
    ASSERT_EQ(system.FindFirstEntry("D:\\OUT\\" + name, 0, record), DOS_OK);
    ASSERT_TRUE(record.entry.modified);
    EXPECT_LE(*told, *record.entry.modified);
  }
}

// A copy that keeps its source's time has it to the nanosecond once in
// place, whichever way it took its name and however its bytes came.
TEST_F(PosixReplacementFileTest, ATimeSetBeforeTheCommitIsTheCopysTime) {
  tree.WriteFile("src/main.c", "int main(void) { return 0; }\n");
  struct Case {
    const char* what;
    std::string_view target;
    bool throughProc;
    ModificationTime time;
  } const cases[] = {
      {"a new target, linked by descriptor", "D:\\OUT\\NEW.C", false, {789012345, 123456789}},
      {"a new target, linked through /proc", "D:\\OUT\\PROC.C", true, {789012345, 1}},
      {"an existing target, renamed over it", "D:\\OUT\\MAIN.C", false, {1700000000, 999999999}},
      {"a time before DOS stamps begin", "D:\\OUT\\OLD.C", false, {157766400, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PosixReplacementFile::LinkThroughProcOnly(c.throughProc);
    std::unique_ptr<BinaryStream> source = OpenedFile(system, "D:\\SRC\\MAIN.C", "rb");
    std::unique_ptr<ReplacementFile> replacement = Replace(c.target);
    ASSERT_TRUE(source && replacement);
    ASSERT_EQ(replacement->CopyFrom(*source), DOS_OK);
    ASSERT_EQ(replacement->SetModificationTime(c.time), DOS_OK);
    ASSERT_EQ(replacement->Commit(), DOS_OK);
    FindRecord record;
    ASSERT_EQ(system.FindFirstEntry(c.target, 0, record), DOS_OK);
    ASSERT_TRUE(record.entry.modified);
    EXPECT_EQ(*record.entry.modified, c.time);
  }
  PosixReplacementFile::LinkThroughProcOnly(false);
}

// A process that may link a file by its descriptor does so; any other
// names the unnamed file through /proc. Both ways give the same files.
TEST_F(PosixReplacementFileTest, BothWaysOfLinkingGiveTheSameFiles) {
  for (bool throughProc : {false, true}) {
    SCOPED_TRACE(throughProc ? "through /proc" : "by descriptor where allowed");
    PosixReplacementFile::LinkThroughProcOnly(throughProc);
    std::string name = throughProc ? "PROC" : "FD";
    std::unique_ptr<ReplacementFile> fresh = Replace("D:\\OUT\\" + name + ".C");
    std::unique_ptr<ReplacementFile> raced = Replace("D:\\OUT\\" + name + ".H");
    ASSERT_TRUE(fresh && raced);
    ASSERT_EQ(fresh->Write("fresh", 5), DOS_OK);
    ASSERT_EQ(raced->Write("mine", 4), DOS_OK);
    tree.WriteFile("out/" + name + ".H", "theirs, and longer");  // made meanwhile
    EXPECT_EQ(fresh->Commit(), DOS_OK);
    EXPECT_EQ(raced->Commit(), DOS_OK);
    EXPECT_EQ(tree.ReadFile("out/" + name + ".C"), "fresh");
    EXPECT_EQ(tree.ReadFile("out/" + name + ".H"), "mine");
  }
  PosixReplacementFile::LinkThroughProcOnly(false);
  EXPECT_EQ(tree.Listing("out"), "FD.C FD.H Main.c PROC.C PROC.H");
}

TEST_F(PosixReplacementFileTest, AKilledWriteOfANewTargetLeavesNothing) {
  int status = InChild([this] {
    std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\NEW.C");
    if (replacement->Write("partial", 7) != DOS_OK)
      return 1;
    raise(SIGKILL);
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(tree.Listing("out"), "Main.c");
}

TEST_F(PosixReplacementFileTest, ANewTargetIsSpeltInCapitalsAndIsFoundAtOnce) {
  std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\New.C");
  ASSERT_TRUE(replacement);
  ASSERT_EQ(replacement->Commit(), DOS_OK);
  EXPECT_EQ(tree.Listing("out"), "Main.c NEW.C");
  EXPECT_EQ(system.PathExists("D:\\OUT\\NEW.C"), DOS_OK);
}

TEST_F(PosixReplacementFileTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
  int error = DOS_OK;
  EXPECT_FALSE(CreatedReplacement(system, "D:\\MISSING\\MAIN.C", error));
  EXPECT_EQ(error, DOS_FILE_NOT_FOUND);
  EXPECT_FALSE(CreatedReplacement(system, "Q:\\MAIN.C", error));
  EXPECT_EQ(error, DOS_INVALID_DRIVE);

  // A directory at the target's name is refused before anything is written.
  tree.MakeDirectory("out/Dir/inside");
  EXPECT_FALSE(CreatedReplacement(system, "D:\\OUT\\DIR", error));
  EXPECT_EQ(error, DOS_ACCESS_DENIED);
  EXPECT_EQ(tree.Listing("out"), "Dir Main.c");
  EXPECT_EQ(tree.Listing("out/Dir"), "inside");
}

TEST_F(PosixReplacementFileTest, AWriteBeyondTheFileSizeLimitReportsFileTooLarge) {
  tree.WriteFile("src/big.dat", std::string(4096, 'x'));
  for (bool byKernel : {false, true}) {
    SCOPED_TRACE(byKernel ? "copied by the kernel" : "written by the program");
    int status = InChild([this, byKernel] {
      InstallSignalCleanup();  // ignores SIGXFSZ
      rlimit limit = {1000, 1000};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\MAIN.C");
      std::string block(4096, 'x');
      int error = byKernel ? replacement->CopyFrom(*OpenedFile(system, "D:\\SRC\\BIG.DAT", "rb"))
                           : replacement->Write(block.data(), block.size());
      return error != DOS_OK ? error : replacement->Commit();
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), DOS_FILE_TOO_LARGE);
    EXPECT_EQ(tree.Listing("out"), "Main.c");
    EXPECT_EQ(tree.ReadFile("out/Main.c"), "old contents");
  }
}

TEST_F(PosixReplacementFileTest, ATerminatingSignalRemovesTheTemporaryFile) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    int status = InChild([this, signalNumber] {
      InstallSignalCleanup();
      std::unique_ptr<ReplacementFile> replacement = Replace("D:\\OUT\\MAIN.C");
      if (replacement->Write("partial", 7) != DOS_OK)
        return 1;
      raise(signalNumber);
      return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << signalNumber;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(tree.Listing("out"), "Main.c") << signalNumber;
    EXPECT_EQ(tree.ReadFile("out/Main.c"), "old contents");
  }
}

TEST_F(PosixReplacementFileTest, EndingTheProcessWithoutDestroyingTheReplacementRemovesTheTemporaryFile) {
  int status = InChild([this] {
    InstallSignalCleanup();
    // exit() destroys no local object: the replacement is still live.
    std::unique_ptr<ReplacementFile> live = Replace("D:\\OUT\\MAIN.C");
    exit(3);
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(tree.Listing("out"), "Main.c");
}

}  // namespace
}  // namespace tremvale
