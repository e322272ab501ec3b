#include "platform/posix/dos_system.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/dos_error.h"
#include "testing/host_test_directory.h"
#include "testing/dos_system_calls.h"

namespace tremvale {
namespace {

// A host whose user types `keys` at its prompts; what it writes is thrown
// away.
class AnsweringHost {
 public:
  AnsweringHost(DriveTable drives, std::string_view keys) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    EXPECT_EQ(write(ends[1], keys.data(), keys.size()), ssize_t(keys.size()));
    close(ends[1]);
    input_ = ends[0];
    output_ = tmpfile();
    EXPECT_NE(output_, nullptr);
    system_.emplace(std::move(drives), input_, output_);
  }
  ~AnsweringHost() {
    system_.reset();
    if (output_)
      fclose(output_);
    close(input_);
  }
  PosixDosSystem& System() { return *system_; }

 private:
  int input_ = -1;
  FILE* output_ = nullptr;
  std::optional<PosixDosSystem> system_;
};

// A tree mapped as drive D: (and again as E:), the current directory at
// its root unless a test says otherwise.
class PosixDosSystemTest : public testing::Test {
 protected:
  PosixDosSystemTest() : system(Drives("")) {}

  DriveTable Drives(std::string_view currentDirectory) {
    return DriveTable({{"TREMVALE_DRIVE_D", tree.Path()}, {"TREMVALE_DRIVE_E", tree.Path()}},
                      tree.PathOf(currentDirectory));
  }

  void SetModified(std::string_view relative, time_t when) {
    timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.PathOf(relative).c_str(), times, 0), 0);
  }

  // The names a search finds, in order, or the error number.
  std::string Search(std::string_view pattern, uint8_t mask = 0) {
    FindRecord record;
    int error = system.FindFirstEntry(pattern, mask, record);
    if (error)
      return "error " + std::to_string(error);
    std::string names;
    do
      names += (names.empty() ? "" : " ") + record.entry.name;
    while (system.FindNextEntry(record) == DOS_OK);
    return names;
  }

  std::string ReadAll(std::string_view path) { return ReadAll(system, path); }
  static std::string ReadAll(PosixDosSystem& system, std::string_view path) {
    std::unique_ptr<BinaryStream> stream = OpenedFile(system, path, "rb");
    if (!stream)
      return "(cannot open)";
    std::string contents;
    char buffer[64];
    while (size_t count = stream->Read(buffer, sizeof buffer))
      contents.append(buffer, count);
    return contents;
  }

  HostTestDirectory tree;
  PosixDosSystem system;
};

TEST_F(PosixDosSystemTest, WildcardSearchesVisitShortNamesInByteOrderOfTheHostNames) {
  for (const char* name : {"zeta.c", "Beta.C", "beta.c", "alpha.c", "x.cpp", "noext", "longname1.c",
                           "two.dots.c", "c d.c", ".hidden.c", "Sub/inner.c"})
    tree.WriteFile(name, "");
  tree.MakeDirectory("Lib");
  ASSERT_EQ(symlink("alpha.c", tree.PathOf("link.c").c_str()), 0);
  ASSERT_EQ(symlink("missing.c", tree.PathOf("dead.c").c_str()), 0);
  struct Case {
    std::string_view pattern;
    uint8_t mask;
    std::string names;
  } cases[] = {
      {"D:\\*.C", 0, "BETA.C ALPHA.C LINK.C ZETA.C"},
      {"d:\\*.*", 0, "BETA.C ALPHA.C LINK.C NOEXT X.CPP ZETA.C"},
      {"D:\\*.*", ATTRIBUTE_DIRECTORY, "BETA.C LIB SUB ALPHA.C LINK.C NOEXT X.CPP ZETA.C"},
      {"D:\\?ETA.?", 0, "BETA.C ZETA.C"},
      {"D:\\*", 0, "NOEXT"},
      {"D:/sub/*.C", 0, "INNER.C"},
      {"D:\\*.H", 0, "error 2"},
      {"D:\\NODIR\\*.C", 0, "error 2"},
      {"Q:\\*.C", 0, "error 15"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Search(c.pattern, c.mask), c.names) << c.pattern;
}

TEST_F(PosixDosSystemTest, ASearchWithoutWildcardsFindsTheEntryThePathNames) {
  tree.WriteFile("Src/Main.c", "12345");
  tree.MakeDirectory("Src/Sub");
  SetModified("Src/Main.c", 803217600);  // 1995-06-15 12:00:00 UTC
  FindRecord record;
  ASSERT_EQ(system.FindFirstEntry("D:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.name, "MAIN.C");
  EXPECT_EQ(record.entry.size, 5u);
  EXPECT_EQ(record.entry.attributes & ATTRIBUTE_DIRECTORY, 0);
  EXPECT_EQ(system.FindNextEntry(record), DOS_FILE_NOT_FOUND);

  EXPECT_EQ(Search("D:\\SRC\\SUB"), "error 2");
  EXPECT_EQ(Search("D:\\SRC\\SUB", ATTRIBUTE_DIRECTORY), "SUB");
  EXPECT_EQ(Search("D:\\SRC\\MISSING.C"), "error 2");
  EXPECT_EQ(Search("D:\\"), "error 2");
}

// A path in the directory of one just searched, and nearly as full, is
// made full and resolved as it would be on its own: its last component
// may climb, stay, hold a slash or lead into a subdirectory.
TEST_F(PosixDosSystemTest, APathBesideOneJustSearchedIsFoundAsItWouldBeAlone) {
  tree.WriteFile("Src/Main.c", "1");
  tree.WriteFile("Src/Sub/Inner.c", "2");
  tree.WriteFile("Top.c", "3");
  std::string_view paths[] = {
      "D:\\SRC\\MAIN.C", "D:\\SRC\\SUB",   "D:\\SRC\\.",        "D:\\SRC\\..",      "D:\\SRC\\SUB/INNER.C",
      "D:\\SRC\\SUB\\INNER.C", "D:\\SRC\\SUB\\..", "D:\\SRC\\NONE.C", "D:\\SRC\\..\\TOP.C", "d:\\SRC\\MAIN.C",
      "D:\\TOP.C",      "D:\\SRC\\*.C",
  };
  for (std::string_view before : {"D:\\SRC\\MAIN.C", "D:\\SRC\\SUB\\INNER.C", "D:\\TOP.C"}) {
    for (std::string_view path : paths) {
      for (uint8_t mask : {uint8_t(0), uint8_t(ATTRIBUTE_DIRECTORY)}) {
        PosixDosSystem alone(Drives(""));
        FindRecord record;
        int expected = alone.FindFirstEntry(path, mask, record);
        std::string expectedName = record.entry.name;
        PosixDosSystem warmed(Drives(""));
        ASSERT_EQ(warmed.FindFirstEntry(before, 0, record), DOS_OK) << before;
        EXPECT_EQ(warmed.FindFirstEntry(path, mask, record), expected) << path << " after " << before;
        EXPECT_EQ(record.entry.name, expectedName) << path << " after " << before;
        EXPECT_EQ(warmed.PathExists(path), alone.PathExists(path)) << path << " after " << before;
      }
    }
  }
}

// The search for one file by a full path finds what the search by a
// pattern finds, whatever was searched for before it (nothing, a file
// beside it, the path itself, a file elsewhere), and leaves the same
// answer about links off the drive.
TEST_F(PosixDosSystemTest, ASearchForOneFileByItsFullPathFindsWhatAPatternSearchFinds) {
  tree.WriteFile("Src/Main.c", "12345");
  tree.WriteFile("Src/OTHER.C", "1");
  tree.WriteFile("Src/lower.c", "22");
  tree.WriteFile("Src/MIXED.C", "333");
  tree.WriteFile("Src/mixed.c", "4444");
  tree.WriteFile("elsewhere/AWAY.C", "away");
  tree.MakeDirectory("Src/Sub");
  ASSERT_EQ(symlink("Main.c", tree.PathOf("Src/LINK.C").c_str()), 0);
  ASSERT_EQ(symlink("Sub", tree.PathOf("Src/DIRLINK").c_str()), 0);
  ASSERT_EQ(symlink("NONE.C", tree.PathOf("Src/DEAD.C").c_str()), 0);
  ASSERT_EQ(symlink(tree.PathOf("elsewhere/AWAY.C").c_str(), tree.PathOf("Src/OUTSIDE.C").c_str()), 0);
  std::string_view paths[] = {
      "D:\\SRC\\MAIN.C", "D:\\SRC\\LOWER.C",   "D:\\SRC\\MIXED.C", "D:\\SRC\\SUB",     "D:\\SRC\\LINK.C",
      "D:\\SRC\\DIRLINK", "D:\\SRC\\DEAD.C",   "D:\\SRC\\NONE.C",  "D:\\NODIR\\MAIN.C", "d:\\SRC\\MAIN.C",
      "Q:\\SRC\\MAIN.C",  "D:\\SRC\\OUTSIDE.C",
  };
  std::string_view befores[] = {"", "D:\\SRC\\OTHER.C", "", "E:\\SRC\\OTHER.C"};
  for (std::string_view path : paths) {
    PosixDosSystem alone(Drives(""));
    FindRecord expected;
    int expectedError = alone.FindFirstEntry(path, 0, expected);
    bool expectedLeaves = alone.LeavesItsDrive(path);
    for (size_t b = 0; b < std::size(befores); ++b) {
      std::string_view before = b == 2 ? path : befores[b];
      PosixDosSystem warmed(Drives(""));
      FindEntry entry;
      if (!before.empty())
        (void)warmed.FindFile(before, before.rfind('\\') + 1, entry);
      entry = FindEntry();
      int error = warmed.FindFile(path, path.rfind('\\') + 1, entry);
      ASSERT_EQ(error, expectedError) << path << " after " << before;
      if (error == DOS_OK) {
        EXPECT_EQ(entry.name, expected.entry.name) << path;
        EXPECT_EQ(entry.size, expected.entry.size) << path;
        EXPECT_EQ(entry.attributes, expected.entry.attributes) << path;
        EXPECT_EQ(entry.identity, expected.entry.identity) << path;
        EXPECT_EQ(entry.modified, expected.entry.modified) << path;
        EXPECT_EQ(entry.date, expected.entry.date) << path;
        EXPECT_EQ(entry.time, expected.entry.time) << path;
      }
      EXPECT_EQ(warmed.LeavesItsDrive(path), expectedLeaves) << path << " after " << before;
    }
  }
}

TEST_F(PosixDosSystemTest, DatesComeFromTheModificationTimeAndNeverPrecede1980) {
  const char* zone = getenv("TZ");
  std::string oldZone = zone ? zone : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  tree.WriteFile("new.c", "");
  tree.WriteFile("old.c", "");
  SetModified("new.c", 951831959);  // 2000-02-29 13:45:59
  SetModified("old.c", 86400);      // 1970-01-02
  FindRecord record;
  ASSERT_EQ(system.FindFirstEntry("D:\\*.C", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.name, "NEW.C");
  EXPECT_EQ(record.entry.date, PackDosDate(2000, 2, 29));
  EXPECT_EQ(record.entry.time, PackDosTime(13, 45, 58));
  ASSERT_EQ(system.FindNextEntry(record), DOS_OK);
  EXPECT_EQ(record.entry.name, "OLD.C");
  EXPECT_EQ(record.entry.date, PackDosDate(1980, 1, 1));
  EXPECT_EQ(record.entry.time, PackDosTime(0, 0, 0));
  if (zone)
    setenv("TZ", oldZone.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(PosixDosSystemTest, OfNamesDifferingOnlyInCaseTheFirstInByteOrderIsFoundAndOpened) {
  tree.WriteFile("Data.txt", "first");
  tree.WriteFile("data.txt", "second one");
  FindRecord record;
  ASSERT_EQ(system.FindFirstEntry("D:\\data.TXT", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.size, 5u);
  EXPECT_EQ(ReadAll("D:\\data.TXT"), "first");
  EXPECT_EQ(ReadAll("d:\\DATA.TXT"), "first");
  EXPECT_EQ(Search("D:\\DATA.*"), "DATA.TXT");
}

TEST_F(PosixDosSystemTest, RelativePathsStartAtTheCurrentDirectory) {
  tree.WriteFile("Src/main.c", "source");
  PosixDosSystem inSource(Drives("Src"));
  EXPECT_EQ(inSource.CurrentDrive(), 3);
  EXPECT_EQ(*inSource.Directories().directory[3], "\\SRC");
  EXPECT_EQ(inSource.Directories().directory[4], "\\");
  FindRecord record;
  EXPECT_EQ(inSource.FindFirstEntry("MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(inSource.PathExists("..\\SRC\\Main.C"), DOS_OK);
  EXPECT_EQ(inSource.PathExists("E:MAIN.C"), DOS_FILE_NOT_FOUND);  // E:'s current directory is its root
}

TEST_F(PosixDosSystemTest, MakeDirectoryTellsAnExistingNameFromAMissingParent) {
  tree.MakeDirectory("Out");
  tree.WriteFile("file.txt", "");
  struct Case {
    std::string_view path;
    int error;
  } cases[] = {
      {"D:\\OUT", DOS_ACCESS_DENIED},
      {"D:\\out", DOS_ACCESS_DENIED},
      {"D:\\FILE.TXT", DOS_ACCESS_DENIED},
      {"D:\\", DOS_ACCESS_DENIED},
      {"D:\\MISSING\\NEW", DOS_FILE_NOT_FOUND},
      {"D:\\FILE.TXT\\NEW", DOS_FILE_NOT_FOUND},
      {"Q:\\NEW", DOS_INVALID_DRIVE},
      {"D:\\OUT\\NewDir", DOS_OK},
      {"D:\\OUT\\NEWDIR", DOS_ACCESS_DENIED},
      {"D:\\OUT\\NEWDIR\\Deeper", DOS_OK},
  };
  for (const Case& c : cases)
    EXPECT_EQ(system.MakeDirectory(c.path), c.error) << c.path;
  // What is made is spelt in capitals, as on DOS; the existing "Out" is used.
  EXPECT_EQ(tree.Listing("Out"), "NEWDIR");
  EXPECT_EQ(tree.Listing("Out/NEWDIR"), "DEEPER");
}

// Root may write into any directory: as root the test drops to an
// ordinary user in a child process.
TEST_F(PosixDosSystemTest, MakeDirectoryInADeniedDirectoryIsNeitherMissingNorExisting) {
  tree.MakeDirectory("locked");
  ASSERT_EQ(chmod(tree.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(tree.PathOf("locked").c_str(), 0555), 0);
  if (geteuid() != 0) {
    EXPECT_EQ(system.MakeDirectory("D:\\LOCKED\\NEW"), DOS_CANNOT_MAKE);
    return;
  }
  constexpr uid_t kNobody = 65534;
  pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
      _exit(255);
    _exit(system.MakeDirectory("D:\\LOCKED\\NEW"));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 255)
    GTEST_SKIP() << "running as root and cannot change to an ordinary user";
  EXPECT_EQ(WEXITSTATUS(status), DOS_CANNOT_MAKE);
}

TEST_F(PosixDosSystemTest, PathExistsAndFileIdentityFollowTheResolution) {
  tree.WriteFile("Src/Main.c", "");
  tree.WriteFile("Src/other.c", "");
  ASSERT_EQ(link(tree.PathOf("Src/Main.c").c_str(), tree.PathOf("alias.c").c_str()), 0);
  EXPECT_EQ(system.PathExists("D:\\SRC\\MAIN.C"), DOS_OK);
  EXPECT_EQ(system.PathExists("D:\\src"), DOS_OK);
  EXPECT_EQ(system.PathExists("D:\\SRC\\GONE.C"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(system.PathExists("Q:\\SRC"), DOS_FILE_NOT_FOUND);
  auto identity = [&](std::string_view path) {
    FindRecord record;
    return system.FindFirstEntry(path, 0, record) == DOS_OK ? record.entry.identity : FileIdentity{};
  };
  FileIdentity main = identity("D:\\SRC\\MAIN.C");
  EXPECT_TRUE(main.Known());
  EXPECT_EQ(identity("d:\\src\\main.c"), main);
  EXPECT_EQ(identity("E:\\SRC\\MAIN.C"), main);
  EXPECT_EQ(identity("D:\\ALIAS.C"), main);
  EXPECT_NE(identity("D:\\SRC\\OTHER.C"), main);
}

// A system told to keep the spelling of what it makes (a tree that a tool
// spells itself) makes directories and copies as their paths spell them;
// an entry that exists keeps its own spelling all the same.
TEST_F(PosixDosSystemTest, ASystemThatKeepsTheSpellingMakesNamesAsTheirPathsSpellThem) {
  tree.MakeDirectory("Out");
  system.KeepSpellingOfNewNames();
  EXPECT_EQ(system.MakeDirectory("D:\\OUT\\Src"), DOS_OK);
  int error = -1;
  std::unique_ptr<ReplacementFile> copy = CreatedReplacement(system, "D:\\out\\src\\LVup.h", error);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->Commit(), DOS_OK);
  EXPECT_EQ(tree.Listing(), "Out");
  EXPECT_EQ(tree.Listing("Out"), "Src");
  EXPECT_EQ(tree.Listing("Out/Src"), "LVup.h");
}

TEST_F(PosixDosSystemTest, CreatedFilesAreSpeltInCapitalsWhereNothingMatched) {
  tree.MakeDirectory("out");
  tree.WriteFile("out/Old.C", "old");
  mode_t oldMask = umask(022);
  std::unique_ptr<BinaryStream> created = OpenedFile(system, "D:\\OUT\\NewFile.C", "wb");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Write("new", 3), 3u);
  EXPECT_EQ(created->Close(), 0);
  std::unique_ptr<BinaryStream> rewritten = OpenedFile(system, "D:\\OUT\\OLD.C", "wb");
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->Close(), 0);
  umask(oldMask);

  EXPECT_EQ(tree.Listing("out"), "NEWFILE.C Old.C");
  EXPECT_EQ(tree.ReadFile("out/NEWFILE.C"), "new");
  EXPECT_EQ(tree.ReadFile("out/Old.C"), "");
  struct stat status;
  ASSERT_EQ(stat(tree.PathOf("out/NEWFILE.C").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_EQ(Search("D:\\OUT\\*.*"), "NEWFILE.C OLD.C");
}

TEST_F(PosixDosSystemTest, OnlyFilesOpen) {
  tree.MakeDirectory("dir");
  EXPECT_FALSE(OpenedFile(system, "D:\\DIR", "rb"));
  EXPECT_FALSE(OpenedFile(system, "D:\\", "rb"));
  EXPECT_FALSE(OpenedFile(system, "D:\\MISSING.C", "rb"));
  EXPECT_FALSE(OpenedFile(system, "D:\\MISSING\\NEW.C", "wb"));
  EXPECT_FALSE(OpenedFile(system, "Q:\\X.C", "rb"));
}

TEST_F(PosixDosSystemTest, OpenFileSaysWhyAFileDoesNotOpen) {
  tree.MakeDirectory("dir");
  tree.WriteFile("RO.C", "x");
  chmod(tree.PathOf("RO.C").c_str(), 0444);
  mkfifo(tree.PathOf("PIPE").c_str(), 0600);
  struct Case {
    const char* path;
    const char* mode;
    int error;
  } cases[] = {
      {"D:\\DIR", "rb", DOS_ACCESS_DENIED},
      {"D:\\DIR", "r+b", DOS_ACCESS_DENIED},
      {"D:\\", "rb", DOS_ACCESS_DENIED},
      {"D:\\PIPE", "rb", DOS_ACCESS_DENIED},
      {"D:\\MISSING.C", "rb", DOS_FILE_NOT_FOUND},
      {"D:\\MISSING\\NEW.C", "wb", DOS_FILE_NOT_FOUND},
      {"Q:\\X.C", "rb", DOS_FILE_NOT_FOUND},
      {"D:\\RO.C", "rb", DOS_OK},
  };
  for (const Case& c : cases) {
    std::unique_ptr<BinaryStream> stream;
    EXPECT_EQ(system.OpenFile(c.path, c.mode, stream), c.error) << c.path << " " << c.mode;
    EXPECT_EQ(stream != nullptr, c.error == DOS_OK) << c.path << " " << c.mode;
  }
  // Root may write any file: only where permissions hold is the refusal seen.
  std::unique_ptr<BinaryStream> stream;
  if (geteuid() != 0) {
    EXPECT_EQ(system.OpenFile("D:\\RO.C", "r+b", stream), DOS_ACCESS_DENIED);
  }
}

TEST_F(PosixDosSystemTest, SearchesSeeFilesThatOthersAddOrRemoveMeanwhile) {
  tree.WriteFile("a.c", "");
  EXPECT_EQ(Search("D:\\*.C"), "A.C");
  tree.WriteFile("b.c", "");
  EXPECT_EQ(Search("D:\\*.C"), "A.C B.C");
  ASSERT_EQ(unlink(tree.PathOf("a.c").c_str()), 0);
  EXPECT_EQ(Search("D:\\*.C"), "B.C");
  EXPECT_EQ(system.PathExists("D:\\A.C"), DOS_FILE_NOT_FOUND);
  tree.WriteFile("a.c", "restored");
  EXPECT_EQ(ReadAll("D:\\A.C"), "restored");
}

// Names found in kept listings are taken as they stand; once the program
// has waited for a key, the listings follow every change made meanwhile.
TEST_F(PosixDosSystemTest, WhatTheUserChangesWhileTheProgramWaitsForAKeyIsSeen) {
  AnsweringHost answering(Drives(""), "r");
  PosixDosSystem& waiting = answering.System();
  tree.WriteFile("main.c", "old");
  FindRecord record;
  ASSERT_EQ(waiting.FindFirstEntry("D:\\MAIN.C", 0, record), DOS_OK);

  // At the prompt the user puts the file back under another spelling.
  ASSERT_EQ(unlink(tree.PathOf("main.c").c_str()), 0);
  tree.WriteFile("MAIN.C", "restored");
  EXPECT_EQ(waiting.ReadKeyEcho(), 'r');
  waiting.UserMayHaveChangedFiles();
  EXPECT_EQ(waiting.FindFirstEntry("D:\\MAIN.C", 0, record), DOS_OK);
  std::unique_ptr<BinaryStream> stream = OpenedFile(waiting, "D:\\MAIN.C", "rb");
  ASSERT_TRUE(stream);
  char buffer[16];
  EXPECT_EQ(std::string(buffer, stream->Read(buffer, sizeof buffer)), "restored");
}

// Entries are looked up relative to directories kept open; a directory
// that the user replaces at a prompt is the new one once the wait is over.
TEST_F(PosixDosSystemTest, ADirectoryReplacedWhileTheProgramWaitsForAKeyIsTheNewOne) {
  AnsweringHost answering(Drives(""), "rr");
  PosixDosSystem& waiting = answering.System();
  tree.WriteFile("Src/main.c", "old");
  tree.WriteFile("Src/gone.c", "gone");
  FindRecord record;
  ASSERT_EQ(waiting.FindFirstEntry("D:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(waiting.PathExists("D:\\SRC\\GONE.C"), DOS_OK);

  ASSERT_EQ(rename(tree.PathOf("Src").c_str(), tree.PathOf("Before").c_str()), 0);
  tree.WriteFile("Src/main.c", "new!");
  EXPECT_EQ(waiting.ReadKeyEcho(), 'r');
  waiting.UserMayHaveChangedFiles();
  ASSERT_EQ(waiting.FindFirstEntry("D:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.size, 4u);
  EXPECT_EQ(waiting.PathExists("D:\\SRC\\GONE.C"), DOS_FILE_NOT_FOUND);
  std::unique_ptr<BinaryStream> stream = OpenedFile(waiting, "D:\\SRC\\MAIN.C", "rb");
  ASSERT_TRUE(stream);
  char buffer[16];
  EXPECT_EQ(std::string(buffer, stream->Read(buffer, sizeof buffer)), "new!");

  // The same once more, after a wait that only checked whether a key was
  // there.
  ASSERT_EQ(rename(tree.PathOf("Src").c_str(), tree.PathOf("Between").c_str()), 0);
  tree.WriteFile("Src/main.c", "newest");
  EXPECT_TRUE(waiting.KeyAvailable());
  waiting.UserMayHaveChangedFiles();
  ASSERT_EQ(waiting.FindFirstEntry("D:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.size, 6u);
}

// A source folder replaced in the middle of a run, with no wait for the
// user: what is read comes from the folder that the path names now, never
// from the one kept open since the first file was looked at.
TEST_F(PosixDosSystemTest, AFileIsReadFromTheDirectoryItsPathLeadsToNowWhenTheDirectoryWasReplaced) {
  using Change = void (*)(const HostTestDirectory& tree);
  struct Case {
    const char* what;
    Change change;
  };
  const Case cases[] = {
      {"renamed away, another made in its place",
       [](const HostTestDirectory& tree) {
         ASSERT_EQ(rename(tree.PathOf("SRC").c_str(), tree.PathOf("OLD").c_str()), 0);
       }},
      {"emptied, removed and made again",
       [](const HostTestDirectory& tree) {
         for (const char* name : {"SRC/A.C", "SRC/B.C"})
           unlink(tree.PathOf(name).c_str());
         ASSERT_EQ(rmdir(tree.PathOf("SRC").c_str()), 0);
       }},
      {"replaced by a link to another folder",
       [](const HostTestDirectory& tree) {
         ASSERT_EQ(rename(tree.PathOf("SRC").c_str(), tree.PathOf("OLD").c_str()), 0);
         tree.WriteFile("NEW/B.C", "");
         ASSERT_EQ(symlink(tree.PathOf("NEW").c_str(), tree.PathOf("SRC").c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostTestDirectory root;
    root.WriteFile("SRC/A.C", "a");
    root.WriteFile("SRC/B.C", "old b");
    PosixDosSystem reading(DriveTable({{"TREMVALE_DRIVE_C", root.Path()}}, root.Path()));
    EXPECT_EQ(ReadAll(reading, "C:\\SRC\\A.C"), "a");
    FindRecord record;
    ASSERT_EQ(reading.FindFirstEntry("C:\\SRC\\B.C", 0, record), DOS_OK);
    c.change(root);
    root.WriteFile("SRC/B.C", "new b");
    EXPECT_EQ(ReadAll(reading, "C:\\SRC\\B.C"), "new b");
  }
}

// A file is opened on the word of the search just made of it, and its
// copy holds it to that word: whatever someone does to the source between
// the search and the copy, the copy is of the file as it is at the end, or
// no copy. A file that took the source's place is copied as it is; what
// is no regular file any more is never read (a FIFO would never end) and
// the copy is refused as of a source that changed.
TEST_F(PosixDosSystemTest, ACopyIsOfTheSourceAsItIsWhateverWasDoneToItSinceItsSearch) {
  using Change = void (*)(const HostTestDirectory& tree);
  struct Case {
    const char* what;
    Change change;
    int error;              // of the copy
    const char* contents;   // of the copy, when it is made
  };
  const Case cases[] = {
      {"left alone", [](const HostTestDirectory&) {}, DOS_OK, "source"},
      {"written again, longer", [](const HostTestDirectory& tree) { tree.WriteFile("SRC/B.C", "written again"); },
       DOS_OK, "written again"},
      {"replaced by another file",
       [](const HostTestDirectory& tree) {
         tree.WriteFile("OTHER.C", "other");
         ASSERT_EQ(rename(tree.PathOf("OTHER.C").c_str(), tree.PathOf("SRC/B.C").c_str()), 0);
       },
       DOS_OK, "other"},
      {"replaced by a FIFO",
       [](const HostTestDirectory& tree) {
         ASSERT_EQ(unlink(tree.PathOf("SRC/B.C").c_str()), 0);
         ASSERT_EQ(mkfifo(tree.PathOf("SRC/B.C").c_str(), 0600), 0);
       },
       DOS_SOURCE_CHANGED, nullptr},
      {"replaced by a directory",
       [](const HostTestDirectory& tree) {
         ASSERT_EQ(unlink(tree.PathOf("SRC/B.C").c_str()), 0);
         tree.MakeDirectory("SRC/B.C");
       },
       DOS_SOURCE_CHANGED, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostTestDirectory root;
    root.WriteFile("SRC/B.C", "source");
    root.MakeDirectory("OUT");
    PosixDosSystem copying(DriveTable({{"TREMVALE_DRIVE_C", root.Path()}}, root.Path()));
    FindRecord record;
    ASSERT_EQ(copying.FindFirstEntry("C:\\SRC\\B.C", 0, record), DOS_OK);
    c.change(root);
    std::unique_ptr<BinaryStream> source = OpenedFile(copying, "C:\\SRC\\B.C", "rb");
    ASSERT_TRUE(source);
    std::unique_ptr<ReplacementFile> copy;
    ASSERT_EQ(copying.CreateReplacement("C:\\OUT\\B.C", copy), DOS_OK);
    int error = copy->CopyFrom(*source);
    EXPECT_EQ(error, c.error);
    if (error == DOS_OK) {
      ASSERT_EQ(copy->Commit(), DOS_OK);
      EXPECT_EQ(root.ReadFile("OUT/B.C"), c.contents);
    }
    copy.reset();
    EXPECT_EQ(root.Listing("OUT"), c.contents ? "B.C" : "");
  }
}

// Entries spelt in capitals are found without a listing; what was found
// so is forgotten at a wait all the same.
TEST_F(PosixDosSystemTest, ADirectoryFoundWithoutAListingAndRespeltAtAPromptIsFoundUnderItsNewName) {
  AnsweringHost answering(Drives(""), "r");
  PosixDosSystem& waiting = answering.System();
  tree.WriteFile("SRC/MAIN.C", "old");
  FindRecord record;
  ASSERT_EQ(waiting.FindFirstEntry("D:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(ReadAll("D:\\SRC\\MAIN.C"), "old");

  ASSERT_EQ(rename(tree.PathOf("SRC").c_str(), tree.PathOf("OLD").c_str()), 0);
  tree.WriteFile("src/main.c", "newer");
  EXPECT_EQ(waiting.ReadKeyEcho(), 'r');
  waiting.UserMayHaveChangedFiles();
  ASSERT_EQ(waiting.FindFirstEntry("D:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.size, 5u);
  EXPECT_EQ(waiting.PathExists("D:\\SRC\\MAIN.C"), DOS_OK);
}

TEST_F(PosixDosSystemTest, ADirectoryThatOthersRemovedIsMadeAgain) {
  EXPECT_EQ(system.MakeDirectory("D:\\OUT"), DOS_OK);
  EXPECT_EQ(system.MakeDirectory("D:\\OUT"), DOS_ACCESS_DENIED);
  ASSERT_EQ(rmdir(tree.PathOf("OUT").c_str()), 0);
  EXPECT_EQ(system.MakeDirectory("D:\\OUT"), DOS_OK);
  struct stat status;
  EXPECT_EQ(stat(tree.PathOf("OUT").c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
}

// Whether an entry leads off its drive does not depend on what the host
// remembers of earlier searches: the answer is the same asked alone, right
// after a search of the entry, after a search of another entry between,
// and after the entry was pushed out of what is remembered.
TEST_F(PosixDosSystemTest, WhetherAnEntryLeavesItsDriveIsTheSameWhateverWasSearchedBefore) {
  tree.WriteFile("d/REAL.C", "real");
  tree.WriteFile("d/OTHER.C", "other");
  tree.WriteFile("d/THIRD.C", "third");
  tree.WriteFile("elsewhere/AWAY.C", "away");
  ASSERT_EQ(symlink("REAL.C", tree.PathOf("d/INSIDE.C").c_str()), 0);
  ASSERT_EQ(symlink(tree.PathOf("elsewhere/AWAY.C").c_str(), tree.PathOf("d/OUTSIDE.C").c_str()), 0);
  ASSERT_EQ(symlink(tree.PathOf("elsewhere/NONE.C").c_str(), tree.PathOf("d/DANGLING.C").c_str()), 0);
  ASSERT_EQ(symlink(tree.PathOf("elsewhere").c_str(), tree.PathOf("d/AWAY").c_str()), 0);
  struct Case {
    std::string_view path;
    bool found;
    bool leaves;
  } cases[] = {
      {"D:\\REAL.C", true, false},     {"D:\\INSIDE.C", true, false},  {"D:\\OUTSIDE.C", true, true},
      {"D:\\DANGLING.C", false, false}, {"D:\\AWAY\\AWAY.C", true, true}, {"D:\\MISSING.C", false, false},
  };
  enum Before { NOTHING, THE_ENTRY, THE_ENTRY_THEN_ANOTHER, THE_ENTRY_THEN_TWO_OTHERS };
  for (const Case& c : cases) {
    for (Before before : {NOTHING, THE_ENTRY, THE_ENTRY_THEN_ANOTHER, THE_ENTRY_THEN_TWO_OTHERS}) {
      PosixDosSystem fresh(DriveTable({{"TREMVALE_DRIVE_D", tree.PathOf("d")}}, tree.PathOf("d")));
      FindRecord record;
      if (before != NOTHING) {
        EXPECT_EQ(fresh.FindFirstEntry(c.path, 0, record) == DOS_OK, c.found) << c.path;
      }
      if (before == THE_ENTRY_THEN_ANOTHER || before == THE_ENTRY_THEN_TWO_OTHERS) {
        EXPECT_EQ(fresh.FindFirstEntry("D:\\OTHER.C", 0, record), DOS_OK);
      }
      if (before == THE_ENTRY_THEN_TWO_OTHERS) {
        EXPECT_EQ(fresh.FindFirstEntry("D:\\THIRD.C", 0, record), DOS_OK);
      }
      EXPECT_EQ(fresh.LeavesItsDrive(c.path), c.leaves) << c.path << " after " << before;
    }
    // Whether it exists, its link followed, asked first and asked again.
    PosixDosSystem fresh(DriveTable({{"TREMVALE_DRIVE_D", tree.PathOf("d")}}, tree.PathOf("d")));
    EXPECT_EQ(fresh.PathExists(c.path) == DOS_OK, c.found) << c.path;
    EXPECT_EQ(fresh.PathExists(c.path) == DOS_OK, c.found) << c.path << " again";
  }
}

// A replacement that may be written while the program goes on must leave
// no trace until its commit: it is made only where nothing is under the
// target's name, and then shows in its directory only once committed.
TEST_F(PosixDosSystemTest, AnUnnamedReplacementIsMadeOnlyForAFreeNameAndShowsOnlyWhenCommitted) {
  tree.MakeDirectory("OUT");
  tree.WriteFile("OUT/TAKEN.C", "earlier");
  ASSERT_EQ(symlink("GONE.C", tree.PathOf("OUT/LINK.C").c_str()), 0);
  for (const char* taken : {"D:\\OUT\\TAKEN.C", "D:\\OUT\\LINK.C"}) {
    std::unique_ptr<ReplacementFile> file;
    EXPECT_NE(system.CreateUnnamedReplacement(taken, file), DOS_OK) << taken;
    EXPECT_EQ(file, nullptr) << taken;
  }
  EXPECT_EQ(tree.Listing("OUT"), "LINK.C TAKEN.C");

  std::unique_ptr<ReplacementFile> file;
  ASSERT_EQ(system.CreateUnnamedReplacement("D:\\OUT\\NEW.C", file), DOS_OK);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Write("new", 3), DOS_OK);
  EXPECT_EQ(tree.Listing("OUT"), "LINK.C TAKEN.C");
  ASSERT_EQ(file->Commit(), DOS_OK);
  EXPECT_EQ(tree.Listing("OUT"), "LINK.C NEW.C TAKEN.C");
  EXPECT_EQ(tree.ReadFile("OUT/NEW.C"), "new");
}

// The file of an unnamed replacement is made where it is first used, by
// the thread that writes it: a folder gone by then fails its making, which
// leaves nothing, and the replacement can only be dropped.
TEST_F(PosixDosSystemTest, AnUnnamedReplacementsFileIsMadeWhereItIsFirstUsed) {
  tree.MakeDirectory("OUT");
  std::unique_ptr<ReplacementFile> file;
  ASSERT_EQ(system.CreateUnnamedReplacement("D:\\OUT\\NEW.C", file), DOS_OK);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(rmdir(tree.PathOf("OUT").c_str()), 0);
  EXPECT_NE(file->Make(), DOS_OK);
  EXPECT_NE(file->Write("new", 3), DOS_OK);
  EXPECT_NE(file->Commit(), DOS_OK);
}

// The thread that moves a run's bytes takes none of the process's
// signals: they reach the thread that holds them while it makes and
// registers a temporary name.
TEST_F(PosixDosSystemTest, TheCopyThreadHoldsEverySignal) {
  sigset_t seen;
  sigemptyset(&seen);
  std::optional<std::thread> thread =
      system.StartCopyThread([&seen] { pthread_sigmask(SIG_BLOCK, nullptr, &seen); });
  ASSERT_TRUE(thread);
  thread->join();
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGUSR1})
    EXPECT_EQ(sigismember(&seen, signalNumber), 1) << signalNumber;
  sigset_t here;
  pthread_sigmask(SIG_BLOCK, nullptr, &here);
  EXPECT_EQ(sigismember(&here, SIGINT), 0) << "the starting thread's own mask is as it was";
}

// A copy written through CreateReplacement, as the copier writes one.
int Copy(DosSystem& system, std::string_view path, std::string_view text) {
  std::unique_ptr<ReplacementFile> file;
  if (int error = system.CreateReplacement(path, file))
    return error;
  if (int error = file->Write(text.data(), text.size()))
    return error;
  return file->Commit();
}

// Copies into one directory share its checked descriptor, but only while
// its path leads to it: whatever someone else does to the directory
// between two copies, without any wait for the user, the next copy goes
// where the path leads now, and never through a link off the drive;
// whether it makes a new target or replaces one that its directory's
// listing already holds.
TEST_F(PosixDosSystemTest, ACopyGoesWhereItsDirectoryPathLeadsNowWhateverOthersDidToIt) {
  using Change = void (*)(const HostTestDirectory& tree, const HostTestDirectory& outside);
  struct Case {
    const char* what;
    Change change;
    int error;  // of the second copy
  };
  const Case cases[] = {
      {"removed and made again",
       [](const HostTestDirectory& tree, const HostTestDirectory&) {
         for (const char* name : {"OUT/SRC/A.C", "OUT/SRC/B.C"})
           unlink(tree.PathOf(name).c_str());
         ASSERT_EQ(rmdir(tree.PathOf("OUT/SRC").c_str()), 0);
         tree.MakeDirectory("OUT/SRC");
       },
       DOS_OK},
      {"renamed, another made in its place",
       [](const HostTestDirectory& tree, const HostTestDirectory&) {
         ASSERT_EQ(rename(tree.PathOf("OUT/SRC").c_str(), tree.PathOf("OUT/OLD").c_str()), 0);
         tree.MakeDirectory("OUT/SRC");
       },
       DOS_OK},
      {"replaced by a link off the drive",
       [](const HostTestDirectory& tree, const HostTestDirectory& outside) {
         ASSERT_EQ(rename(tree.PathOf("OUT/SRC").c_str(), tree.PathOf("OUT/OLD").c_str()), 0);
         ASSERT_EQ(symlink(outside.Path().c_str(), tree.PathOf("OUT/SRC").c_str()), 0);
       },
       DOS_LINK_LEAVES_DRIVE},
      {"moved off the drive, a link to it left in its place",
       [](const HostTestDirectory& tree, const HostTestDirectory& outside) {
         ASSERT_EQ(rename(tree.PathOf("OUT/SRC").c_str(), outside.PathOf("SRC").c_str()), 0);
         ASSERT_EQ(symlink(outside.PathOf("SRC").c_str(), tree.PathOf("OUT/SRC").c_str()), 0);
       },
       DOS_LINK_LEAVES_DRIVE},
  };
  for (bool replacing : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (replacing ? ", replacing a target" : ", a new target"));
      HostTestDirectory root;
      HostTestDirectory outside;
      root.MakeDirectory("OUT/SRC");
      if (replacing)
        root.WriteFile("OUT/SRC/B.C", "old");
      PosixDosSystem copying(DriveTable({{"TREMVALE_DRIVE_D", root.Path()}}, root.Path()));
      ASSERT_EQ(Copy(copying, "D:\\OUT\\SRC\\A.C", "first"), DOS_OK);
      // Past the step of the file times, where a kernel keeps coarse ones:
      // the directory's stamp tells the change from the program's copy.
      usleep(20000);
      c.change(root, outside);
      if (replacing && root.Exists("OUT/SRC") && !root.Exists("OUT/SRC/B.C"))
        root.WriteFile("OUT/SRC/B.C", "theirs");
      EXPECT_EQ(Copy(copying, "D:\\OUT\\SRC\\B.C", "second"), c.error);
      if (c.error == DOS_OK) {
        EXPECT_EQ(root.ReadFile("OUT/SRC/B.C"), "second");
      }
      EXPECT_NE(root.Exists("OUT/OLD/B.C") ? root.ReadFile("OUT/OLD/B.C") : "", "second");
      EXPECT_NE(outside.Exists("B.C") ? outside.ReadFile("B.C") : "", "second");
      EXPECT_NE(outside.Exists("SRC/B.C") ? outside.ReadFile("SRC/B.C") : "", "second");
    }
  }
}

}  // namespace
}  // namespace tremvale
