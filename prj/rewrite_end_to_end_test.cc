// tremvale-prj's writing commands (set, relocate) run as a user runs them,
// on project files in temporary directories.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testing/host_test_directory.h"
#include "platform/dos/memory_stream.h"
#include "testing/executable_runner.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/option_section.h"
#include "testing/project_file_builder.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

// Goes by the vector's length, so zero bytes inside a project file survive the change to a string
// and whole files can be compared with ==.
std::string Bytes(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A project with every record kind the writers meet: options with the four
// texts and the numbers, a file list, a dependency table, records the
// program carries, and bytes behind the end record.
ByteVector Project() {
  // Nodes are numbered from 1 in the order they are added: STDIO.H is 1, GAME.H is 2 and the list
  // of both is 3. The tests below rely on these numbers, in the output line for "dependency node
  // 2" and in the check that entry 0 refers to node 3. The table has to be built first, because
  // the file list entry needs the number of the list.
  NodeTableBuilder deps;
  uint16_t stdio = deps.NameNode("C:\\TC\\INCLUDE\\STDIO.H");
  uint16_t own = deps.NameNode("C:\\WORK\\GAME\\GAME.H");
  uint16_t main = deps.DependencyList({stdio, own});
  // The last argument of Text is the room the option has in the file, one more than the characters
  // it may hold: 12 for option 307 gives the limit of 11 in the refusal tests, 128 gives 127. The
  // entries are chosen for relocate: one in capitals, one in small letters, one without a folder.
  // The order and sizes here feed the exact output and size checks, so a change to this project
  // means changing those too.
  return ProjectFileBuilder()
      .Header()
      .Record(kOptionTag, OptionChainBuilder()
                              .Word(kOptionFlag206, 1)
                              .Long(kOptionLong279, 0x8000)
                              .Byte(kOptionByte252, 2)
                              .Word(kOptionChoice3005, 0)
                              .Text(kOptionText301, "C:\\WORK\\GAME\\OUT", 68)
                              .Text(kOptionText302, "C:\\TC\\INCLUDE;C:\\WORK\\GAME", 128)
                              .Text(kOptionLibraryDirectories, "C:\\TC\\LIB", 128)
                              .Text(kOptionText307, "STRICT;", 12)
                              .End()
                              .Bytes())
      .Record(kWordPairTag, {1, 2, 3, 4, 5, 6})
      .Record(kFixedArrayTag, ByteVector(323, 0x5A))
      .Record(kFileListTag, FileListBuilder()
                                .Entry("C:\\WORK\\GAME\\MAIN.C", main)
                                .Entry("c:\\work\\game\\gfx\\draw.c")
                                .Entry("GRAPHICS.LIB")
                                .Entry("", 0, true)
                                .Bytes())
      .Record(kDependencyTag, deps.Bytes())
      .Record(kOffsetTableTag, {1, 0, 4, 0, 9})
      .End()
      .Raw({0xEE, 0xEE})
      .Bytes();
}

// The project file as the project library reads it.
class Reread {
 public:
  // The checks are EXPECT because an ASSERT cannot be used in a constructor. A failed load is
  // therefore reported and the test goes on.
  explicit Reread(const std::string& bytes)
      : bytes_(bytes.begin(), bytes.end()) {
    // The sections read through file_, so the stream is attached before any of them loads.
    file_.Attach(std::make_unique<MemoryStream>(bytes_));
    options = std::make_unique<OptionSection>(file_);
    fileList = std::make_unique<FileListSection>(file_);
    dependencies = std::make_unique<DependencySection>(file_);
    // All three loads must report SECTION_WHOLE even for a project that has no such record: the
    // test of options by name rereads a file that holds neither a file list nor a dependency
    // table.
    EXPECT_EQ(options->Load(), SECTION_WHOLE);
    EXPECT_EQ(fileList->Load(), SECTION_WHOLE);
    EXPECT_EQ(dependencies->Load(), SECTION_WHOLE);
  }
  // The record of `tag`, head and payload, as the file holds it.
  ByteVector Record(uint16_t tag) {
    // Looks the record up through a section of its own, so it works for tags that have no reader
    // class in this test, such as kWordPairTag.
    ProjectSection section(file_, tag);
    EXPECT_EQ(section.Load(), SECTION_WHOLE);
    size_t start = section.RecordOffset();
    // The offset is that of the record's head and Length() counts the payload alone, hence the 4
    // for the head. Comparing the head as well catches a changed tag or length, not just changed
    // contents.
    return ByteVector(bytes_.begin() + start, bytes_.begin() + start + 4 + section.Length());
  }
  // Follows the entry to its node in the dependency table and from there to the names in the list,
  // so it also shows that the number stored in the entry still leads to the right list after the
  // table was written anew. The entry must exist, as the result of GetEntry is dereferenced
  // unchecked.
  std::vector<std::string> Dependencies(int entry) {
    std::vector<std::string> paths;
    FileEntryView view = *fileList->GetEntry(entry);
    // The paths come as views; they are copied into strings so that the result can be kept and
    // compared apart from the section.
    for (std::string_view path : dependencies->DependencyPaths(dependencies->GetNode(view.DependencyNode())))
      paths.emplace_back(path);
    return paths;
  }
  std::unique_ptr<OptionSection> options;
  std::unique_ptr<FileListSection> fileList;
  std::unique_ptr<DependencySection> dependencies;

 private:
  // Kept beside the stream so that Record can cut a record out by its offset.
  ByteVector bytes_;
  TrackedFile file_;
};

// Runs the command line program on GAME.PRJ in a temporary directory. Googletest makes a new
// fixture for each test, so every test starts with a fresh directory and the project from
// Project(); a test that needs another project replaces both `original` and the file.
class PrjRewrite : public testing::Test {
 protected:
  void SetUp() override { tree.WriteFile("GAME.PRJ", original); }
  // Puts the project's path right behind the command word: {"set", "--dry-run"} becomes set, the
  // path, --dry-run. The list must hold at least the command; with the command alone the path is
  // simply appended, as in the "nothing to set" case.
  ExecutableResult Prj(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, file);
    return RunExecutable(TREMVALE_PRJ_EXECUTABLE, arguments);
  }
  // Reads the disk at each call, so a value taken before a run does not show what the run wrote.
  std::string Now() { return tree.ReadFile("GAME.PRJ"); }

  // Must stay declared before `file`, whose initializer asks it for the path.
  HostTestDirectory tree;
  std::string original = Bytes(Project());
  std::string file = tree.PathOf("GAME.PRJ");
};

TEST_F(PrjRewrite, SettingTheValuesAFileHoldsGivesItsBytesBack) {
  // The options are named in another order than the file holds them (252, 279, 206 against 206,
  // 279, 252). Equal bytes therefore also show that set changes the values in place and does not
  // reorder the chain.
  ExecutableResult result = Prj({"set", "--output-dir", "C:\\WORK\\GAME\\OUT", "--defines", "STRICT;", "--option",
                                 "252=2", "--option", "279=0x8000", "--option", "206=1"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Now(), original);
  // The backup is made even though the new bytes equal the old ones.
  EXPECT_EQ(tree.ReadFile("GAME.PRJ.BAK"), original);
  // Moving a prefix onto itself (in its recorded letter case).
  ExecutableResult relocate = Prj({"relocate", "--from", "C:\\TC", "--to", "C:\\TC", "--no-backup"});
  EXPECT_EQ(relocate.status, 0) << relocate.err;
  EXPECT_EQ(Now(), original);
}

TEST_F(PrjRewrite, SetChangesOnlyTheOptionsAndKeepsTheOriginal) {
  // Option 279 is deliberately left out, so that its value can be checked as untouched below.
  ExecutableResult result = Prj({"set", "--output-dir", "D:\\OUT", "--include-dirs", "D:\\INC", "--library-dirs",
                                 "D:\\LIB;E:\\LIB", "--defines", "WIN31", "--option", "252=5", "--option",
                                 "3005=2", "--option", "206=7"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The changes are listed in the order of the arguments. Option 206 is a yes or no value: the 7
  // given is taken as 1, so the line reads 1 -> 1.
  EXPECT_EQ(result.out,
            "option 301 (output directory): \"C:\\WORK\\GAME\\OUT\" -> \"D:\\OUT\"\n"
            "option 302 (include directories): \"C:\\TC\\INCLUDE;C:\\WORK\\GAME\" -> \"D:\\INC\"\n"
            "option 303 (library directories): \"C:\\TC\\LIB\" -> \"D:\\LIB;E:\\LIB\"\n"
            "option 307 (defines): \"STRICT;\" -> \"WIN31\"\n"
            "option 252 (memory model): 2 (medium) -> 5 (huge)\n"
            "option 3005 (Windows framework library): 0 (none) -> 2 (dynamic)\n"
            "option 206 (graphics library (GRAPHICS.LIB)): 1 (yes) -> 1 (yes)\n" +
                file + ": written, the original kept as " + file + ".BAK\n");
  EXPECT_EQ(tree.ReadFile("GAME.PRJ.BAK"), original);
  Reread now(Now());
  EXPECT_EQ(now.options->GetText301(), "D:\\OUT");
  EXPECT_EQ(now.options->GetText302(), "D:\\INC");
  EXPECT_EQ(now.options->GetLibraryDirectories(), "D:\\LIB;E:\\LIB");
  EXPECT_EQ(now.options->GetText307(), "WIN31");
  EXPECT_EQ(now.options->GetByte252(), 5);
  EXPECT_EQ(now.options->GetChoice3005(), 2);
  EXPECT_EQ(now.options->GetLong279(), 0x8000u);
  Reread before(original);
  // Compares the records that set has no business with, head and payload, against the same records
  // of the original.
  for (uint16_t tag : {kWordPairTag, kFixedArrayTag, kFileListTag, kDependencyTag, kOffsetTableTag})
    EXPECT_EQ(now.Record(tag), before.Record(tag)) << tag;
  // Each text keeps the room it was given in the file, whatever its length: "D:\OUT" is shorter
  // than the path it replaces, yet the file does not shrink.
  EXPECT_EQ(Now().size(), original.size());
  // The last six bytes are the two 0xEE bytes behind the end record and the four before them, so
  // this shows that bytes after the end of the records are carried over.
  EXPECT_EQ(Now().substr(Now().size() - 6), original.substr(original.size() - 6));
}

// The options whose meaning is known are set by their names and words, in
// the order given, and read back as the IDE would read them.
TEST_F(PrjRewrite, SetTakesOptionsByTheirNames) {
  // Options 246 and 279 are both present because --kind sets them as a pair and is refused when
  // one is missing. Every other option named below has to be in the chain for the same reason: set
  // changes options, it does not add them.
  original = Bytes(ProjectFileBuilder()
                       .Header()
                       .Record(kOptionTag, OptionChainBuilder()
                                               .Word(kOptionFlag206, 1)
                                               .Word(kOptionFlag3004, 0)
                                               .Word(kOptionChoice3005, 0)
                                               .Word(kOptionChoice3006, 0)
                                               .Word(kOptionChoice3007, 1)
                                               .Long(kOptionLong246, 0x8000)
                                               .Byte(kOptionByte252, 1)
                                               .Long(kOptionLong279, 0x8000)
                                               .End()
                                               .Bytes())
                       .End()
                       .Bytes());
  // SetUp has already written the default project, so the file is replaced here.
  tree.WriteFile("GAME.PRJ", original);
  // The memory model is given twice, once by its own name in capitals and last as 252=compact, to
  // show that words are matched without regard to case and that the later value wins.
  ExecutableResult result =
      Prj({"set", "--memory-model", "LARGE", "--kind", "windows-program", "--graphics-library", "no",
           "--tv-library", "yes", "--windows-framework", "static", "--class-library", "dynamic", "--runtime-library",
           "dynamic", "--option", "252=compact", "--no-backup"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The two lines for --kind come first although --kind is the second argument; the others follow
  // the command line. The second line for option 252 starts from 4, the value set by the first,
  // not from the 1 in the file.
  EXPECT_EQ(result.out,
            "option 246 (kind of program, with 279): 0x8000 -> 0x700\n"
            "option 279 (kind of program, with 246): 0x8000 -> 0x400\n"
            "option 252 (memory model): 1 (small) -> 4 (large)\n"
            "option 206 (graphics library (GRAPHICS.LIB)): 1 (yes) -> 0 (no)\n"
            "option 3004 (text-mode framework library (TV.LIB)): 0 (no) -> 1 (yes)\n"
            "option 3005 (Windows framework library): 0 (none) -> 1 (static)\n"
            "option 3006 (container class library): 0 (none) -> 2 (dynamic)\n"
            "option 3007 (standard run-time library): 1 (static) -> 2 (dynamic)\n"
            "option 252 (memory model): 4 (large) -> 3 (compact)\n" +
                file + ": written\n");
  Reread now(Now());
  EXPECT_EQ(now.options->GetLong246(), 0x700u);
  EXPECT_EQ(now.options->GetLong279(), 0x400u);
  EXPECT_EQ(now.options->GetByte252(), 3);
  EXPECT_EQ(now.options->GetFlag206(), 0);
  EXPECT_EQ(now.options->GetFlag3004(), 1);
  EXPECT_EQ(now.options->GetChoice3005(), 1);
  EXPECT_EQ(now.options->GetChoice3006(), 2);
  EXPECT_EQ(now.options->GetChoice3007(), 2);
  // The show command has to put the same words to the stored numbers, here the pair 0x700 and
  // 0x400 and the memory model 3.
  ExecutableResult shown = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"show", file});
  EXPECT_NE(shown.out.find("(kind of program, with 279: Windows program)\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("(memory model: compact)\n"), std::string::npos) << shown.out;
}

// In this table status 2 goes with arguments that cannot be understood, such as an unknown word or
// option number, a missing "=" or an empty --from. Status 1 goes with requests that are well
// formed but that the value's limits or the file's contents rule out.
TEST_F(PrjRewrite, RefusedValuesWriteNothing) {
  // Two of the lengths traced: "STRICT;WIN31;" has 7 + 6 = 13 characters where 11 fit. Moving
  // C:\WORK to 80 letters D leaves "\GAME\MAIN.C", 12 characters, so the entry would have 80 + 12
  // = 92.
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {{"set", "--defines", "STRICT;WIN31;"},
       1, "option 307 (defines) holds at most 11 characters; \"STRICT;WIN31;\" has 13"},
      {{"set", "--output-dir", "D:\\OUT", "--option", "252=6"}, 1, "option 252 (memory model) takes 0, 1, 2, 3, 4 or 5, not 6"},
      {{"set", "--option", "252=256"}, 1, "option 252 (memory model) takes 0, 1, 2, 3, 4 or 5, not 256"},
      {{"set", "--option", "279=0x10000"},
       1, "option 279 (kind of program, with 246) takes 0x8000, 0x1, 0x100, 0x200, 0x400, 0x800 or 0x4000, not 0x10000"},
      {{"set", "--option", "3005=3"}, 1, "option 3005 (Windows framework library) takes 0, 1 or 2, not 3"},
      {{"set", "--option", "246=0x700"}, 1, "the file holds no option 246 (kind of program, with 279) to change"},
      {{"set", "--option", "252=x"}, 2,
       "option 252 (memory model) takes a number (or one of the words tiny, small, medium, compact, large, huge), "
       "not \"x\""},
      {{"set", "--memory-model", "big"}, 2, "option 252 (memory model) takes a number (or one of the words"},
      {{"set", "--class-library", "shared"}, 2, "option 3006 (container class library) takes a number"},
      {{"set", "--kind", "dos"}, 2, "--kind takes dos-program, windows-program or windows-dll, not \"dos\""},
      // The pair is set together or not at all: this file holds 279 alone.
      {{"set", "--kind", "windows-dll"}, 1, "the file holds no option 246"},
      {{"set", "--option", "999=1"}, 2, "option 999 is none that can be set"},
      {{"set", "--option", "252"}, 2, "--option takes ID=VALUE, not \"252\""},
      {{"set"}, 2, "set: nothing to set"},
      {{"relocate", "--from", "C:\\WORK", "--to", std::string(80, 'D')},
       1, "file list entry 0 would hold \"" + std::string(80, 'D') + "\\GAME\\MAIN.C\", 92 characters; a DOS path "
          "holds at most 79"},
      {{"relocate", "--from", "C:\\TC", "--to", "C:\\BORLAND\\TURBOC"},
       1, "option 303 (library directories) holds at most 127 characters"},
      {{"relocate", "--from", "", "--to", "D:"}, 2, "--from must not be empty"},
  };
  for (const Case& c : cases) {
    // The project written here is not put back, so cases placed behind this one in the table run
    // on it as well. The list is 10 + 110 = 120 characters long and fits its 127; the new prefix
    // is 17 characters instead of 5, which makes 132.
    if (c.arguments[0] == "relocate" && c.message.find("303") != std::string::npos) {
      // A library directory list that the move makes too long.
      original = Bytes(ProjectFileBuilder()
                           .Header()
                           .Record(kOptionTag, OptionChainBuilder()
                                                   .Text(kOptionLibraryDirectories,
                                                         "C:\\TC\\LIB;" + std::string(110, 'L'), 128)
                                                   .End()
                                                   .Bytes())
                           .End()
                           .Bytes());
      tree.WriteFile("GAME.PRJ", original);
    }
    ExecutableResult result = Prj(c.arguments);
    std::string line = testing::PrintToString(c.arguments);
    EXPECT_EQ(result.status, c.status) << line;
    // Searches for part of the message, since some cases give just its beginning.
    EXPECT_NE(result.err.find(c.message), std::string::npos) << line << "\n" << result.err;
    EXPECT_EQ(Now(), original) << line;
    // None of the cases passes --no-backup, so a missing backup shows that the refusal comes
    // before anything is written.
    EXPECT_FALSE(tree.Exists("GAME.PRJ.BAK")) << line;
  }
  // The listing names the project alone: no backup and no temporary file is left from any of the
  // runs.
  EXPECT_EQ(tree.Listing(), "GAME.PRJ");
}

TEST_F(PrjRewrite, DryRunShowsTheChangesAndWritesNothing) {
  ExecutableResult result = Prj({"set", "--output-dir", "D:\\OUT", "--dry-run"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "option 301 (output directory): \"C:\\WORK\\GAME\\OUT\" -> \"D:\\OUT\"\n" + file +
                            ": dry run, nothing written\n");
  ExecutableResult relocate = Prj({"relocate", "--from", "C:\\WORK\\GAME", "--to", "D:\\GAME", "--dry-run"});
  EXPECT_EQ(relocate.status, 0);
  // The five are file list entries 0 and 1, the GAME.H node, option 301 and the second directory
  // in option 302. A directory list is counted by the items that move.
  EXPECT_NE(relocate.out.find("5 paths moved\n"), std::string::npos) << relocate.out;
  EXPECT_EQ(Now(), original);
  EXPECT_EQ(tree.Listing(), "GAME.PRJ");
}

TEST_F(PrjRewrite, RelocateMovesEntriesDependenciesAndOptions) {
  // The prefix is given in small letters and still matches the paths recorded in capitals. The new
  // prefix is written as given, and the rest of each path keeps its own letter case, as in
  // gfx\draw.c.
  ExecutableResult result = Prj({"relocate", "--from", "c:\\work\\game", "--to", "D:\\GAMES\\SPACE"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "file list entry 0: \"C:\\WORK\\GAME\\MAIN.C\" -> \"D:\\GAMES\\SPACE\\MAIN.C\"\n"
            "file list entry 1: \"c:\\work\\game\\gfx\\draw.c\" -> \"D:\\GAMES\\SPACE\\gfx\\draw.c\"\n"
            "dependency node 2: \"C:\\WORK\\GAME\\GAME.H\" -> \"D:\\GAMES\\SPACE\\GAME.H\"\n"
            "option 301 (output directory): \"C:\\WORK\\GAME\\OUT\" -> \"D:\\GAMES\\SPACE\\OUT\"\n"
            "option 302 (include directories): \"C:\\TC\\INCLUDE;C:\\WORK\\GAME\" -> "
            "\"C:\\TC\\INCLUDE;D:\\GAMES\\SPACE\"\n"
            "5 paths moved\n" +
                file + ": written, the original kept as " + file + ".BAK\n");
  Reread now(Now());
  EXPECT_EQ(now.fileList->GetEntry(0)->Path(), "D:\\GAMES\\SPACE\\MAIN.C");
  EXPECT_EQ(now.fileList->GetEntry(1)->Path(), "D:\\GAMES\\SPACE\\gfx\\draw.c");
  EXPECT_EQ(now.fileList->GetEntry(2)->Path(), "GRAPHICS.LIB");
  // GAME.H's name became longer and the table was laid out anew, but the nodes keep their numbers,
  // so the entry still points to 3.
  EXPECT_EQ(now.fileList->GetEntry(0)->DependencyNode(), 3);
  EXPECT_EQ(now.Dependencies(0), (std::vector<std::string>{"C:\\TC\\INCLUDE\\STDIO.H", "D:\\GAMES\\SPACE\\GAME.H"}));
  EXPECT_EQ(now.options->GetText302(), "C:\\TC\\INCLUDE;D:\\GAMES\\SPACE");
  EXPECT_EQ(now.options->GetText307(), "STRICT;");
  Reread before(original);
  // The file list and the dependency table are left out here because the move changes them.
  for (uint16_t tag : {kWordPairTag, kFixedArrayTag, kOffsetTableTag})
    EXPECT_EQ(now.Record(tag), before.Record(tag)) << tag;
  // The prefix grows from 12 to 14 characters. The entries and options grow within their fixed
  // room; just the name in the dependency table takes more space in the file.
  EXPECT_EQ(Now().size(), original.size() + 2);  // GAME.H's name grew by two
  EXPECT_EQ(Now().substr(Now().size() - 6), original.substr(original.size() - 6));
  ExecutableResult check = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"check", file});
  EXPECT_EQ(check.status, 0) << check.out;

  // Moving back puts every recorded path where it was.
  ASSERT_EQ(Prj({"relocate", "--from", "D:\\GAMES\\SPACE", "--to", "C:\\WORK\\GAME", "--no-backup"}).status, 0);
  Reread back(Now());
  EXPECT_EQ(back.Dependencies(0), before.Dependencies(0));
  EXPECT_EQ(back.fileList->GetEntry(0)->Path(), "C:\\WORK\\GAME\\MAIN.C");
  EXPECT_EQ(back.Record(kDependencyTag), before.Record(kDependencyTag));
  // The way back ran with --no-backup, so the backup from the first move must still be there
  // unchanged.
  EXPECT_EQ(tree.ReadFile("GAME.PRJ.BAK"), original);
}

// A project in C:\PROJ\GAME that records the compiler's headers both ways:
// from the root of the drive and relative to its own folder.
class PrjRelocateFromFolder : public testing::Test {
 protected:
  void SetUp() override {
    NodeTableBuilder deps;
    // The names in the braces are evaluated from left to right, so they become nodes 1 to 5 as
    // written and the list comes after them. They cover five forms: up from the project's folder,
    // with a drive, from the root without a drive, a bare name and a subfolder. The messages in
    // the tests name nodes by these numbers.
    uint16_t list = deps.DependencyList({deps.NameNode("..\\..\\BORLANDC\\INCLUDE\\DOS.H"),
                                         deps.NameNode("C:\\BORLANDC\\INCLUDE\\STDIO.H"),
                                         deps.NameNode("\\BORLANDC\\INCLUDE\\MEM.H"), deps.NameNode("GAME.H"),
                                         deps.NameNode("OLD\\A.H")});
    original = Bytes(ProjectFileBuilder()
                         .Header()
                         .Record(kOptionTag, OptionChainBuilder()
                                                 .Text(kOptionText302, "..\\..\\BORLANDC\\INCLUDE;INC", 128)
                                                 .Text(kOptionLibraryDirectories, "C:\\BORLANDC\\LIB", 128)
                                                 .End()
                                                 .Bytes())
                         .Record(kFileListTag,
                                 FileListBuilder().Entry("MAIN.C", list).Entry("GRAPHICS.LIB").Entry("", 0, true).Bytes())
                         .Record(kDependencyTag, deps.Bytes())
                         .End()
                         .Bytes());
    // The host folder "c" plays drive C:, so the file is C:\PROJ\GAME\GAME.PRJ to the program, and
    // ..\..\BORLANDC leads to C:\BORLANDC. At another depth the relative names would no longer
    // match the prefix.
    tree.WriteFile("c/PROJ/GAME/GAME.PRJ", original);
  }
  // Tells the program through its environment which host folder each drive is. Without that it
  // could not tell where the project lies in DOS terms, which it needs to compare relative names
  // with a full prefix. Both letters name the same folder.
  ExecutableResult Relocate(const std::string& from, const std::string& to) {
    ExecutableOptions options;
    options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}, {"TREMVALE_DRIVE_D", tree.PathOf("c")}};
    return RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"relocate", file, "--from", from, "--to", to, "--no-backup"},
                         options);
  }
  std::string Now() { return tree.ReadFile("c/PROJ/GAME/GAME.PRJ"); }

  HostTestDirectory tree;
  std::string original;
  std::string file = tree.PathOf("c/PROJ/GAME/GAME.PRJ");
};

TEST_F(PrjRelocateFromFolder, NamesRelativeToTheProjectMoveAndKeepTheirForm) {
  ExecutableResult result = Relocate("C:\\BORLANDC", "C:\\BC31");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Five paths move: three nodes, one item of option 302 and option 303. GAME.H, OLD\A.H and the
  // item INC lie in the project's own folder and stay out of it.
  EXPECT_EQ(result.out,
            "dependency node 1: \"..\\..\\BORLANDC\\INCLUDE\\DOS.H\" -> \"..\\..\\BC31\\INCLUDE\\DOS.H\"\n"
            "dependency node 2: \"C:\\BORLANDC\\INCLUDE\\STDIO.H\" -> \"C:\\BC31\\INCLUDE\\STDIO.H\"\n"
            "dependency node 3: \"\\BORLANDC\\INCLUDE\\MEM.H\" -> \"\\BC31\\INCLUDE\\MEM.H\"\n"
            "option 302 (include directories): \"..\\..\\BORLANDC\\INCLUDE;INC\" -> \"..\\..\\BC31\\INCLUDE;INC\"\n"
            "option 303 (library directories): \"C:\\BORLANDC\\LIB\" -> \"C:\\BC31\\LIB\"\n"
            "5 paths moved\n" +
                file + ": written\n");
  Reread now(Now());
  EXPECT_EQ(now.Dependencies(0), (std::vector<std::string>{"..\\..\\BC31\\INCLUDE\\DOS.H", "C:\\BC31\\INCLUDE\\STDIO.H",
                                                           "\\BC31\\INCLUDE\\MEM.H", "GAME.H", "OLD\\A.H"}));

  // On another drive, only a full path leads there.
  tree.WriteFile("c/PROJ/GAME/GAME.PRJ", original);
  ExecutableResult other = Relocate("C:\\BORLANDC", "D:\\BC31");
  ASSERT_EQ(other.status, 0) << other.err;
  Reread there(Now());
  // A name such as ..\..\BC31 or \BC31 stays on the project's drive C:, so the first and third
  // names have to turn into full D: paths.
  EXPECT_EQ(there.Dependencies(0), (std::vector<std::string>{"D:\\BC31\\INCLUDE\\DOS.H", "D:\\BC31\\INCLUDE\\STDIO.H",
                                                             "D:\\BC31\\INCLUDE\\MEM.H", "GAME.H", "OLD\\A.H"}));
  EXPECT_EQ(there.options->GetText302(), "D:\\BC31\\INCLUDE;INC");
}

// `length` characters of folders that DOS holds, each of up to eight
// letters `letter`, separated by backslashes.
std::string Folders(char letter, size_t length) {
  std::string path;
  while (path.size() < length) {
    if (!path.empty())
      path += '\\';
    size_t left = length - path.size();
    size_t take = std::min<size_t>(8, left);
    // True just when nine characters are left: eight letters would leave room for a backslash and
    // nothing behind it. Taking seven leaves a backslash and one letter, so 63 ends in a folder of
    // seven and a folder of one.
    if (left - take == 1)
      --take;  // the path cannot end in a backslash
    path.append(take, letter);
  }
  return path;
}

// A move that makes a recorded path longer than DOS holds, as recorded or
// made full from the project's folder, is refused and nothing is written.
TEST_F(PrjRelocateFromFolder, AMoveThatMakesAPathTooLongForDosIsRefused) {
  // With 62 the recorded name has 6 + 62 + 14 = 82 characters, while its full path C:\... would
  // have just 79: the recorded form alone is reason enough to refuse.
  std::string deep = Folders('X', 62);
  std::string inside = Folders('N', 68);
  // The last two cases sit on the limit. A library directory is measured together with the library
  // from the file list: 3 + 64 + 13 for "\GRAPHICS.LIB" makes 80 and is refused, 3 + 63 + 13 makes
  // 79 and is moved.
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {"C:\\BORLANDC", "C:\\" + deep,
       "dependency node 1 would hold \"..\\..\\" + deep + "\\INCLUDE\\DOS.H\", 82 characters; a DOS "
       "path holds at most 79; nothing written"},
      {"C:\\PROJ\\GAME\\OLD", "C:\\PROJ\\GAME\\" + inside,
       "dependency node 5 would hold \"" + inside + "\\A.H\", whose full path C:\\PROJ\\GAME\\" + inside +
           "\\A.H has 85 characters; a DOS path holds at most 79; nothing written"},
      {"C:\\BORLANDC\\LIB", "C:\\" + Folders('L', 64),
       "option 303 (library directories) item \"C:\\" + Folders('L', 64) + "\" with GRAPHICS.LIB, would hold \"C:\\" +
           Folders('L', 64) + "\\GRAPHICS.LIB\", 80 characters; a DOS path holds at most 79; nothing written"},
      {"C:\\BORLANDC\\LIB", "C:\\" + Folders('L', 63), "1 path moved"},
  };
  for (const Case& c : cases) {
    ExecutableResult result = Relocate(c.from, c.to);
    // The expected message also tells which outcome the case wants, so a refusal must quote
    // "nothing written" in the table.
    bool refused = c.message.find("nothing written") != std::string::npos;
    EXPECT_EQ(result.status, refused ? 1 : 0) << c.to << result.err;
    // A refusal is reported on the error stream and a move on the standard output, so both are
    // searched.
    EXPECT_NE((result.err + result.out).find(c.message), std::string::npos) << c.to << "\n" << result.err << result.out;
    if (refused) {
      EXPECT_EQ(Now(), original) << c.to;
    }
    // The accepted case rewrites the file, so each case puts the original back for the next one.
    tree.WriteFile("c/PROJ/GAME/GAME.PRJ", original);
  }
}

// A move whose new prefix holds a name that DOS cannot hold (a blank, a
// name over 8.3, a second dot) would record paths that the copy refuses:
// it is refused and nothing is written. A recorded name that DOS could not
// hold before the move is no reason to refuse it.
TEST_F(PrjRelocateFromFolder, AMoveToNamesDosCannotHoldIsRefused) {
  // One case for each rule: a blank, a folder name over eight letters, a second dot, and a
  // semicolon, which would split one item of a directory list into two.
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {"C:\\BORLANDC", "C:\\PROGRAM FILES\\BC",
       "dependency node 1 would hold \"..\\..\\PROGRAM FILES\\BC\\INCLUDE\\DOS.H\", which is no DOS path: "
       "\"PROGRAM FILES\" is no DOS name"},
      {"C:\\BORLANDC", "C:\\BORLANDC31",
       "dependency node 1 would hold \"..\\..\\BORLANDC31\\INCLUDE\\DOS.H\", which is no DOS path: \"BORLANDC31\" is "
       "longer than a DOS name"},
      {"C:\\BORLANDC\\LIB", "C:\\BC.3.1\\LIB",
       "option 303 (library directories) item would hold \"C:\\BC.3.1\\LIB\", which is no DOS path: \"BC.3.1\" holds "
       "more than one dot"},
      {"C:\\BORLANDC\\LIB", "C:\\BC;D:\\LIB",
       "option 303 (library directories) would hold \"C:\\BC;D:\\LIB\", 2 directories where it holds 1"},
  };
  for (const Case& c : cases) {
    ExecutableResult result = Relocate(c.from, c.to);
    EXPECT_EQ(result.status, 1) << c.to << result.out;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.to << "\n" << result.err;
    EXPECT_NE(result.err.find("; nothing written"), std::string::npos) << c.to << "\n" << result.err;
    // The file is not written again between the cases; this check is what assures each case of the
    // original project.
    EXPECT_EQ(Now(), original) << c.to;
  }

  // A recorded name that was no DOS name already moves with the rest.
  NodeTableBuilder deps;
  uint16_t list = deps.DependencyList({deps.NameNode("C:\\BORLANDC\\INCLUDE\\WINDOWSX.HPP")});
  tree.WriteFile("c/PROJ/GAME/GAME.PRJ",
                 Bytes(ProjectFileBuilder()
                           .Header()
                           .Record(kFileListTag, FileListBuilder().Entry("MAIN.C", list).Entry("", 0, true).Bytes())
                           .Record(kDependencyTag, deps.Bytes())
                           .End()
                           .Bytes()));
  ExecutableResult moved = Relocate("C:\\BORLANDC", "C:\\BC31");
  EXPECT_EQ(moved.status, 0) << moved.err;
  EXPECT_NE(moved.out.find("\"C:\\BC31\\INCLUDE\\WINDOWSX.HPP\""), std::string::npos) << moved.out;
}

TEST_F(PrjRewrite, NoMatchingPathWritesNothing) {
  // Finding nothing to move counts as success. No backup is made either, though --no-backup is not
  // given.
  ExecutableResult result = Prj({"relocate", "--from", "E:\\ELSEWHERE", "--to", "D:\\"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, file + ": no recorded path begins with E:\\ELSEWHERE; nothing written\n");
  EXPECT_EQ(tree.Listing(), "GAME.PRJ");
}

// Killed at any moment, a rewrite leaves the old file or the new one, never
// a mixture or a truncated file.
TEST_F(PrjRewrite, AKillDuringTheWriteLeavesTheOldOrTheNewFile) {
  // A large project file, so that the write takes a while.
  ProjectFileBuilder large;
  large.Header().Record(kOptionTag, OptionChainBuilder().Text(kOptionText301, "C:\\A", 68).End().Bytes());
  // About 12.8 million bytes in all. Each record is filled with its own number, so the records
  // differ from one another.
  for (int i = 0; i < 200; ++i)
    large.Record(kFixedArrayTag, ByteVector(64000, uint8_t(i)));
  large.End();
  std::string old = Bytes(large.Bytes());
  tree.WriteFile("GAME.PRJ", old);
  // Makes sure the command accepts this file. If it were refused, every round would find the old
  // file and the test would show nothing.
  ASSERT_EQ(Prj({"set", "--output-dir", "C:\\B", "--dry-run"}).status, 0);
  std::string changed = old;
  // The sum has to land on the letter A of "C:\A"; the 3 steps over "C:\". The option must
  // therefore stay first in its chain and its record first in the file. Both texts have the same
  // length, so the two files differ in this byte alone.
  changed[32 + 4 + 4 + 3] = 'B';
  // The fixed seed gives the same series of delays in each run; where in the write a kill falls
  // still depends on the machine.
  std::mt19937 random(12);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 12; ++round) {
    // Even rounds go from A to B and odd rounds from B to A, so old and new change places in the
    // comparisons below.
    tree.WriteFile("GAME.PRJ", round % 2 ? changed : old);
    std::string to = round % 2 ? "C:\\A" : "C:\\B";
    pid_t pid = StartExecutable(TREMVALE_PRJ_EXECUTABLE, {"set", file, "--output-dir", to, "--no-backup"});
    // Waits between 0 and 29,999 microseconds, so that the kills are spread from before the write
    // to possibly after it.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    // SIGKILL cannot be caught, so the program gets no chance to finish or tidy up.
    kill(pid, SIGKILL);
    // The file is read after the process is gone, when it can no longer change it.
    WaitExecutable(pid);
    std::string now = Now();
    bool isOld = now == (round % 2 ? changed : old);
    bool isNew = now == (round % 2 ? old : changed);
    EXPECT_TRUE(isOld || isNew) << "round " << round << ": " << now.size() << " bytes";
    sawOld += isOld;
    sawNew += isNew;
  }
  EXPECT_GT(sawOld + sawNew, 0);
}

}  // namespace
}  // namespace tremvale

namespace tremvale {
namespace {

// The IDE's own project files moved and moved back: the dependency table
// is laid out anew twice and comes back byte for byte.
TEST(PrjSampleRewrite, RelocatingASampleAndBackGivesItsBytesBack) {
  // The samples are not part of the test's own data. Without the variable, or without DRAW6.PRJ in
  // the folder, which stands for the whole set, the test is skipped rather than failed.
  const char* samples = std::getenv("TREMVALE_SAMPLES_DIR");
  if (!samples || !std::filesystem::exists(std::string(samples) + "/DRAW6.PRJ"))
    GTEST_SKIP() << "The IDE's sample project files are not there: set TREMVALE_SAMPLES_DIR.";
  // `moved` is the exact number of paths the program must report. `listed` is false for
  // NUMBERS.PRJ, where paths move but the files command shows none of them.
  struct Case {
    std::string file, from, to;
    int moved;
    bool listed;  // `files` lists a moved path
  } cases[] = {
      {"DRAW6.PRJ", "..\\..\\INCLUDE", "C:\\MOVED\\INCLUDE", 14, true},
      {"FADEDEMO.PRJ", "C:\\TC", "D:\\OLD\\TURBOC", 9, true},
      {"NUMBERS.PRJ", "C:\\BC", "C:\\BORLANDC\\BC", 2, false},
  };
  for (const Case& c : cases) {
    HostTestDirectory tree;
    std::filesystem::copy_file(std::string(samples) + "/" + c.file, tree.PathOf(c.file));
    // The copy can take over a read-only mode from the sample, so the owner's right to write is
    // added before the program runs on it.
    std::filesystem::permissions(tree.PathOf(c.file), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::string original = tree.ReadFile(c.file);
    std::string path = tree.PathOf(c.file);
    ExecutableResult there = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"relocate", path, "--from", c.from, "--to", c.to});
    ASSERT_EQ(there.status, 0) << c.file << there.err;
    EXPECT_NE(there.out.find(std::to_string(c.moved) + " paths moved\n"), std::string::npos) << c.file << there.out;
    EXPECT_EQ(RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"check", path}).status, 0) << c.file;
    ExecutableResult files = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"files", path});
    // The backslash behind the prefix makes sure that a path below the new folder is found. The
    // comparison works both ways: for an unlisted case the prefix must not appear.
    EXPECT_EQ(files.out.find(c.to + "\\") != std::string::npos, c.listed) << c.file << files.out;
    // Run with --no-backup so that the backup of the first move, compared with the original at the
    // end, is not replaced by the moved file.
    ExecutableResult back =
        RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"relocate", path, "--from", c.to, "--to", c.from, "--no-backup"});
    ASSERT_EQ(back.status, 0) << c.file << back.err;
    Reread before(original);
    Reread after(tree.ReadFile(c.file));
    for (uint16_t tag : {kFileListTag, kDependencyTag, kWordPairTag, kFixedArrayTag, kOffsetTableTag})
      EXPECT_EQ(after.Record(tag), before.Record(tag)) << c.file << " tag " << tag;
    // The option record is not among the tags above; the two directory lists that a move can
    // change are compared by their text instead.
    EXPECT_EQ(after.options->GetText302(), before.options->GetText302()) << c.file;
    EXPECT_EQ(after.options->GetLibraryDirectories(), before.options->GetLibraryDirectories()) << c.file;
    EXPECT_EQ(tree.ReadFile(c.file + ".BAK"), original) << c.file;
  }
}

}  // namespace
}  // namespace tremvale
