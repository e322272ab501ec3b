// tremvale-prj's reading commands (show, files, check) and its command
// line, run as a user runs them: on the bundled example project, on the
// IDE's own sample project files and on damaged files built for the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/address_sanitizer.h"
#include "testing/host_test_directory.h"
#include "testing/executable_runner.h"
#include "testing/project_file_builder.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

// Host path of the bundled example. Several tests compare whole outputs with its listing, so a
// change to that file's size, records or names must be followed by their expected texts.
const std::string kDemo = std::string(TREMVALE_SOURCE_DIR) + "/examples/drive_c/DEMO/DEMO.PRJ";

// Runs the built program in a process of its own, so a test sees just what a user sees: the exit
// status, standard output and standard error. Nothing of the program is linked in and called
// directly.
ExecutableResult Prj(const std::vector<std::string>& arguments, const ExecutableOptions& options = {}) {
  return RunExecutable(TREMVALE_PRJ_EXECUTABLE, arguments, options);
}

// HostTestDirectory takes file contents as a string. Building it from the two iterators keeps zero
// bytes, which these binary files are full of.
std::string Bytes(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The folder of the IDE's sample project files, or empty.
std::string SamplesDirectory() {
  // The samples count as present only when DRAW6.PRJ is found in the folder, so a variable that is
  // set but points elsewhere gives the empty string too, and the test that needs them is skipped
  // instead of failing.
  const char* samples = std::getenv("TREMVALE_SAMPLES_DIR");
  if (!samples || !std::filesystem::exists(std::string(samples) + "/DRAW6.PRJ"))
    return "";
  return samples;
}

// Covers the ways a command line can be wrong: no command, an unknown one, a required FILE or --to
// left out, an unknown flag, a FILE too many and an option without its value. Each message need
// only contain the given part, so the parser's wording around it may change.
TEST(PrjCommandLine, UsageErrorsEndWithStatusTwoAndAMessage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "A subcommand is required"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"show"}, "FILE is required"},
      {{"show", kDemo, "--colour"}, "--colour"},
      {{"files", kDemo, kDemo}, kDemo},
      {{"check"}, "FILE is required"},
      {{"relocate", kDemo, "--from", "C:\\"}, "--to is required"},
      {{"set", kDemo, "--option"}, "--option"},
  };
  for (const Case& c : cases) {
    ExecutableResult result = Prj(c.arguments);
    std::string line = testing::PrintToString(c.arguments);
    EXPECT_EQ(result.status, 2) << line;
    // Standard output must stay empty, so that a script reading it never takes an error text for a
    // listing.
    EXPECT_EQ(result.out, "") << line;
    // rfind with start 0 can match only at the very beginning, so this demands that the message
    // opens with the program's name, not merely that it holds it.
    EXPECT_EQ(result.err.rfind("tremvale-prj: ", 0), 0u) << line << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << line << result.err;
  }
}

TEST(PrjCommandLine, HelpOnEveryLevelAndVersion) {
  ExecutableResult top = Prj({"--help"});
  EXPECT_EQ(top.status, 0);
  // A command added to the program belongs in this list and in the table below, which holds the
  // options its own help must name.
  for (const char* command : {"show", "files", "plan", "deps", "extract", "check", "set", "relocate", "export"})
    EXPECT_NE(top.out.find(command), std::string::npos) << command;
  // The description says what the program does, the newer commands too,
  // and how every command names its project file.
  std::string description = top.out.substr(0, top.out.find("Usage:"));
  // Only the text in front of "Usage:" is searched. The command names also stand in the list of
  // subcommands, so a search of the whole help would not show that the description mentions them.
  for (const char* part : {"(deps)", "(extract)", "(export)", "FILE is a host path",
                           "where no host file has that name"})
    EXPECT_NE(description.find(part), std::string::npos) << part << "\n" << description;
  struct Case {
    std::string command;
    std::vector<std::string> options;
  } cases[] = {
      {"show", {"--deps", "--json"}},
      {"files", {"--no-deps", "-0"}},
      {"check", {"FILE"}},
      {"deps", {"FILE", "a DOS path where no host file has that name", "--json", "--no-scan", "--include-dir"}},
      {"extract", {"FILE", "a DOS path where no host file has that name", "--output", "--exclude", "--include",
                   "--no-scan", "--include-dir", "--case", "--dry-run", "--json", "--allow-missing", "--build-file"}},
      {"plan", {"--output", "--exclude", "--include", "--no-deps", "--json"}},
      {"set", {"--output-dir", "--include-dirs", "--library-dirs", "--defines", "--memory-model", "--kind",
               "--graphics-library", "--tv-library", "--windows-framework", "--class-library", "--runtime-library",
               "--option", "--no-backup", "--dry-run"}},
      {"relocate", {"--from", "--to", "--no-backup", "--dry-run"}},
      {"export", {"FILE", "a DOS path where no host file has that name", "--format", "make|cmake|json", "--output",
                  "--toolchain"}},
  };
  // Besides the wanted options, each command's help is searched for leftovers of the parser's
  // automatic formatting, so a new option must be given its own value name and description to
  // pass.
  for (const Case& c : cases) {
    ExecutableResult help = Prj({c.command, "--help"});
    EXPECT_EQ(help.status, 0) << c.command;
    for (const std::string& option : c.options)
      EXPECT_NE(help.out.find(option), std::string::npos) << c.command << " " << option;
    // No flag shows CLI11's own value for it, as "--no-backup{false}".
    EXPECT_EQ(help.out.find('{'), std::string::npos) << c.command << "\n" << help.out;
    // Nor its own name for a value of no stated kind, nor a list of
    // choices it appends to one that the help already names.
    EXPECT_EQ(help.out.find(" TEXT"), std::string::npos) << c.command << "\n" << help.out;
    EXPECT_EQ(help.out.find(":{"), std::string::npos) << c.command << "\n" << help.out;
  }
  ExecutableResult version = Prj({"--version"});
  EXPECT_EQ(version.status, 0);
  // The comparison is exact: the version and one line feed, with no program name in front, so a
  // script can use the output as it is.
  EXPECT_EQ(version.out, std::string(TREMVALE_PRJ_EXPECTED_VERSION) + "\n");
}

// The numbers hang together: a record takes a head of 4 bytes and its payload, so the first one at
// 32 with 268 bytes is followed by 32 + 4 + 268 = 304, then 304 + 4 + 432 = 740 and 740 + 4 + 213
// = 957. The end record's head brings the file to 961 bytes. The file list's 432 bytes are 4
// entries of 108.
TEST(PrjShow, ExampleProjectAsText) {
  ExecutableResult result = Prj({"show", "--deps", kDemo});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "File: " + kDemo + " (961 bytes)\n"
            "Header: project file, version 7.1, version word 0x0701\n"
            "Records:\n"
            "  offset     32  tag    50  options        length   268\n"
            "  offset    304  tag    53  file list      length   432\n"
            "  offset    740  tag    54  dependencies   length   213\n"
            "  offset    957  tag 65535  end\n"
            "File list: 4 entries\n"
            "    0  MAIN.C                    node     7  4 dependencies\n"
            "    1  GFX\\DRAW.C                node     8  3 dependencies\n"
            "    2  MOUSE.LIB                 node     0  0 dependencies\n"
            "    3  end flag (the list stops here)\n"
            "Dependencies:\n"
            "  MAIN.C\n"
            "    C:\\TC\\INCLUDE\\STDIO.H\n"
            "    C:\\TC\\INCLUDE\\CONIO.H\n"
            "    C:\\LIBS\\INCLUDE\\MOUSE.H\n"
            "    DEMO.H\n"
            "  GFX\\DRAW.C\n"
            "    ..\\TC\\INCLUDE\\GRAPHICS.H\n"
            "    GFX\\DRAW.H\n"
            "    DEMO.H\n"
            "  MOUSE.LIB\n"
            "Options: 2 items, end item\n"
            "  id   302  length   128  text \"C:\\TC\\INCLUDE;C:\\LIBS\\INCLUDE\"  (include directories)\n"
            "  id   303  length   128  text \"C:\\TC\\LIB;C:\\LIBS\\LIB\"  (library directories)\n");
  // The dependency section appears only on request. The counts in the file list do not depend on
  // the flag, so the heading is what tells the two outputs apart.
  ExecutableResult plain = Prj({"show", kDemo});
  EXPECT_EQ(plain.out.find("Dependencies:"), std::string::npos);
}

TEST(PrjFiles, WalkOrderEachOnceAndNulSeparated) {
  // The walk puts a file's dependencies directly behind it, before the next file of the list.
  // DEMO.H is needed by both MAIN.C and GFX\DRAW.C, and stands only where it is met first. The run
  // without a flag expects this same text, which makes --deps the default here, unlike in show.
  const std::string all = "MAIN.C\nC:\\TC\\INCLUDE\\STDIO.H\nC:\\TC\\INCLUDE\\CONIO.H\nC:\\LIBS\\INCLUDE\\MOUSE.H\n"
                          "DEMO.H\nGFX\\DRAW.C\n..\\TC\\INCLUDE\\GRAPHICS.H\nGFX\\DRAW.H\nMOUSE.LIB\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"files", kDemo}, all},
      {{"files", "--deps", kDemo}, all},
      {{"files", "--no-deps", kDemo}, "MAIN.C\nGFX\\DRAW.C\nMOUSE.LIB\n"},
      {{"files", "-0", "--no-deps", kDemo}, std::string("MAIN.C\0GFX\\DRAW.C\0MOUSE.LIB\0", 28)},
  };
  // The last case gives the string's length, as a literal would otherwise end at its first zero
  // byte: 7 bytes for MAIN.C, 11 for GFX\DRAW.C and 10 for MOUSE.LIB, each with its terminator,
  // make 28. The last name is terminated as well, not just separated from a next one.
  for (const Case& c : cases) {
    ExecutableResult result = Prj(c.arguments);
    EXPECT_EQ(result.status, 0) << testing::PrintToString(c.arguments);
    EXPECT_EQ(result.out, c.out) << testing::PrintToString(c.arguments);
  }
}

// DOS names do not depend on letter case, so the first spelling met wins and later ones are
// dropped, for entries of the file list and for dependencies alike. BEHIND.C stands after the
// entry with the end flag and so must not be listed at all.
TEST(PrjFiles, NamesInAnotherLetterCaseAreListedOnce) {
  HostTestDirectory tree;
  NodeTableBuilder deps;
  uint16_t a = deps.NameNode("inc\\a.h");
  uint16_t b = deps.NameNode("INC\\A.H");
  // Both spellings get a node of their own, so the test depends on the comparison of names, not on
  // two cells naming the same node.
  uint16_t list = deps.DependencyList({a, b});
  tree.WriteFile("P.PRJ", Bytes(ProjectFileBuilder()
                                    .Header()
                                    .Record(kFileListTag, FileListBuilder()
                                                              .Entry("MAIN.C", list)
                                                              .Entry("main.c", list)
                                                              .Entry("", 0, true)
                                                              .Entry("BEHIND.C")
                                                              .Bytes())
                                    .Record(kDependencyTag, deps.Bytes())
                                    .End()
                                    .Bytes()));
  ExecutableResult result = Prj({"files", tree.PathOf("P.PRJ")});
  EXPECT_EQ(result.out, "MAIN.C\ninc\\a.h\n");
}

// A name holding a line feed would reach xargs as two names, and one
// holding an escape sequence would retitle the terminal.
TEST(PrjFiles, ControlBytesAreEscapedOnLinesAndKeptRawWithNul) {
  // One control byte is put in a file list entry and two in a dependency name, as both kinds of
  // name reach the output.
  HostTestDirectory tree;
  NodeTableBuilder deps;
  uint16_t list = deps.DependencyList({deps.NameNode("INC\x1B]0;owned\x07.H")});
  tree.WriteFile("P.PRJ", Bytes(ProjectFileBuilder()
                                    .Header()
                                    .Record(kFileListTag, FileListBuilder()
                                                              .Entry("A.C\nB.C", list)
                                                              .Entry("", 0, true)
                                                              .Bytes())
                                    .Record(kDependencyTag, deps.Bytes())
                                    .End()
                                    .Bytes()));
  ExecutableResult lines = Prj({"files", tree.PathOf("P.PRJ")});
  EXPECT_EQ(lines.status, 0);
  // The doubled backslashes make the expected text hold a literal \x0A, four visible characters in
  // place of the one byte. The line feeds that remain are those that end the two names.
  EXPECT_EQ(lines.out, "A.C\\x0AB.C\nINC\\x1B]0;owned\\x07.H\n");
  ExecutableResult nul = Prj({"files", "-0", tree.PathOf("P.PRJ")});
  // With -0 a zero byte ends each name, so a line feed inside one can split nothing and the bytes
  // pass unchanged. The length covers 8 bytes for the first name and 16 for the second,
  // terminators included.
  EXPECT_EQ(nul.out, std::string("A.C\nB.C\0INC\x1B]0;owned\x07.H\0", 24));
}

// Checks samples of the same facts as the text test, on the same file: offsets, lengths, node
// numbers and labels must agree with the figures there, so the two tests change together.
TEST(PrjShow, JsonHoldsTheSameAsTheText) {
  ExecutableResult result = Prj({"show", "--json", "--deps", kDemo});
  ASSERT_EQ(result.status, 0);
  nlohmann::json d = nlohmann::json::parse(result.out);
  EXPECT_EQ(d["file"], kDemo);
  EXPECT_EQ(d["size"], 961);
  EXPECT_EQ(d["header"]["format"], "FORMAT_VERSION_7_1");
  EXPECT_EQ(d["header"]["version"], 0x0701);
  // The end record counts as one of the four, as it does among the lines of the text form.
  ASSERT_EQ(d["records"].size(), 4u);
  EXPECT_EQ(d["records"][1]["tag"], 53);
  EXPECT_EQ(d["records"][1]["offset"], 304);
  EXPECT_EQ(d["records"][1]["length"], 432);
  EXPECT_EQ(d["chainEnd"]["kind"], "end record");
  const auto& entries = d["fileList"]["entries"];
  // The entry with the end flag is kept as an element of its own, the fourth, so the index in the
  // array is the entry's index in the record.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1]["path"], "GFX\\DRAW.C");
  EXPECT_EQ(entries[1]["dependencyNode"], 8);
  EXPECT_EQ(entries[1]["dependencyCount"], 3);
  EXPECT_EQ(entries[3]["endFlag"], true);
  EXPECT_EQ(d["fileList"]["dependencies"][0]["dependencies"][3], "DEMO.H");
  const auto& items = d["options"]["items"];
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]["id"], 303);
  EXPECT_EQ(items[1]["type"], "text");
  EXPECT_EQ(items[1]["text"], "C:\\TC\\LIB;C:\\LIBS\\LIB");
  EXPECT_EQ(items[1]["label"], "library directories");
  ExecutableResult plain = Prj({"show", "--json", kDemo});
  // Without --deps the key is left out altogether, not given as an empty array, so a reader can
  // tell "not asked for" from "none".
  EXPECT_FALSE(nlohmann::json::parse(plain.out)["fileList"].contains("dependencies"));
}

TEST(PrjShow, RecordsBehindTheEndCutShortAndOddBytesAreNamed) {
  HostTestDirectory tree;
  // The order matters for the indexes used below: options 0, file list 1, end record 2, then word
  // pair 3 and fixed array 4 behind the end. The last one's head claims 400 bytes and only 3
  // follow, which is what makes it cut short.
  ByteVector bytes = ProjectFileBuilder()
                         .Header()
                         .Record(kOptionTag, OptionChainBuilder()
                                                 .Byte(kOptionByte252, 3)
                                                 .Long(kOptionLong279, 0x4000)
                                                 .Item(999, {1, 2, 3})
                                                 .Text(kOptionText307, "A\x81Z", 8)
                                                 .Text(555, "not labelled", 16)
                                                 .End()
                                                 .Bytes())
                         .Record(kFileListTag, FileListBuilder().Entry("A\x01.C").Entry("", 0, true).Bytes())
                         .End()
                         .Record(kWordPairTag, {1, 2, 3, 4, 5, 6})
                         .RecordHead(kFixedArrayTag, 400)
                         .Raw({9, 9, 9})
                         .Bytes();
  tree.WriteFile("ODD.PRJ", Bytes(bytes));
  ExecutableResult text = Prj({"show", tree.PathOf("ODD.PRJ")});
  EXPECT_EQ(text.status, 0);
  // Looks for single lines and not the whole output, so this test holds as long as these forms do.
  // Labelled options are shown by their kind, as number or text, while 999 and 555 have no label
  // and are shown as plain bytes, even though 555 was built from text.
  for (const char* line : {
           "tag    51  word pair      length     6  behind the end record\n",
           "tag    10  fixed array    length   400  behind the end record  cut short: 3 of 400 bytes\n",
           "  id   252  length     1  number 3 (0x03)  (memory model: compact)\n",
           // Without 246 beside it, 279 alone tells no kind of program.
           "  id   279  length     4  number 16384 (0x00004000)  (kind of program, with 246)\n",
           "  id   999  length     3  bytes 01 02 03\n",
           "  id   307  length     8  text \"A\\x81Z\"  (defines)\n",
           "  id   555  length    16  bytes 6E 6F 74",
           "    0  A\\x01.C  ",
       })
    EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
  // The line of 555 is given in full here, 12 characters and 4 bytes of padding, with the opening
  // of a label after it: no such label may follow an option the program does not know.
  EXPECT_EQ(text.out.find("555  length    16  bytes 6E 6F 74 20 6C 61 62 65 6C 6C 65 64 00 00 00 00  ("),
            std::string::npos);
  nlohmann::json d = nlohmann::json::parse(Prj({"show", "--json", tree.PathOf("ODD.PRJ")}).out);
  // JSON text is Unicode, and the single byte 0x81 is not valid UTF-8, so it is given as the code
  // point of the same value. The text form writes it as an escape instead.
  EXPECT_EQ(d["options"]["items"][3]["text"], "A\u0081Z");
  // Index 4 is the record whose payload is missing most of its bytes. It carries both marks, as
  // being behind the end and being cut short are told separately, and `present` gives the bytes
  // that are there.
  EXPECT_EQ(d["records"][4]["behindEnd"], true);
  EXPECT_EQ(d["records"][4]["cutShort"], true);
  EXPECT_EQ(d["records"][4]["present"], 3);
}

// Gives the check tests a directory and a way to put a built file in it. GoogleTest makes a new
// fixture object for each test, so files of one test are not seen by another.
class PrjCheck : public testing::Test {
 protected:
  // Returns the full host path, which the program repeats at the start of its result line, so
  // tests build the expected line from this value.
  std::string Write(const std::string& name, const ByteVector& bytes) {
    tree.WriteFile(name, Bytes(bytes));
    return tree.PathOf(name);
  }
  HostTestDirectory tree;
};

// Each file is sound but for the one thing under test, because the result line is compared whole:
// a second fault in a file would add its text behind "; " and fail the case. CUT.PRJ is the one
// that expects several, as a cut payload also leaves the chain without its end and the record
// unloadable.
TEST_F(PrjCheck, EachDamageIsNamedAndMakesStatusOne) {
  // This chain takes 24 bytes: the 16 of the text and two item heads of 4, one for the item and
  // one for the end item. So the stray byte in CUTHEAD.PRJ lies at 32 + 4 + 24 = 60, the offset
  // its message names.
  ByteVector options = OptionChainBuilder().Text(kOptionLibraryDirectories, "C:\\LIB", 16).End().Bytes();
  // A list that is in order, for the cases whose fault lies in another record.
  ByteVector list = FileListBuilder().Entry("A.C").Entry("", 0, true).Bytes();
  struct Case {
    std::string name;
    ByteVector bytes;
    std::string fault;
  } cases[] = {
      {"NOTPRJ.PRJ", ByteVector(40, 'x'), "the header is not a project file's"},
      {"NOEND.PRJ", ProjectFileBuilder().Header().Record(kOptionTag, options).Bytes(),
       "the record chain ends without an end record"},
      {"CUT.PRJ", ProjectFileBuilder().Header().RecordHead(kFileListTag, 108).Raw({1, 2}).Bytes(),
       "record at offset 32, tag 53 (file list), is cut short: 2 of 108 bytes; the record chain ends without an end "
       "record; tag 53 (file list) does not load"},
      {"CUTHEAD.PRJ", ProjectFileBuilder().Header().Record(kOptionTag, options).Raw({0x35}).Bytes(),
       "record head at offset 60 is cut short"},
      {"OPTEND.PRJ",
       ProjectFileBuilder().Header().Record(kOptionTag, OptionChainBuilder().Byte(252, 1).Bytes()).End().Bytes(),
       "option chain has no end item"},
      {"OPTCUT.PRJ",
       ProjectFileBuilder().Header().Record(kOptionTag, {0x2D, 0x01, 0x10, 0x00, 'C'}).End().Bytes(),
       "option 301 at payload offset 0 reaches past its payload"},
      {"NOFLAG.PRJ",
       ProjectFileBuilder().Header().Record(kFileListTag, FileListBuilder().Entry("A.C").Bytes()).End().Bytes(),
       "file list has no entry with the end flag"},
      {"NODE.PRJ",
       ProjectFileBuilder()
           .Header()
           .Record(kFileListTag, FileListBuilder().Entry("A.C", 5).Entry("", 0, true).Bytes())
           .Record(kDependencyTag, [] {
             // Nodes are numbered from 1: the name is node 1 and the list is node 2, so the
             // entry's node 5 falls outside 1 to 2.
             NodeTableBuilder deps;
             deps.DependencyList({deps.NameNode("A.H")});
             return deps.Bytes();
           }())
           .End()
           .Bytes(),
       "file list entry 0 names dependency node 5, outside 1 to 2"},
      {"CELL.PRJ",
       ProjectFileBuilder()
           .Header()
           .Record(kFileListTag, list)
           .Record(kDependencyTag, [] {
             // The table holds the list alone, as node 1. Its only cell names node 7, which does
             // not exist, so the range in the message is 1 to 1.
             NodeTableBuilder deps;
             deps.DependencyList({7});
             return deps.Bytes();
           }())
           .End()
           .Bytes(),
       "tag 54 (dependencies): cell 1 of node 1 names node 7, outside 1 to 1"},
      {"CELLS.PRJ",
       ProjectFileBuilder()
           .Header()
           .Record(kFileListTag, list)
           .Record(kDependencyTag, [] {
             // The node is put in raw with a count of 9 cells but only one behind it. A builder
             // call that counts its own cells could not make this contradiction.
             NodeTableBuilder deps;
             deps.RawNode(DependencyListNode({1}, 9));
             return deps.Bytes();
           }())
           .End()
           .Bytes(),
       "tag 54 (dependencies): the 9 cells of node 1 reach past the payload"},
      {"SLOTS.PRJ",
       ProjectFileBuilder().Header().Record(kFileListTag, list).Record(kDependencyTag, {5, 0, 4, 0}).End().Bytes(),
       "tag 54 (dependencies): its 5 slots reach past the payload"},
      {"OUTSIDE.PRJ",
       ProjectFileBuilder().Header().Record(kFileListTag, list).Record(kOffsetTableTag, {1, 0, 40, 0}).End().Bytes(),
       "tag 55 (offset table): node 1 lies outside the payload"},
      {"NAME.PRJ",
       ProjectFileBuilder()
           .Header()
           .Record(kFileListTag, list)
           .Record(kDependencyTag, {1, 0, 4, 0, 0xFF, 0, 0, 0, 0, 'A', '.', 'H'})
           .End()
           .Bytes(),
       "tag 54 (dependencies): the path of node 1 reaches past the payload"},
  };
  // Collects the path of each file as it is written, for one last run over them all.
  std::vector<std::string> arguments = {"check"};
  for (const Case& c : cases) {
    std::string path = Write(c.name, c.bytes);
    arguments.push_back(path);
    ExecutableResult result = Prj({"check", path});
    EXPECT_EQ(result.status, 1) << c.name;
    // The judgement of the header stands in front of the fault. NOTPRJ.PRJ is the only file
    // without a built header, hence the only one to be called no project file.
    std::string judgement = c.name == "NOTPRJ.PRJ" ? "not a project file" : "project file, version 7.1";
    EXPECT_EQ(result.out, path + ": damaged, " + judgement + ": " + c.fault + "\n1 file checked: 0 sound, 1 damaged\n")
        << c.name;
  }
  // A sound file and a missing one join the damaged ones, so the last run shows that neither stops
  // the check from going on to the rest.
  arguments.push_back(Write("GOOD.PRJ", ProjectFileBuilder().Header().Record(kFileListTag, list).End().Bytes()));
  arguments.push_back(tree.PathOf("MISSING.PRJ"));
  ExecutableResult all = Prj(arguments);
  // One bad file is enough for status 1, whatever the others are.
  EXPECT_EQ(all.status, 1);
  EXPECT_NE(all.out.find(tree.PathOf("GOOD.PRJ") + ": sound, project file, version 7.1\n"), std::string::npos);
  EXPECT_NE(all.out.find(tree.PathOf("MISSING.PRJ") + ": unreadable: cannot be opened\n"), std::string::npos);
  // The 13 files of the table, the sound one and the missing one make 15. The part about
  // unreadable files appears only when there are some: the totals of the single runs above end
  // after "damaged".
  EXPECT_NE(all.out.find("15 files checked: 1 sound, 13 damaged, 1 unreadable\n"), std::string::npos) << all.out;
}

// Neither an older version nor a file without a file list is damage: OLD.PRJ and SEVEN.PRJ hold a
// header and an end record, nothing more. The version only changes the wording of the judgement.
TEST_F(PrjCheck, SoundFilesOfEveryVersionAndZeroPaddingGiveStatusZero) {
  ByteVector list = FileListBuilder().Entry("A.C").Entry("", 0, true).Bytes();
  // Zero bytes would read as empty records of tag 0 if the chain were followed past its end, here
  // 300 / 4 = 75 of them. Behind the end record they count as padding instead.
  ByteVector padded = ProjectFileBuilder().Header().Record(kFileListTag, list).End().Raw(ByteVector(300, 0)).Bytes();
  std::string a = Write("PADDED.PRJ", padded);
  std::string b = Write("OLD.PRJ", ProjectFileBuilder().Header(0x0601).End().Bytes());
  std::string c = Write("SEVEN.PRJ", ProjectFileBuilder().Header(0x0700).End().Bytes());
  ExecutableResult result = Prj({"check", a, b, c});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, a + ": sound, project file, version 7.1\n" + b +
                            ": sound, project file of another version\n" + c +
                            ": sound, project file, version 7 but not 7.1\n3 files checked: 3 sound, 0 damaged\n");
  // show must still mention the padding, as one line with its size and not as a row of records.
  EXPECT_NE(Prj({"show", a}).out.find("  300 zero bytes behind the end record\n"), std::string::npos);
}

// Names that the copy refuses or mishandles are faults of the file: a
// path over 79 characters, a control byte, a wildcard, a name over 8.3 or
// with two dots, a colon inside.
TEST_F(PrjCheck, RecordedPathsThatDosCannotHoldAreReported) {
  // The drive takes 3 characters, the eight directories 64, the separators between them 7 and
  // "\ABC.C" 6, together 80: one more than a DOS path may have. Each part by itself is a valid 8.3
  // name, so the length is the only fault.
  std::string deep = "C:\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\" + std::string(8, 'F') + "\\" +
                     std::string(8, 'G') + "\\" + std::string(8, 'H') + "\\" + std::string(8, 'I') + "\\" +
                     std::string(8, 'J') + "\\" + std::string(8, 'K') + "\\ABC.C";
  // Guards the boundary: with a shorter path the cases built on it would test nothing, and their
  // messages name the number 80.
  ASSERT_EQ(deep.size(), 80u);
  // Each case puts one bad name in one of the three places that hold paths (file list, dependency
  // node, library directories) and valid ones, or none, in the others. An empty `fault` stands for
  // a sound file. The first two cases show that relative paths, "..", lists with semicolons and
  // full paths are accepted.
  struct Case {
    std::string entry, dependency, libraries;
    std::string fault;
  } cases[] = {
      {"A.C", "INC\\A.H", "C:\\LIB", ""},
      {"..\\SRC\\MAIN.C", "C:\\TC\\INCLUDE\\SYS\\STAT.H", "C:\\TC\\LIB;C:\\LIBS\\LIB", ""},
      {deep, "A.H", "", "file list entry 0 \"" + deep + "\" is no DOS path: 80 characters, more than the 79 of a DOS path"},
      {"A.C", "A\x1B[2J.H", "", "dependency node 1 \"A\\x1B[2J.H\" is no DOS path: it holds a control character"},
      {"*.C", "A.H", "", "file list entry 0 \"*.C\" is no DOS path: it holds a wildcard"},
      {"PARSER_TABLE.C", "A.H", "",
       "file list entry 0 \"PARSER_TABLE.C\" is no DOS path: \"PARSER_TABLE.C\" is longer than a DOS name (8 "
       "characters, a dot and 3)"},
      {"A.C", "SUB.DIR.X\\A.H", "", "dependency node 1 \"SUB.DIR.X\\A.H\" is no DOS path: \"SUB.DIR.X\" holds more than one dot"},
      {"A+B.C", "A.H", "", "file list entry 0 \"A+B.C\" is no DOS path: \"A+B.C\" is no DOS name (a character DOS forbids in "
                           "names, or nothing behind its dot)"},
      {"A.C", "MY INC\\A.H", "", "dependency node 1 \"MY INC\\A.H\" is no DOS path: \"MY INC\" is no DOS name (a character DOS "
                                 "forbids in names, or nothing behind its dot)"},
      {"A.C", "A.H", "C:\\LIB;D:\\X:Y", "option 303 (library directories) item \"D:\\X:Y\" is no DOS path: it holds a colon "
                                      "that follows no drive letter"},
      {"A.C", "A.H", deep, "option 303 (library directories) item \"" + deep + "\" is no DOS path: 80 characters, more "
                                                                             "than the 79 of a DOS path"},
  };
  for (const Case& c : cases) {
    // The name is added before the list that refers to it, so it is node 1, the number the
    // expected messages give.
    NodeTableBuilder deps;
    uint16_t list = deps.DependencyList({deps.NameNode(c.dependency)});
    // The same file name is used for each case, so the file is written anew on every turn and the
    // expected line differs only in its fault.
    std::string path = Write("NAMES.PRJ", ProjectFileBuilder()
                                              .Header()
                                              .Record(kOptionTag, OptionChainBuilder()
                                                                      .Text(kOptionLibraryDirectories, c.libraries, 128)
                                                                      .End()
                                                                      .Bytes())
                                              .Record(kFileListTag, FileListBuilder()
                                                                        .Entry(c.entry, list)
                                                                        .Entry("", 0, true)
                                                                        .Bytes())
                                              .Record(kDependencyTag, deps.Bytes())
                                              .End()
                                              .Bytes());
    ExecutableResult result = Prj({"check", path});
    // Only the first line is compared, as the second is the total that other tests cover.
    std::string line = result.out.substr(0, result.out.find('\n'));
    if (c.fault.empty()) {
      EXPECT_EQ(result.status, 0) << c.entry << " " << result.out;
      EXPECT_EQ(line, path + ": sound, project file, version 7.1");
    } else {
      // A bad name counts as damage like a broken record does, so the status is 1 although the
      // file's structure is in order.
      EXPECT_EQ(result.status, 1) << c.fault;
      EXPECT_EQ(line, path + ": damaged, project file, version 7.1: " + c.fault);
    }
  }
}

// The IDE ends many a file list with a last entry cut short by the end of
// its payload, 2 to 104 bytes whose flag byte holds the end flag: that
// ends the list. A cut-short tail without the flag, or without its flag
// byte, ends nothing.
TEST_F(PrjCheck, ACutShortLastEntryHoldingTheEndFlagEndsTheList) {
  // `check` is the judgement expected from the check command, `shown` a line expected from show:
  // the two commands must agree on whether the tail ends the list.
  struct Case {
    std::string name;
    ByteVector tail;
    std::string check;
    std::string shown;
  } cases[] = {
      {"TWO.PRJ", {0, 0x80}, "sound, project file, version 7.1", "    1  end flag (the list stops here), in the record's last 2 bytes\n"},
      {"LONG.PRJ", ByteVector(104, 0xFF), "sound, project file, version 7.1",
       "    1  end flag (the list stops here), in the record's last 104 bytes\n"},
      {"NOFLAG.PRJ", {0, 0x7F, 0, 0}, "damaged, project file, version 7.1: file list has no entry with the end flag",
       "  4 bytes behind the last whole entry\n"},
      {"ONEBYTE.PRJ", {0x80}, "damaged, project file, version 7.1: file list has no entry with the end flag",
       "  1 bytes behind the last whole entry\n"},
  };
  // The tails mark the limits of the rule. TWO.PRJ is the shortest that reaches the flag byte, its
  // second one. NOFLAG.PRJ has all bits of that byte set but 0x80, so other bits must not count,
  // and ONEBYTE.PRJ has 0x80 in the first byte, where it means nothing.
  for (const Case& c : cases) {
    std::string path = Write(c.name, ProjectFileBuilder()
                                          .Header()
                                          .Record(kFileListTag, FileListBuilder().Entry("A.C").Trailing(c.tail).Bytes())
                                          .End()
                                          .Bytes());
    ExecutableResult check = Prj({"check", path});
    EXPECT_EQ(check.out.substr(0, check.out.find('\n')), path + ": " + c.check) << c.name;
    ExecutableResult show = Prj({"show", path});
    // show ends with status 0 even for the two files that check calls damaged, as it reports what
    // is there and does not judge it.
    EXPECT_EQ(show.status, 0) << c.name;
    EXPECT_NE(show.out.find(c.shown), std::string::npos) << c.name << "\n" << show.out;
    // The list yields its whole entries in each case: a missing end flag is a fault for check, but
    // does not keep files from naming A.C, and no tail may turn into a name of its own.
    EXPECT_EQ(Prj({"files", path}).out, "A.C\n") << c.name;
  }
  nlohmann::json d = nlohmann::json::parse(Prj({"show", "--json", tree.PathOf("TWO.PRJ")}).out);
  const auto& entries = d["fileList"]["entries"];
  ASSERT_EQ(entries.size(), 2u);
  // A whole entry takes 108 bytes. The tail of TWO.PRJ shows up twice, as an entry of 2 bytes with
  // the end flag and in the count of trailing bytes.
  EXPECT_EQ(entries[0]["bytes"], 108);
  EXPECT_EQ(entries[1]["endFlag"], true);
  EXPECT_EQ(entries[1]["bytes"], 2);
  EXPECT_EQ(d["fileList"]["trailingBytes"], 2);
}

TEST(PrjShow, AFileThatIsNoProjectFileIsRefusedUnlessForced) {
  HostTestDirectory tree;
  tree.WriteFile("NOTES.TXT", "These are my notes, not a project file at all.\n");
  std::string path = tree.PathOf("NOTES.TXT");
  // Both forms are refused alike, with nothing on standard output. With --json this matters most,
  // as a reader would try to parse whatever arrived there.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"show", path}, std::vector<std::string>{"show", "--json", path}}) {
    ExecutableResult refused = Prj(arguments);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "tremvale-prj: " + path + ": not a project file; give --force to show it anyway\n");
  }
  // With --force the same file is shown with status 0, but the header line still says what it is.
  // The expected text stops before the version word's value, which is just whatever bytes the
  // notes hold there.
  ExecutableResult forced = Prj({"show", "--force", path});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(forced.out.find("Header: not a project file, version word "), std::string::npos) << forced.out;
}

// A file of 16 MiB holds four million empty records. They are shown as one
// run, and neither the file, the text nor the JSON is held whole: under a
// limit of 12 MiB of address space, less than the file, show and check end
// normally.
TEST(PrjShow, MillionsOfEmptyRecordsAreFoldedAndShownInBoundedMemory) {
#ifdef TREMVALE_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
  HostTestDirectory tree;
  // The header takes 32 bytes and an empty record 4, so the rest of the file is (16777216 - 32) /
  // 4 = 4194296 records, the number expected below.
  constexpr size_t kSize = 16u << 20;
  ByteVector header = ProjectFileBuilder().Header().Bytes();
  ByteVector zeros(kSize, 0);
  std::copy(header.begin(), header.end(), zeros.begin());
  tree.WriteFile("ZEROS.PRJ", Bytes(zeros));
  // The same size without any header, for the run with --force. Its records still start at offset
  // 32, so the count is the same.
  tree.WriteFile("BARE.BIN", std::string(kSize, '\0'));
  // The shell sets the limit on itself and exec then replaces it with the program, which inherits
  // it. `ulimit -v` counts in KiB, so 12288 is 12 MiB. The first word behind the script becomes
  // $0, the program, and the rest $@, its arguments; the quotes keep a path with spaces in one
  // piece.
  auto limited = [](const std::vector<std::string>& arguments) {
    std::vector<std::string> shell = {"-c", "ulimit -v 12288 && exec \"$0\" \"$@\"", TREMVALE_PRJ_EXECUTABLE};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return RunExecutable("/bin/sh", shell);
  };
  // The last record is a head with no payload, so it starts 4 bytes before the end of the file.
  uint32_t last = uint32_t(kSize - 4);
  std::string run = "  offset     32  tag     0  unknown        length     0  (4194296 records alike, the last at offset " +
                    std::to_string(last) + ")\n";
  ExecutableResult text = limited({"show", "--deps", tree.PathOf("ZEROS.PRJ")});
  // A program that ran out of address space would end with another status, so this is where the
  // limit shows its effect.
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Records:\n" + run + "  the file ends without an end record\n"), std::string::npos)
      << text.out.substr(0, 2000);
  ExecutableResult json = limited({"show", "--json", "--deps", tree.PathOf("ZEROS.PRJ")});
  ASSERT_EQ(json.status, 0) << json.err;
  nlohmann::json d = nlohmann::json::parse(json.out);
  // The run is one element with a count and the last offset, not four million elements, so the
  // output stays small as well.
  ASSERT_EQ(d["records"].size(), 1u);
  EXPECT_EQ(d["records"][0]["count"], 4194296);
  EXPECT_EQ(d["records"][0]["lastOffset"], last);
  ExecutableResult bare = limited({"show", "--force", tree.PathOf("BARE.BIN")});
  EXPECT_EQ(bare.status, 0) << bare.err;
  EXPECT_NE(bare.out.find("(4194296 records alike"), std::string::npos) << bare.out.substr(0, 2000);
  ExecutableResult check = limited({"check", tree.PathOf("ZEROS.PRJ")});
  // These zeros are no padding, as no end record comes before them: the chain runs through them to
  // the end of the file, and that is the one fault reported.
  EXPECT_EQ(check.out, tree.PathOf("ZEROS.PRJ") +
                           ": damaged, project file, version 7.1: the record chain ends without an end record\n"
                           "1 file checked: 0 sound, 1 damaged\n");
}

// A listing written to a full disk is cut short: that is no success.
TEST(PrjCommandLine, OutputThatCannotBeWrittenEndsWithStatusOne) {
  // Writes to this Linux device fail as on a full disk. A system without it cannot run the test.
  if (!std::filesystem::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full here";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"show", kDemo}, std::vector<std::string>{"show", "--json", kDemo},
        std::vector<std::string>{"files", kDemo}, std::vector<std::string>{"check", kDemo}}) {
    // The redirection has to be done by a shell, as the test otherwise captures standard output
    // itself. Standard error is not redirected and still brings the message back.
    std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" >/dev/full", TREMVALE_PRJ_EXECUTABLE};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    ExecutableResult result = RunExecutable("/bin/sh", shell);
    EXPECT_EQ(result.status, 1) << arguments[0];
    // The message is compared whole, so the failure must be reported once and not for each line
    // that could not be written.
    EXPECT_EQ(result.err, "tremvale-prj: cannot write to standard output\n") << arguments[0];
  }
}

// What the IDE's own project files hold, as they were read independently
// of this program.
TEST(PrjSamples, ShowAndCheckAgreeWithTheSampleListing) {
  // The samples are not part of the tree, so without the variable the test is skipped and says how
  // to have it run.
  std::string samples = SamplesDirectory();
  if (samples.empty())
    GTEST_SKIP() << "The IDE's sample project files are not there: set TREMVALE_SAMPLES_DIR.";
  struct Case {
    std::string file;
    // Files in the order of the list, without the dependency names. An empty list, as for
    // GTCHR.PRJ, means that the project names no files.
    std::vector<std::pair<std::string, int>> files;  // path, dependency count
    std::string includes, libraries;
    size_t includeCount;
    std::string model;
  } cases[] = {
      {"NUMBERS.PRJ", {{"NUM.C", 0}, {"TEXT.C", 0}}, "C:\\BORLANDC\\INCLUDE;C:\\BC\\INCLUDE", "C:\\BORLANDC\\LIB;C:\\BC\\LIB",
       2, "medium"},
      {"DRAW6.PRJ", {{"DATA.C", 0}, {"DRAW.C", 15}, {"TEXT.C", 7}}, "C:\\BORLANDC\\INCLUDE;C:\\BC\\INCLUDE",
       "C:\\BORLANDC\\LIB;C:\\BC\\LIB", 2, "large"},
      {"FADEDEMO.PRJ", {{"FADE_C.C", 4}, {"FADEDEMO.C", 8}, {"FADE.OBJ", 1}}, "C:\\TC\\INCLUDE;C:\\PROG\\INCLUDE",
       "C:\\TC\\LIB", 2, "large"},
      {"GTCHR.PRJ", {}, "C:\\BORLANDC\\INCLUDE;C:\\BC\\INCLUDE", "C:\\BORLANDC\\LIB;C:\\BC\\LIB", 2, "medium"},
  };
  std::vector<std::string> all = {"check"};
  for (const Case& c : cases) {
    std::string path = samples + "/" + c.file;
    all.push_back(path);
    ExecutableResult result = Prj({"show", "--json", "--deps", path});
    ASSERT_EQ(result.status, 0) << c.file;
    nlohmann::json d = nlohmann::json::parse(result.out);
    EXPECT_EQ(d["header"]["versionHex"], "0x0701") << c.file;
    EXPECT_EQ(d["records"].back()["tag"], 0xFFFF) << c.file;
    const auto& deps = d["fileList"]["dependencies"];
    // Stops the test when the numbers differ, as the loop below would otherwise index past the end
    // of the shorter list.
    ASSERT_EQ(deps.size(), c.files.size()) << c.file;
    for (size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_EQ(deps[i]["path"], c.files[i].first) << c.file;
      EXPECT_EQ(deps[i]["dependencies"].size(), size_t(c.files[i].second)) << c.file;
    }
    // Items are looked up by id because their position in the chain is not what is tested. An id
    // that is missing gives a null value, so the comparisons below fail with the file's name
    // instead of ending the program.
    std::map<int, nlohmann::json> options;
    for (const auto& item : d["options"]["items"])
      options.emplace(item["id"].get<int>(), item);
    EXPECT_EQ(options[301]["text"], "") << c.file;
    // The length is that of the item's payload and not of its text: the output directory is empty
    // here and still takes 68 bytes.
    EXPECT_EQ(options[301]["length"], 68) << c.file;
    EXPECT_EQ(options[301]["label"], "output directory") << c.file;
    EXPECT_EQ(options[302]["text"], c.includes) << c.file;
    EXPECT_EQ(options[303]["text"], c.libraries) << c.file;
    EXPECT_EQ(options[307]["label"], "defines") << c.file;
    // This value together with option 246 is read as a DOS program. An earlier test shows that 279
    // without 246 gets no reading.
    EXPECT_EQ(options[279]["value"], 0x8000) << c.file;
    // The text with semicolons is also given split into its directories. The next line checks that
    // the first of them is the part up to the first semicolon.
    EXPECT_EQ(options[302]["list"].size(), c.includeCount) << c.file;
    EXPECT_EQ(options[302]["list"][0], c.includes.substr(0, c.includes.find(';'))) << c.file;
    // Empty defines must give an empty array, not an array with one empty string, as splitting an
    // empty text could do.
    EXPECT_EQ(options[307]["list"], nlohmann::json::array()) << c.file;
    EXPECT_EQ(options[252]["label"], "memory model") << c.file;
    EXPECT_EQ(options[252]["reading"], c.model) << c.file;
    EXPECT_EQ(options[246]["reading"], "DOS program") << c.file;
    EXPECT_EQ(options[279]["reading"], "DOS program") << c.file;
    EXPECT_EQ(options[206]["reading"], c.file == "FADEDEMO.PRJ" ? "no" : "yes") << c.file;
    EXPECT_EQ(options[3006]["reading"], "none") << c.file;
    // `likely` marks a reading given with less certainty than the others, so a reader of the JSON
    // can treat it with care.
    EXPECT_EQ(options[3006]["likely"], true) << c.file;
    EXPECT_EQ(options[3007]["reading"], "static") << c.file;
    // An option the program has no label for must come without the key, not with an invented or
    // empty label.
    EXPECT_FALSE(options[201].contains("label")) << c.file;
  }
  // One run over the four files: real project files written by the IDE must raise none of the
  // faults that the tests above provoke.
  ExecutableResult check = Prj(all);
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("4 files checked: 4 sound, 0 damaged\n"), std::string::npos);
  ExecutableResult draw = Prj({"files", samples + "/DRAW6.PRJ"});
  // DATA.C has no dependencies, so DRAW.C follows it at once, and then its own dependencies begin
  // with DRAW.H. Three names of 6 characters with their line feeds make 21, and "..\" brings the
  // compared part to 24.
  EXPECT_EQ(draw.out.substr(0, 24), "DATA.C\nDRAW.C\nDRAW.H\n..\\");
}

}  // namespace
}  // namespace tremvale
