/*
 * Drives the in-memory DosSystem through its test-side calls and its DosSystem calls, and checks
 * that what goes in by one side comes out by the other. Tests set up drives, files, keys, the
 * clock or injected failures, then search, open, replace or make directories, and compare result
 * codes, contents, stamps and the log. Small helpers gather a whole search or a whole stream into
 * one value. Two fixtures give the search tests and the replacement tests their starting files.
 * Order matters within a test: commits move the clock, and injected failures hold until they are
 * cleared.
 */
#include "testing/virtual_dos_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "testing/dos_system_calls.h"

namespace tremvale {
namespace {

using Lines = std::vector<std::string>;

// Passes one record from the first call to the following ones, since it carries the search's
// state. The loop ends at the first result that is not DOS_OK, so an empty list does not tell a
// failed search from one without matches; tests that care about the reason call FindFirstEntry
// themselves.
std::vector<std::string> NamesFound(VirtualDosSystem& dos, std::string_view pattern, uint8_t mask = 0) {
  std::vector<std::string> names;
  FindRecord record;
  for (int result = dos.FindFirstEntry(pattern, mask, record); result == DOS_OK;
       result = dos.FindNextEntry(record))
    names.push_back(record.entry.name);
  return names;
}

// Reads byte by byte until a read does not give exactly one byte. The end of the data and a read
// failure both stop it, so a caller who must tell them apart has to ask the stream's HasError
// afterwards.
std::string ReadAll(BinaryStream& stream) {
  std::string text;
  char c;
  while (stream.Read(&c, 1) == 1)
    text += c;
  return text;
}

TEST(VirtualDosSystemTest, NamesAreCaseBlindAndKeepTheirSpelling) {
  VirtualDosSystem dos;
  dos.AddFile("C:\\Src\\Main.c", "int main;");
  EXPECT_TRUE(dos.Exists("c:\\SRC\\MAIN.C"));
  EXPECT_EQ(dos.Contents("C:\\src\\main.C"), "int main;");
  // Only the file was added; its directory was made on the way and took the spelling from the
  // file's path.
  EXPECT_EQ(dos.Entries(), (Lines{"C:\\Src\\", "C:\\Src\\Main.c"}));
  EXPECT_EQ(dos.PathExists("c:\\sRc"), DOS_OK);
  EXPECT_EQ(dos.PathExists("C:\\SRC\\OTHER.C"), DOS_FILE_NOT_FOUND);
  // An unmapped drive is reported here as a missing path, whereas FindFirstEntry and MakeDirectory
  // answer DOS_INVALID_DRIVE for it.
  EXPECT_EQ(dos.PathExists("E:\\SRC"), DOS_FILE_NOT_FOUND);
}

TEST(VirtualDosSystemTest, RelativePathsStartAtTheDrivesCurrentDirectory) {
  VirtualDosSystem dos;
  dos.MapDrive('D', "\\WORK");
  dos.AddFile("D:\\WORK\\A.C", "a");
  dos.AddFile("C:\\B.C", "b");
  // A drive letter without a backslash starts at that drive's own current directory, so this means
  // D:\WORK\A.C even while C: is the current drive.
  EXPECT_EQ(dos.Contents("D:A.C"), "a");
  EXPECT_EQ(dos.Contents("B.C"), "b");
  dos.SetCurrentDrive('D');
  // Drives count from 0 for A:, so D: is 3.
  EXPECT_EQ(dos.CurrentDrive(), 3);
  EXPECT_EQ(dos.Contents("A.C"), "a");
  // From D:\WORK, ".." leads to the root, "WORK" back down, and "." stays there, which ends at
  // D:\WORK\A.C.
  EXPECT_EQ(dos.Contents("..\\WORK\\.\\A.C"), "a");
}

class VirtualSearchTest : public testing::Test {
 protected:
  VirtualSearchTest() {
    dos.AddFile("C:\\SRC\\MAIN.C", "main", PackDosDate(1994, 3, 2), PackDosTime(10, 20, 30));
    dos.AddFile("C:\\SRC\\b.c", "");
    dos.AddFile("C:\\SRC\\DEMO.PRJ", "");
    dos.AddFile("C:\\SRC\\LONGFILENAME.PRJ", "");
    dos.AddFile("C:\\SRC\\SECRET.PRJ", "");
    dos.SetAttributes("C:\\SRC\\SECRET.PRJ", ATTRIBUTE_HIDDEN);
    dos.AddFile("C:\\SRC\\FIXED.PRJ", "");
    dos.SetAttributes("C:\\SRC\\FIXED.PRJ", ATTRIBUTE_READ_ONLY);
    dos.AddDirectory("C:\\SRC\\OLD.PRJ");
  }
  VirtualDosSystem dos;
};

TEST_F(VirtualSearchTest, FindsOrdinaryAndReadOnlyShortNamesInByteOrder) {
  EXPECT_EQ(NamesFound(dos, "C:\\SRC\\*.PRJ"), (Lines{"DEMO.PRJ", "FIXED.PRJ"}));
  // The order follows the bytes of the names as spelled, not their upper-case keys: "b.c" comes
  // last because a lower-case b sorts after every capital letter.
  EXPECT_EQ(NamesFound(dos, "c:\\src\\*.*"), (Lines{"DEMO.PRJ", "FIXED.PRJ", "MAIN.C", "b.c"}));
  // The mask adds hidden files and directories to the ordinary ones; it does not restrict the
  // search to them.
  EXPECT_EQ(NamesFound(dos, "C:\\SRC\\*.PRJ", ATTRIBUTE_HIDDEN | ATTRIBUTE_DIRECTORY),
            (Lines{"DEMO.PRJ", "FIXED.PRJ", "OLD.PRJ", "SECRET.PRJ"}));
  // Even its exact name does not find a file whose name is not an 8.3 name.
  EXPECT_EQ(NamesFound(dos, "C:\\SRC\\LONGFILENAME.PRJ"), Lines{});
}

TEST_F(VirtualSearchTest, GivesTheEntrysStampAndSize) {
  FindRecord record;
  ASSERT_EQ(dos.FindFirstEntry("c:\\src\\main.c", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.name, "MAIN.C");
  EXPECT_EQ(record.entry.date, PackDosDate(1994, 3, 2));
  EXPECT_EQ(record.entry.time, PackDosTime(10, 20, 30));
  EXPECT_EQ(record.entry.size, 4u);
  // An exact name matches one entry, so the next step reports the end of the search with the same
  // code as a search that found nothing.
  EXPECT_EQ(dos.FindNextEntry(record), DOS_FILE_NOT_FOUND);
}

TEST_F(VirtualSearchTest, GivesTheTimeOfTheLastWriteToTheNanosecond) {
  FindRecord record;
  ASSERT_EQ(dos.FindFirstEntry("C:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.modified, (ModificationTime{762603630, 0}));  // 1994-03-02 10:20:30 UTC
  dos.SetModified("C:\\SRC\\MAIN.C", ModificationTime{762603631, 250});
  ASSERT_EQ(dos.FindFirstEntry("C:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.modified, (ModificationTime{762603631, 250}));
  EXPECT_EQ(record.entry.time, PackDosTime(10, 20, 30));  // the DOS stamp stays
  dos.SetModified("C:\\SRC\\MAIN.C", std::nullopt);
  ASSERT_EQ(dos.FindFirstEntry("C:\\SRC\\MAIN.C", 0, record), DOS_OK);
  EXPECT_EQ(record.entry.modified, std::nullopt);
  // Added without a date and time, the file takes the starting clock, 1995-06-15 12:00:00, which
  // read as UTC is 803217600 seconds after 1970.
  dos.AddFile("C:\\SRC\\NEW.C", "");
  EXPECT_EQ(dos.Stamp("C:\\SRC\\NEW.C")->modified, (ModificationTime{803217600, 0}));  // the clock
}

TEST_F(VirtualSearchTest, ReportsWhyNothingWasFound) {
  FindRecord record;
  EXPECT_EQ(dos.FindFirstEntry("C:\\SRC\\NONE.C", 0, record), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.FindFirstEntry("C:\\NODIR\\*.C", 0, record), DOS_FILE_NOT_FOUND);
  // A file used as a directory level gives the same answer as a missing directory.
  EXPECT_EQ(dos.FindFirstEntry("C:\\SRC\\MAIN.C\\*.*", 0, record), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.FindFirstEntry("C:\\SRC", 0, record), DOS_FILE_NOT_FOUND);  // a directory
  EXPECT_EQ(dos.FindFirstEntry("E:\\SRC\\*.C", 0, record), DOS_INVALID_DRIVE);
  // The failure is set in one letter case and met in another. The log keeps the caller's spelling,
  // except that the drive letter is shown as a capital.
  dos.FailFind("C:\\SRC\\MAIN.C", DOS_GENERAL_FAILURE);
  EXPECT_EQ(dos.FindFirstEntry("c:\\src\\main.c", 0, record), DOS_GENERAL_FAILURE);
  EXPECT_EQ(dos.log.back(), "find C:\\src\\main.c");
}

// The search for one file by its full path answers as the pattern search
// does, is logged as one, and fails where a failure was injected.
TEST_F(VirtualSearchTest, ASearchForOneFileAnswersAsTheSearchItStandsFor) {
  dos.FailFind("C:\\SRC\\DEMO.PRJ", DOS_GENERAL_FAILURE);
  // Covers names that are found, hidden, a directory, missing, below a missing directory, on an
  // unmapped drive, and one with an injected failure.
  for (std::string_view path : {"C:\\SRC\\MAIN.C", "C:\\SRC\\B.C", "C:\\SRC\\SECRET.PRJ", "C:\\SRC\\OLD.PRJ",
                                "C:\\SRC\\NONE.C", "C:\\NODIR\\MAIN.C", "E:\\SRC\\MAIN.C", "C:\\SRC\\DEMO.PRJ"}) {
    FindRecord record;
    int expected = dos.FindFirstEntry(path, 0, record);
    std::string searchLogged = dos.log.back();
    // Made anew for each path, so that the empty name expected after a failed search cannot be
    // hidden by the previous path's result.
    FindEntry entry;
    // The second argument is the index at which the file's name begins: for C:\SRC\MAIN.C the last
    // backslash is at 6, so it is 7.
    EXPECT_EQ(dos.FindFile(path, path.rfind('\\') + 1, entry), expected) << path;
    EXPECT_EQ(dos.log.back(), searchLogged);
    EXPECT_EQ(entry.name, expected == DOS_OK ? record.entry.name : "") << path;
    EXPECT_EQ(entry.modified, expected == DOS_OK ? record.entry.modified : std::nullopt) << path;
  }
}

TEST(VirtualDosSystemTest, MakeDirectoryGivesTheResultsCallersTestFor) {
  VirtualDosSystem dos;
  dos.MapDrive('D');
  dos.AddFile("D:\\FILE", "");
  EXPECT_EQ(dos.MakeDirectory("D:\\OUT"), DOS_OK);
  // A name that is already taken gives DOS_ACCESS_DENIED whether a directory, a file or the root
  // holds it, so this code alone does not prove that a directory is there.
  EXPECT_EQ(dos.MakeDirectory("d:\\out"), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos.MakeDirectory("D:\\file"), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos.MakeDirectory("D:\\"), DOS_ACCESS_DENIED);
  // MakeDirectory makes one level only. A missing parent and a parent that is a file both give
  // DOS_FILE_NOT_FOUND.
  EXPECT_EQ(dos.MakeDirectory("D:\\NONE\\SUB"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.MakeDirectory("D:\\FILE\\SUB"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.MakeDirectory("E:\\OUT"), DOS_INVALID_DRIVE);
  dos.FailMakeDirectory("D:\\OUT\\SRC", DOS_CANNOT_MAKE);
  EXPECT_EQ(dos.MakeDirectory("D:\\OUT\\SRC"), DOS_CANNOT_MAKE);
  // The failure injected for D:\OUT\SRC does not touch its neighbour.
  EXPECT_EQ(dos.MakeDirectory("D:\\out\\Inc"), DOS_OK);
  // DirectoriesMade keeps the path as the caller wrote it, "D:\out\Inc", while Entries shows the
  // parent as it was first spelled, "D:\OUT\Inc\". The refused calls appear in neither.
  EXPECT_EQ(dos.DirectoriesMade(), (Lines{"D:\\OUT", "D:\\out\\Inc"}));
  EXPECT_EQ(dos.Entries(), (Lines{"D:\\FILE", "D:\\OUT\\", "D:\\OUT\\Inc\\"}));
}

// Starts with one old file, D:\OUT\Main.c, whose contents, 1990 stamp and mixed-case spelling let
// a test see which of them a replacement changes.
class VirtualReplacementTest : public testing::Test {
 protected:
  VirtualReplacementTest() {
    dos.MapDrive('D');
    dos.AddFile("D:\\OUT\\Main.c", "old", PackDosDate(1990, 1, 1), 0);
  }
  // The error starts at -1 so that DOS_OK must come from the call itself. A failed expectation
  // does not stop the test, so the result may be null and callers check it before use where they
  // go on with it.
  std::unique_ptr<ReplacementFile> Replace(std::string_view path) {
    int error = -1;
    auto replacement = CreatedReplacement(dos, path, error);
    EXPECT_EQ(error, DOS_OK);
    return replacement;
  }
  VirtualDosSystem dos;
};

TEST_F(VirtualReplacementTest, TargetChangesOnlyOnCommitAndTakesTheClock) {
  auto replacement = Replace("D:\\OUT\\MAIN.C");
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(replacement->Write("new!", 4), DOS_OK);
  EXPECT_EQ(dos.Contents("D:\\OUT\\MAIN.C"), "old");
  EXPECT_EQ(replacement->Commit(), DOS_OK);
  EXPECT_EQ(dos.Contents("D:\\OUT\\MAIN.C"), "new!");
  std::optional<FindEntry> stamp = dos.Stamp("D:\\OUT\\MAIN.C");
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->name, "Main.c");  // the old entry's spelling
  EXPECT_EQ(stamp->date, PackDosDate(1995, 6, 15));
  EXPECT_EQ(stamp->time, PackDosTime(12, 0, 0));
  // A replacement can be committed once. The second try fails and, as the log below shows, adds no
  // line.
  EXPECT_EQ(replacement->Commit(), DOS_GENERAL_FAILURE);
  EXPECT_EQ(dos.log, (Lines{"replace D:\\OUT\\MAIN.C", "commit D:\\OUT\\MAIN.C"}));
}

TEST_F(VirtualReplacementTest, EveryCommitAdvancesTheClockSoStampsDiffer) {
  for (std::string_view path : {"D:\\OUT\\A.C", "D:\\OUT\\B.C"}) {
    auto replacement = Replace(path);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->Commit(), DOS_OK);
  }
  // The commit stamps the file first and then moves the clock on by two seconds, the smallest step
  // a DOS time can show. Hence 12:00:00 for the first file, 12:00:02 for the second, and 12:00:04
  // on the clock. Nothing was written, so empty replacements count too.
  EXPECT_EQ(dos.Stamp("D:\\OUT\\A.C")->time, PackDosTime(12, 0, 0));
  EXPECT_EQ(dos.Stamp("D:\\OUT\\B.C")->time, PackDosTime(12, 0, 2));
  EXPECT_EQ(dos.ClockTime(), PackDosTime(12, 0, 4));
}

// A copy that keeps its source's time shows it, and the DOS stamp of it,
// in place of the clock's; the clock still moves on.
TEST_F(VirtualReplacementTest, ATimeSetBeforeTheCommitIsTheCopysTime) {
  // The first time is 1990-01-02 01:01:01 UTC, whose odd second drops to 0 in the DOS time. The
  // last is 1970, which a DOS date cannot hold: the stamp stops at 1980-01-01 while the exact time
  // stays 1970.
  struct Case {
    std::string_view target;
    ModificationTime time;
    uint16_t date, dosTime;
  } const cases[] = {
      {"D:\\OUT\\MAIN.C", {631152000 + 86400 + 3661, 5}, PackDosDate(1990, 1, 2), PackDosTime(1, 1, 0)},
      {"D:\\OUT\\NEW.C", {631152000, 0}, PackDosDate(1990, 1, 1), 0},
      {"D:\\OUT\\OLD.C", {0, 0}, PackDosDate(1980, 1, 1), 0},  // before DOS stamps begin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto replacement = Replace(c.target);
    ASSERT_NE(replacement, nullptr);
    ASSERT_EQ(replacement->SetModificationTime(c.time), DOS_OK);
    ASSERT_EQ(replacement->Commit(), DOS_OK);
    std::optional<FindEntry> stamp = dos.Stamp(c.target);
    ASSERT_TRUE(stamp && stamp->modified);
    EXPECT_EQ(*stamp->modified, c.time);
    EXPECT_EQ(stamp->date, c.date);
    EXPECT_EQ(stamp->time, c.dosTime);
  }
  // Three commits at two seconds each, although none of the files took the clock's time.
  EXPECT_EQ(dos.ClockTime(), PackDosTime(12, 0, 6));
}

// A new target and a replaced one alike: the replacement names the file a
// search finds after the commit, and no file before it or after a failure.
TEST_F(VirtualReplacementTest, TheCommittedFileIsTheOneASearchFindsThen) {
  for (std::string_view path : {"D:\\OUT\\MAIN.C", "D:\\OUT\\NEW.C"}) {
    SCOPED_TRACE(path);
    auto replacement = Replace(path);
    ASSERT_NE(replacement, nullptr);
    EXPECT_FALSE(replacement->CommittedFile().Known());
    ASSERT_EQ(replacement->Commit(), DOS_OK);
    ASSERT_TRUE(dos.Stamp(path));
    EXPECT_TRUE(replacement->CommittedFile().Known());
    EXPECT_EQ(replacement->CommittedFile(), dos.Stamp(path)->identity);
  }
  dos.FailCommit("D:\\OUT\\MAIN.C", DOS_WRITE_FAULT);
  auto faulty = Replace("D:\\OUT\\MAIN.C");
  EXPECT_EQ(faulty->Commit(), DOS_WRITE_FAULT);
  EXPECT_FALSE(faulty->CommittedFile().Known());
}

TEST_F(VirtualReplacementTest, AnAbandonedOrFailedReplacementLeavesTheTargetAsItWas) {
  EXPECT_EQ(Replace("D:\\OUT\\MAIN.C")->Write("x", 1), DOS_OK);  // destroyed uncommitted
  Replace("D:\\OUT\\NEW.C").reset();
  // The first two bytes of "abc" are accepted and the third fails. The replacement remembers that
  // error, and Commit returns it instead of putting a partial file in place.
  dos.FailWriteAfter("D:\\OUT\\MAIN.C", 2, DOS_DISK_FULL);
  auto full = Replace("D:\\OUT\\MAIN.C");
  EXPECT_EQ(full->Write("abc", 3), DOS_DISK_FULL);
  EXPECT_EQ(full->Commit(), DOS_DISK_FULL);
  // Without this the write limit would still hold, and the next replacement would fail in Write
  // before its injected commit failure could be reached.
  dos.ClearFailures();
  dos.FailCommit("D:\\OUT\\MAIN.C", DOS_WRITE_FAULT);
  auto faulty = Replace("D:\\OUT\\MAIN.C");
  EXPECT_EQ(faulty->Write("abc", 3), DOS_OK);
  EXPECT_EQ(faulty->Commit(), DOS_WRITE_FAULT);
  EXPECT_EQ(dos.Contents("D:\\OUT\\MAIN.C"), "old");
  EXPECT_EQ(dos.Stamp("D:\\OUT\\MAIN.C")->date, PackDosDate(1990, 1, 1));
  // NEW.C is absent: a replacement dropped before its commit leaves no entry behind.
  EXPECT_EQ(dos.Entries(), (Lines{"D:\\OUT\\", "D:\\OUT\\Main.c"}));
}

TEST_F(VirtualReplacementTest, CannotBeMadeWhereTheDirectoryIsMissing) {
  int error = DOS_OK;
  EXPECT_EQ(CreatedReplacement(dos, "D:\\NONE\\MAIN.C", error), nullptr);
  EXPECT_EQ(error, DOS_FILE_NOT_FOUND);
  EXPECT_EQ(CreatedReplacement(dos, "E:\\MAIN.C", error), nullptr);
  EXPECT_EQ(error, DOS_INVALID_DRIVE);
  dos.FailReplacement("D:\\OUT\\MAIN.C", DOS_CANNOT_MAKE);
  EXPECT_EQ(CreatedReplacement(dos, "D:\\OUT\\MAIN.C", error), nullptr);
  EXPECT_EQ(error, DOS_CANNOT_MAKE);
}

TEST(VirtualDosSystemTest, OpenFileFollowsTheModes) {
  VirtualDosSystem dos;
  dos.AddFile("C:\\SRC\\MAIN.C", "main");
  auto reading = OpenedFile(dos, "c:\\src\\main.c", "rb");
  ASSERT_NE(reading, nullptr);
  // Write on a stream returns the number of bytes taken, so 0 is the refusal; on a ReplacementFile
  // it returns an error code instead. The refused write does not disturb the reading that follows.
  EXPECT_EQ(reading->Write("x", 1), 0u);  // opened for reading only
  EXPECT_EQ(ReadAll(*reading), "main");
  EXPECT_EQ(OpenedFile(dos, "C:\\SRC\\NONE.C", "rb"), nullptr);
  EXPECT_EQ(OpenedFile(dos, "C:\\SRC", "rb"), nullptr);
  // Opening for writing makes a missing file but not a missing directory.
  EXPECT_EQ(OpenedFile(dos, "C:\\NONE\\A.C", "wb"), nullptr);

  auto writing = OpenedFile(dos, "C:\\SRC\\New.c", "wb");
  ASSERT_NE(writing, nullptr);
  EXPECT_EQ(writing->Write("abc", 3), 3u);
  EXPECT_EQ(writing->Close(), DOS_OK);
  EXPECT_EQ(dos.Contents("C:\\SRC\\NEW.C"), "abc");
  EXPECT_EQ(dos.Stamp("C:\\SRC\\NEW.C")->name, "New.c");

  auto truncating = OpenedFile(dos, "C:\\SRC\\MAIN.C", "wb");
  ASSERT_NE(truncating, nullptr);
  // The old contents are gone as soon as the file is opened with "wb", before anything is written
  // or closed. CreateReplacement, by contrast, keeps them until the commit.
  EXPECT_EQ(dos.Contents("C:\\SRC\\MAIN.C"), "");
  EXPECT_EQ(dos.log[0], "open rb C:\\src\\main.c");
}

TEST(VirtualDosSystemTest, OpenFileSaysWhyAFileDoesNotOpen) {
  VirtualDosSystem dos;
  dos.AddFile("C:\\SRC\\MAIN.C", "main");
  dos.AddFile("C:\\RO.C", "x");
  dos.SetAttributes("C:\\RO.C", ATTRIBUTE_READ_ONLY);
  // Directories, the root and read-only files opened for writing are denied; missing files,
  // missing directories and unmapped drives are all reported as not found. The stream must be set
  // exactly when the result is DOS_OK.
  struct Case {
    const char* path;
    const char* mode;
    int error;
  } cases[] = {
      {"C:\\SRC", "rb", DOS_ACCESS_DENIED},
      {"C:\\", "wb", DOS_ACCESS_DENIED},
      {"C:\\RO.C", "wb", DOS_ACCESS_DENIED},
      {"C:\\SRC\\NONE.C", "rb", DOS_FILE_NOT_FOUND},
      {"C:\\NONE\\A.C", "wb", DOS_FILE_NOT_FOUND},
      {"E:\\A.C", "rb", DOS_FILE_NOT_FOUND},
      {"C:\\SRC\\MAIN.C", "rb", DOS_OK},
  };
  for (const Case& c : cases) {
    std::unique_ptr<BinaryStream> stream;
    EXPECT_EQ(dos.OpenFile(c.path, c.mode, stream), c.error) << c.path << " " << c.mode;
    EXPECT_EQ(stream != nullptr, c.error == DOS_OK) << c.path << " " << c.mode;
  }
  dos.FailOpen("C:\\SRC\\MAIN.C");
  std::unique_ptr<BinaryStream> stream;
  EXPECT_EQ(dos.OpenFile("C:\\SRC\\MAIN.C", "rb", stream), DOS_GENERAL_FAILURE);
}

TEST(VirtualDosSystemTest, OpenFileFailuresCanBeInjected) {
  VirtualDosSystem dos;
  dos.AddFile("C:\\A.C", "abcdef");
  dos.AddFile("C:\\RO.C", "x");
  dos.SetAttributes("C:\\RO.C", ATTRIBUTE_READ_ONLY);
  EXPECT_EQ(OpenedFile(dos, "C:\\RO.C", "wb"), nullptr);
  EXPECT_NE(OpenedFile(dos, "C:\\RO.C", "rb"), nullptr);

  dos.FailReadAfter("C:\\A.C", 2);
  auto stream = OpenedFile(dos, "C:\\A.C", "rb");
  ASSERT_NE(stream, nullptr);
  // The text alone looks like that of a two-byte file; only HasError shows that the reading was
  // cut short.
  EXPECT_EQ(ReadAll(*stream), "ab");
  EXPECT_TRUE(stream->HasError());

  dos.FailOpen("c:\\a.c");
  EXPECT_EQ(OpenedFile(dos, "C:\\A.C", "rb"), nullptr);
  // Clears the read limit as well as the open failure, since both were set on this file.
  dos.ClearFailures();
  EXPECT_NE(OpenedFile(dos, "C:\\A.C", "rb"), nullptr);
}

// Searches with mask 0, so a hidden file or a directory yields the default identity, just as a
// missing file does.
FileIdentity IdentityOf(VirtualDosSystem& dos, std::string_view path) {
  FindRecord record;
  return dos.FindFirstEntry(path, 0, record) == DOS_OK ? record.entry.identity : FileIdentity{};
}

TEST(VirtualDosSystemTest, AnAliasSharesItsFilesIdentityAndACopyDoesNot) {
  VirtualDosSystem dos;
  dos.MapDrive('D');
  dos.AddFile("C:\\SRC\\MAIN.C", "main");
  dos.AliasFile("D:\\SRC\\MAIN.C", "C:\\SRC\\MAIN.C");
  dos.AddFile("D:\\COPY.C", "main");
  FileIdentity main = IdentityOf(dos, "C:\\SRC\\MAIN.C");
  // Checked first, because comparing the results of two failed searches would prove nothing.
  EXPECT_TRUE(main.Known());
  EXPECT_EQ(IdentityOf(dos, "d:\\src\\main.c"), main);
  EXPECT_EQ(IdentityOf(dos, "c:\\Src\\Main.C"), main);
  // Equal bytes do not make two files one: COPY.C was added separately and so has its own
  // identity.
  EXPECT_NE(IdentityOf(dos, "D:\\COPY.C"), main);
}

TEST(VirtualDosSystemTest, KeysAreEchoedThenTheInputEnds) {
  VirtualDosSystem dos;
  dos.Write("Retry? ");
  dos.QueueKeys("rF");
  EXPECT_TRUE(dos.KeyAvailable());
  EXPECT_EQ(dos.ReadKeyEcho(), 'r');
  EXPECT_EQ(dos.ReadKeyEcho(), 'F');
  // The queue is empty, yet a key still counts as available, so a caller that polls before reading
  // gets to END_OF_INPUT instead of waiting forever. The end itself is not echoed.
  EXPECT_TRUE(dos.KeyAvailable());
  EXPECT_EQ(dos.ReadKeyEcho(), DosSystem::END_OF_INPUT);
  EXPECT_EQ(dos.Output(), "Retry? rF");
}

TEST(VirtualDosSystemTest, KeyHookRunsBeforeEachKeyIsHandedOut) {
  VirtualDosSystem dos;
  dos.QueueKeys("RR");
  int calls = 0;
  // The file is added during the second read, before that read returns, so it is missing after the
  // first key and present after the second.
  dos.OnKeyRead([&calls](VirtualDosSystem& system) {
    if (++calls == 2)
      system.AddFile("C:\\MAIN.C", "back");
  });
  EXPECT_EQ(dos.ReadKeyEcho(), 'R');
  EXPECT_FALSE(dos.Exists("C:\\MAIN.C"));
  EXPECT_EQ(dos.ReadKeyEcho(), 'R');
  EXPECT_EQ(dos.Contents("C:\\MAIN.C"), "back");
}

TEST(VirtualDosSystemTest, ClockCarriesAcrossDaysMonthsAndYears) {
  VirtualDosSystem dos;
  // 1996 is a leap year, so two seconds before midnight on 28 February lead to the 29th and not to
  // March.
  dos.SetClock(PackDosDate(1996, 2, 28), PackDosTime(23, 59, 58));
  dos.AdvanceClock(2);
  EXPECT_EQ(dos.ClockDate(), PackDosDate(1996, 2, 29));
  EXPECT_EQ(dos.ClockTime(), PackDosTime(0, 0, 0));
  dos.SetClock(PackDosDate(1999, 12, 31), PackDosTime(23, 0, 0));
  // 23:00:00 plus 3661 seconds is 00:01:01 on the next day. DOS times count in twos, so 00:01:00
  // is shown, and one more second brings 00:01:02.
  dos.AdvanceClock(3600 + 61);
  EXPECT_EQ(dos.ClockDate(), PackDosDate(2000, 1, 1));
  EXPECT_EQ(dos.ClockTime(), PackDosTime(0, 1, 0));  // the odd second is kept, not shown
  dos.AdvanceClock(1);
  EXPECT_EQ(dos.ClockTime(), PackDosTime(0, 1, 2));
  // The clock also runs backwards: three days before 2000-01-01 is 1999-12-29.
  dos.AdvanceClock(-3 * 24 * 3600);
  EXPECT_EQ(dos.ClockDate(), PackDosDate(1999, 12, 29));
}

}  // namespace
}  // namespace tremvale
