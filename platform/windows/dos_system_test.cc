#include "platform/windows/dos_system.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/dos/dos_error.h"
#include "testing/host_test_directory.h"
#include "platform/windows/host_path.h"
#include "platform/windows/name_resolver.h"
#include "platform/windows/text.h"
#include "testing/dos_system_calls.h"

namespace tremvale {
namespace {

// Drive C: on a test folder, drive D: on its "d" folder; the working
// directory at the root of C:.
class WindowsDosSystemTest : public testing::Test {
 protected:
  WindowsDosSystemTest() {
    tree.MakeDirectory("d");
    system_ = std::make_unique<WindowsDosSystem>(
        WindowsDriveTable({{"TREMVALE_DRIVE_C", tree.Path()}, {"TREMVALE_DRIVE_D", tree.PathOf("d")}}, tree.Path(),
                          {}),
        nullptr, stdout);
  }

  std::vector<std::string> Search(std::string_view pattern, uint8_t mask = 0) {
    std::vector<std::string> names;
    FindRecord record;
    for (int error = system_->FindFirstEntry(pattern, mask, record); error == DOS_OK;
         error = system_->FindNextEntry(record))
      names.push_back(record.entry.name);
    return names;
  }

  FindEntry Entry(std::string_view path, uint8_t mask = 0) {
    FindRecord record;
    EXPECT_EQ(system_->FindFirstEntry(path, mask, record), DOS_OK) << path;
    return record.entry;
  }

  void SetAttributes(std::string_view relative, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(ApiPath(tree.PathOf(relative)).c_str(), attributes));
  }

  HostTestDirectory tree;
  std::unique_ptr<WindowsDosSystem> system_;
};

// A system told to keep the spelling of what it makes (a tree that a tool
// spells itself) makes directories and copies as their paths spell them.
TEST_F(WindowsDosSystemTest, ASystemThatKeepsTheSpellingMakesNamesAsTheirPathsSpellThem) {
  system_->KeepSpellingOfNewNames();
  EXPECT_EQ(system_->MakeDirectory("D:\\Src"), DOS_OK);
  std::unique_ptr<ReplacementFile> copy;
  ASSERT_EQ(system_->CreateReplacement("D:\\src\\LVup.h", copy), DOS_OK);
  ASSERT_EQ(copy->Commit(), DOS_OK);
  EXPECT_EQ(tree.Listing("d"), "Src");
  EXPECT_EQ(tree.Listing("d/Src"), "LVup.h");
}

TEST_F(WindowsDosSystemTest, ASearchShowsShortNamesInCapitalsAndWhatTheMaskAsksFor) {
  tree.WriteFile("src/main.c", "m");
  tree.WriteFile("src/Util.C", "u");
  tree.WriteFile("src/README.TXT", "r");
  tree.WriteFile("src/a long name.c", "l");
  tree.WriteFile("src/hidden.c", "h");
  tree.WriteFile("src/SYSTEM.C", "s");
  tree.MakeDirectory("src/sub.c");
  SetAttributes("src/hidden.c", FILE_ATTRIBUTE_HIDDEN);
  SetAttributes("src/SYSTEM.C", FILE_ATTRIBUTE_SYSTEM);

  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(sorted(Search("C:\\SRC\\*.C")), (std::vector<std::string>{"MAIN.C", "UTIL.C"}));
  EXPECT_EQ(sorted(Search("src\\*.c", ATTRIBUTE_DIRECTORY)), (std::vector<std::string>{"MAIN.C", "SUB.C", "UTIL.C"}));
  EXPECT_EQ(sorted(Search("\\SRC\\*.C", ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM)),
            (std::vector<std::string>{"HIDDEN.C", "MAIN.C", "SYSTEM.C", "UTIL.C"}));
  EXPECT_EQ(Search("C:\\SRC\\UTIL.C"), std::vector<std::string>{"UTIL.C"});
  EXPECT_EQ(Search("C:\\SRC\\SUB.C"), std::vector<std::string>{}) << "a directory only when asked for";
  EXPECT_EQ(Entry("C:\\SRC\\SUB.C", ATTRIBUTE_DIRECTORY).attributes, ATTRIBUTE_DIRECTORY);

  FindRecord record;
  EXPECT_EQ(system_->FindFirstEntry("C:\\SRC\\*.H", 0, record), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(system_->FindFirstEntry("C:\\NOWHERE\\*.C", 0, record), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(system_->FindFirstEntry("Q:\\*.C", 0, record), DOS_INVALID_DRIVE);
}

TEST_F(WindowsDosSystemTest, AnEntryCarriesSizeReadOnlyAttributeAndTheLocalDosDateOfItsLastWrite) {
  // 2021-06-15 10:20:31 local time: DOS keeps the seconds in steps of two.
  std::tm local{};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 5;
  local.tm_mday = 15;
  local.tm_hour = 10;
  local.tm_min = 20;
  local.tm_sec = 31;
  local.tm_isdst = -1;
  tree.WriteFile("A.C", "12345", std::mktime(&local));
  SetAttributes("A.C", FILE_ATTRIBUTE_READONLY);
  FindEntry entry = Entry("C:\\A.C");
  EXPECT_EQ(entry.size, 5u);
  EXPECT_TRUE(entry.attributes & ATTRIBUTE_READ_ONLY);
  EXPECT_EQ(entry.date, PackDosDate(2021, 6, 15));
  EXPECT_EQ(entry.time, PackDosTime(10, 20, 30));
  // The full-precision time is the file's own, in seconds since 1970.
  ASSERT_TRUE(entry.modified);
  EXPECT_EQ(entry.modified->seconds, int64_t(std::mktime(&local)));

  // Before 1980 DOS shows its first day, after 2107 its last moment.
  tree.WriteFile("OLD.C", "", 86400 * 365);
  EXPECT_EQ(Entry("C:\\OLD.C").date, PackDosDate(1980, 1, 1));
  EXPECT_EQ(Entry("C:\\OLD.C").time, 0);
  tree.WriteFile("LATE.C", "", std::time_t(7258118400));  // 2200-01-01
  EXPECT_EQ(Entry("C:\\LATE.C").date, PackDosDate(2107, 12, 31));
  EXPECT_EQ(Entry("C:\\LATE.C").time, PackDosTime(23, 59, 58));
}

TEST_F(WindowsDosSystemTest, IdentityTellsOneFileUnderTwoDriveLettersFromTwoFiles) {
  tree.WriteFile("d/X.C", "x");
  tree.WriteFile("d/Y.C", "y");
  FindEntry throughC = Entry("C:\\D\\X.C");
  FindEntry throughD = Entry("D:\\x.c");
  ASSERT_TRUE(throughC.identity.Known());
  EXPECT_EQ(throughC.identity, throughD.identity);
  EXPECT_NE(throughC.identity, Entry("D:\\Y.C").identity);
}

// The search for one file by its full path answers as the pattern search.
TEST_F(WindowsDosSystemTest, ASearchForOneFileByItsFullPathFindsWhatAPatternSearchFinds) {
  tree.WriteFile("Src/Main.c", "12345");
  tree.MakeDirectory("Src/Sub");
  for (std::string_view path : {"C:\\SRC\\MAIN.C", "C:\\SRC\\SUB", "C:\\SRC\\NONE.C", "C:\\NODIR\\X.C",
                                "Q:\\SRC\\MAIN.C"}) {
    FindRecord record;
    int expected = system_->FindFirstEntry(path, 0, record);
    FindEntry entry;
    EXPECT_EQ(system_->FindFile(path, path.rfind('\\') + 1, entry), expected) << path;
    if (expected == DOS_OK) {
      EXPECT_EQ(entry.name, record.entry.name);
      EXPECT_EQ(entry.size, record.entry.size);
      EXPECT_EQ(entry.identity, record.entry.identity);
      EXPECT_EQ(entry.modified, record.entry.modified);
    }
  }
}

TEST(WindowsNameResolverTest, OfNamesThatDifferOnlyInCaseTheFirstInByteOrderIsMeant) {
  // A case-sensitive folder (WSL's) may hold all three.
  std::vector<std::string> names = {"main.c", "Main.c", "MAIN.C", "other.c"};
  ASSERT_NE(MatchingName(names, "MAIN.c"), nullptr);
  EXPECT_EQ(*MatchingName(names, "MAIN.c"), "MAIN.C");
  EXPECT_EQ(*MatchingName(names, "OTHER.C"), "other.c");
  EXPECT_EQ(MatchingName(names, "MAIN.H"), nullptr);
}

TEST(WindowsNameResolverKeptListingsTest, ListingsAreKeptAndReadAnewOnlyForANameTheyLack) {
  HostTestDirectory tree;
  tree.WriteFile("Src/A.C", "a");
  WindowsNameResolver resolver;
  std::optional<WindowsPath> a = resolver.Resolve(tree.Path(), "\\SRC\\A.C");
  ASSERT_TRUE(a && a->found);
  EXPECT_EQ(a->Full(), tree.PathOf("Src/A.C"));
  uint64_t readings = resolver.Readings();
  ASSERT_TRUE(resolver.Resolve(tree.Path(), "\\src\\a.c")->found);
  EXPECT_EQ(resolver.Readings(), readings) << "a name that the kept listings hold";

  // Added by someone else: the listing that lacks it is read anew.
  tree.WriteFile("Src/b.c", "b");
  std::optional<WindowsPath> b = resolver.Resolve(tree.Path(), "\\SRC\\B.C");
  ASSERT_TRUE(b && b->found);
  EXPECT_EQ(b->name, "b.c");
  EXPECT_EQ(resolver.Readings(), readings + 1);

  // The program's own addition needs no reading.
  resolver.NoteAdded(tree.PathOf("Src"), "C.C");
  EXPECT_TRUE(resolver.Resolve(tree.Path(), "\\SRC\\C.C")->found);
  EXPECT_EQ(resolver.Readings(), readings + 1);

  resolver.ForgetAll();
  EXPECT_FALSE(resolver.Resolve(tree.Path(), "\\SRC\\C.C")->found) << "read anew, as the folder is";
}

TEST_F(WindowsDosSystemTest, ADirectoryThatOthersRemovedIsMadeAgain) {
  EXPECT_EQ(system_->MakeDirectory("C:\\OUT"), DOS_OK);
  EXPECT_EQ(system_->PathExists("C:\\OUT"), DOS_OK);
  ASSERT_TRUE(RemoveDirectoryW(ApiPath(tree.PathOf("OUT")).c_str()));
  EXPECT_EQ(system_->MakeDirectory("C:\\OUT"), DOS_OK);
  EXPECT_EQ(tree.Listing(), "OUT d");
}

TEST_F(WindowsDosSystemTest, NamesResolveIgnoringCaseAndComponentsThatCouldLeadElsewhereAreRefused) {
  tree.WriteFile("Src/Main.c", "main");
  std::unique_ptr<BinaryStream> stream = OpenedFile(*system_, "C:\\SRC\\MAIN.C", "rb");
  ASSERT_TRUE(stream);
  char bytes[8] = {};
  EXPECT_EQ(stream->Read(bytes, sizeof bytes), 4u);
  EXPECT_EQ(std::string(bytes), "main");
  EXPECT_EQ(system_->PathExists("c:\\src\\main.c"), DOS_OK);
  EXPECT_EQ(system_->PathExists("C:\\SRC\\MAIN.C."), DOS_OK) << "DOS takes NAME. for NAME";
  EXPECT_EQ(system_->PathExists("C:\\SRC\\MAIN.H"), DOS_FILE_NOT_FOUND);
  // A stream of a file, and the folder itself opened as a file.
  EXPECT_FALSE(OpenedFile(*system_, "C:\\SRC\\MAIN.C:HIDDEN", "wb"));
  EXPECT_FALSE(OpenedFile(*system_, "C:\\SRC", "rb"));
  EXPECT_EQ(tree.Listing("Src"), "Main.c");
}

TEST_F(WindowsDosSystemTest, MakingADirectoryReportsAnExistingNameAsFiveAndAMissingParentAsTwo) {
  tree.WriteFile("FILE.TXT", "f");
  EXPECT_EQ(system_->MakeDirectory("C:\\NEW"), DOS_OK);
  EXPECT_EQ(tree.Listing(), "FILE.TXT NEW d");
  EXPECT_EQ(system_->MakeDirectory("C:\\NEW"), DOS_ACCESS_DENIED);
  EXPECT_EQ(system_->MakeDirectory("c:\\new"), DOS_ACCESS_DENIED);
  EXPECT_EQ(system_->MakeDirectory("C:\\FILE.TXT"), DOS_ACCESS_DENIED);
  EXPECT_EQ(system_->MakeDirectory("C:\\MISSING\\SUB"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(system_->MakeDirectory("C:\\FILE.TXT\\SUB"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(system_->MakeDirectory("Q:\\NEW"), DOS_INVALID_DRIVE);
}

TEST_F(WindowsDosSystemTest, NothingIsWrittenThroughALinkThatLeadsOffTheDrive) {
  tree.MakeDirectory("outside");
  std::wstring link = ApiPath(tree.PathOf("d/LINK"));
  if (!CreateSymbolicLinkW(link.c_str(), WideText(tree.PathOf("outside")).c_str(),
                           SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
    GTEST_SKIP() << "this host makes no directory links (error " << GetLastError() << ")";
  tree.WriteFile("outside/SEEN.C", "");
  if (system_->PathExists("D:\\LINK\\SEEN.C") != DOS_OK)
    GTEST_SKIP() << "this host does not follow the directory links it makes";
  int error = DOS_OK;
  EXPECT_FALSE(CreatedReplacement(*system_, "D:\\LINK\\A.C", error));
  EXPECT_EQ(error, DOS_ACCESS_DENIED);
  EXPECT_NE(system_->MakeDirectory("D:\\LINK\\SUB"), DOS_OK);
  EXPECT_FALSE(OpenedFile(*system_, "D:\\LINK\\B.C", "wb"));
  EXPECT_EQ(tree.Listing("outside"), "SEEN.C");
  // Drive C: holds the other folder: there the same link stays on the drive.
  std::unique_ptr<ReplacementFile> onC = CreatedReplacement(*system_, "C:\\D\\LINK\\A.C", error);
  ASSERT_TRUE(onC) << error;
  EXPECT_EQ(onC->Write("a", 1), DOS_OK);
  EXPECT_EQ(onC->Commit(), DOS_OK);
  EXPECT_EQ(tree.ReadFile("outside/A.C"), "a");
}

}  // namespace
}  // namespace tremvale
