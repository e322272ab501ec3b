/*
 * Drives CopyProject and LocateProjectFile against an in-memory DOS system and project files
 * assembled in memory by builders. A test puts source files on C, builds the file list and the
 * dependency table, runs the walk, and then compares three traces: the text written to the
 * console, the log of disk requests, and the files left under D:\OUT. The fixture's system,
 * settings, run and project are shared by its helpers, and files, queued keys and clock changes
 * must be in place before the walk starts. Parameterized tables cover unreadable project files,
 * the shapes of dependency nodes and the library search.
 */
#include "copy/project_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/memory_stream.h"
#include "testing/case_name.h"
#include "testing/virtual_dos_system.h"
#include "testing/copying_block.h"
#include "testing/project_file_builder.h"
#include "project/project_format.h"
#include "testing/failing_stream.h"

namespace tremvale {
namespace {

using Lines = std::vector<std::string>;

// BlocksFor spells the same root by hand without the trailing backslash, so the two must change
// together.
constexpr char kOutput[] = "D:\\OUT\\";

// The "Copying file" blocks of sources on C: copied under D:\OUT.
std::string BlocksFor(const Lines& sources) {
  std::string text;
  // Dropping the first two characters removes the drive, so C:\SRC\A.C is expected at
  // D:\OUT\SRC\A.C. Sources must therefore be given as full paths with a drive letter.
  for (const std::string& source : sources)
    text += CopyingBlock(source, "D:\\OUT" + source.substr(2));
  return text;
}

// The log lines of one kind ("find", "exists").
Lines LogLines(const VirtualDosSystem& dos, std::string_view kind) {
  Lines lines;
  for (const std::string& line : dos.log) {
    // Starting the backward search at position 0 lets it match only at the start of the line, and
    // the added space keeps a kind from matching a longer word that begins with it.
    if (line.rfind(std::string(kind) + " ", 0) == 0)
      lines.push_back(line);
  }
  return lines;
}

// Builds a project file with the option record first, then the file list and the dependency table.
// Without library directories the option record is left out altogether, which the walk takes as a
// project that has none.
ByteVector ProjectBytes(const FileListBuilder& list, const NodeTableBuilder& dependencies,
                        std::optional<std::string> libraryDirectories = std::nullopt) {
  ProjectFileBuilder file;
  file.Header();
  if (libraryDirectories)
    file.Record(kOptionTag, OptionChainBuilder().Text(kOptionLibraryDirectories, *libraryDirectories, 128).End().Bytes());
  file.Record(kFileListTag, list.Bytes()).Record(kDependencyTag, dependencies.Bytes()).End();
  return file.Bytes();
}

// Holds one run with everything it needs. The helpers change settings after run has been built
// from it, so the tests count on run seeing those later changes.
class ProjectCopyTest : public testing::Test {
 protected:
  ProjectCopyTest() : run(dos, settings) {
    dos.MapDrive('D');
    settings.output = OutputRoot(kOutput);
  }

  // Attaches the project without a name, so a test whose expected message names the project file
  // has to attach its own stream.
  CopyOutcome CopyBytes(const ByteVector& bytes, bool copyDependencies = true) {
    project.Attach(std::make_unique<MemoryStream>(bytes));
    settings.copyDependencies = copyDependencies;
    return CopyProject(run, project);
  }

  // The contents repeat the path, so a copy found in the output tree tells which source it came
  // from.
  void AddFiles(const Lines& paths) {
    for (const std::string& path : paths)
      dos.AddFile(path, "contents of " + path);
  }

  // Members are constructed in the order of declaration, so dos and settings must stay above run,
  // whose constructor takes them.
  VirtualDosSystem dos;
  CopySettings settings;
  CopyRun run;
  TrackedFile project;
};

// ---- The walk -----------------------------------------------------------------

TEST_F(ProjectCopyTest, CopiesEachFileFollowedByItsDependenciesAndASharedOneOnce) {
  AddFiles({"C:\\SRC\\A.C", "C:\\SRC\\B.C", "C:\\INC\\A.H", "C:\\INC\\B.H", "C:\\INC\\COMMON.H"});
  NodeTableBuilder deps;
  uint16_t aH = deps.NameNode("C:\\INC\\A.H");
  uint16_t common = deps.NameNode("C:\\INC\\COMMON.H");
  uint16_t bH = deps.NameNode("C:\\INC\\B.H");
  // COMMON.H is in both lists. The walk copies it after A.C and finds it remembered when it
  // reaches B.C's list, which gives five copies for six visits.
  uint16_t aList = deps.DependencyList({aH, common});
  uint16_t bList = deps.DependencyList({common, bH});
  FileListBuilder list;
  list.Entry("C:\\SRC\\A.C", aList).Entry("C:\\SRC\\B.C", bList).Entry("", 0, true);

  EXPECT_EQ(CopyBytes(ProjectBytes(list, deps)), COPY_DONE);
  EXPECT_EQ(dos.Output(),
            BlocksFor({"C:\\SRC\\A.C", "C:\\INC\\A.H", "C:\\INC\\COMMON.H", "C:\\SRC\\B.C", "C:\\INC\\B.H"}));
  EXPECT_EQ(run.filesCopied, 5);
  EXPECT_EQ(dos.Contents("D:\\OUT\\INC\\COMMON.H"), "contents of C:\\INC\\COMMON.H");
}

TEST_F(ProjectCopyTest, TheEntryWithTheEndFlagEndsTheWalk) {
  AddFiles({"C:\\ONE.C", "C:\\TWO.C", "C:\\THREE.C", "C:\\FOUR.C", "C:\\FIVE.C"});
  // All five files exist, so only the flag can stop the walk. The flag is tested before the entry
  // is copied, so THREE.C itself is left out along with the two entries behind it.
  FileListBuilder list;
  list.Entry("C:\\ONE.C").Entry("C:\\TWO.C").Entry("C:\\THREE.C", 0, true).Entry("C:\\FOUR.C").Entry("C:\\FIVE.C");
  EXPECT_EQ(CopyBytes(ProjectBytes(list, NodeTableBuilder())), COPY_DONE);
  EXPECT_EQ(dos.Output(), BlocksFor({"C:\\ONE.C", "C:\\TWO.C"}));
  // Each copy's target is searched before the copy, not after it: the
  // replacement tells which file the copy is.
  EXPECT_EQ(LogLines(dos, "find"),
            (Lines{"find C:\\ONE.C", "find D:\\OUT\\ONE.C", "find C:\\TWO.C", "find D:\\OUT\\TWO.C"}));
}

TEST_F(ProjectCopyTest, WithoutDependenciesOnlyTheFileListIsCopied) {
  AddFiles({"C:\\SRC\\A.C", "C:\\INC\\A.H"});
  // The header exists and A.C's list names it, so nothing but the setting keeps it out. The log
  // shows that it is not even searched for.
  NodeTableBuilder deps;
  uint16_t aList = deps.DependencyList({deps.NameNode("C:\\INC\\A.H")});
  FileListBuilder list;
  list.Entry("C:\\SRC\\A.C", aList);
  EXPECT_EQ(CopyBytes(ProjectBytes(list, deps), false), COPY_DONE);
  EXPECT_EQ(dos.Output(), BlocksFor({"C:\\SRC\\A.C"}));
  EXPECT_EQ(LogLines(dos, "find"),
            (Lines{"find C:\\SRC\\A.C", "find D:\\OUT\\SRC\\A.C"}));
}

TEST_F(ProjectCopyTest, AProjectWithoutAFileListCopiesNothing) {
  AddFiles({"C:\\SRC\\A.C"});
  EXPECT_EQ(CopyBytes(ProjectFileBuilder().Header().End().Bytes()), COPY_DONE);
  EXPECT_EQ(dos.Output(), "");
  // An empty log means more than no copies: the system was not asked about a single file.
  EXPECT_EQ(dos.log, Lines{});
  EXPECT_EQ(run.filesCopied, 0);
}

TEST_F(ProjectCopyTest, AnAnswerThatEndsTheRunEndsTheWalkAtOnce) {
  AddFiles({"C:\\TWO.C"});
  // ONE.C does not exist, so its copy stops at the prompt and the queued key aborts. TWO.C exists
  // to show that the walk never gets to it.
  dos.QueueKeys("a");
  FileListBuilder list;
  list.Entry("C:\\ONE.C").Entry("C:\\TWO.C");
  EXPECT_EQ(CopyBytes(ProjectBytes(list, NodeTableBuilder())), COPY_FATAL);
  EXPECT_EQ(dos.Output(), "\n\nUnable to open file: C:\\ONE.C\n  A)bort, R)etry, F)ail a");
  EXPECT_EQ(LogLines(dos, "find"), Lines{"find C:\\ONE.C"});
}

TEST_F(ProjectCopyTest, AFileGivenUpIsPassedOverAndTheWalkGoesOn) {
  AddFiles({"C:\\TWO.C"});
  // The same missing file as in the abort test, but this answer gives up the one file only:
  // CopyFile does not return COPY_FATAL and the loop takes the next entry.
  dos.QueueKeys("f");
  FileListBuilder list;
  list.Entry("C:\\ONE.C").Entry("C:\\TWO.C");
  EXPECT_EQ(CopyBytes(ProjectBytes(list, NodeTableBuilder())), COPY_DONE);
  EXPECT_EQ(dos.Output(), "\n\nUnable to open file: C:\\ONE.C\n  A)bort, R)etry, F)ail f" + BlocksFor({"C:\\TWO.C"}));
}

// ---- A project file that cannot be read whole ---------------------------------

// A file list of two sources, each recording one include file: what a
// project file cut short or unreadable at some point would have held.
ByteVector TwoSourceProject() {
  // Adding the entries also fills deps, because each list node is made inside the call that adds
  // its source. The bytes of both builders may be taken only afterwards.
  NodeTableBuilder deps;
  FileListBuilder list;
  list.Entry("C:\\SRC\\A.C", deps.DependencyList({deps.NameNode("C:\\INC\\A.H")}))
      .Entry("C:\\SRC\\B.C", deps.DependencyList({deps.NameNode("C:\\INC\\B.H")}))
      .Entry("", 0, true);
  // The walk has no use for the contents of the fixed array record, but it lies before the file
  // list, so a cut inside it tests a record that merely has to be passed.
  return ProjectFileBuilder()
      .Header()
      .Record(kFixedArrayTag, ByteVector(323, 0))
      .Record(kFileListTag, list.Bytes())
      .Record(kDependencyTag, deps.Bytes())
      .End()
      .Bytes();
}

// Where the records of TwoSourceProject begin: the header, then a tag 10
// record of 4 + 323 bytes, then the file list of 4 + 3 * 108 bytes.
constexpr size_t kFixedArrayStart = kHeaderSize;
// These offsets are worked out by hand from the record order in TwoSourceProject. A record added,
// resized or moved there must be followed here, or the cuts below land in a different record.
constexpr size_t kFileListStart = kFixedArrayStart + 4 + 323;
// With entries of 108 bytes the file list takes 4 + 324 = 328 bytes, so the dependency table
// begins 327 + 328 = 655 bytes behind the header.
constexpr size_t kDependencyStart = kFileListStart + 4 + 3 * kFileEntrySize;

// The size must not exceed the length of the bytes: resize would then append zeros instead of
// cutting.
ByteVector CutAt(ByteVector bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// A case either damages the bytes or leaves them whole and lets the reads fail from some point on;
// no case does both.
struct UnreadableCase {
  const char* name;
  ByteVector bytes;
  std::optional<uint64_t> readsFailAfter;  // bytes read before every read fails
  const char* message;
};

// GoogleTest finds this overload through the namespace of UnreadableCase, so it must stay beside
// the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableProject : public ProjectCopyTest, public testing::WithParamInterface<UnreadableCase> {};

// Read as an empty project, any of these would be reported up to date, or
// have its sources copied without their include files, with status 0.
TEST_P(UnreadableProject, EndsTheRunNamingTheFileBeforeAnythingIsCopied) {
  const UnreadableCase& c = GetParam();
  AddFiles({"C:\\SRC\\A.C", "C:\\SRC\\B.C", "C:\\INC\\A.H", "C:\\INC\\B.H"});
  auto stream = std::make_unique<FailingStream>(c.bytes);
  if (c.readsFailAfter)
    stream->FailReadsAfter(*c.readsFailAfter);
  // The name given here is the one the expected messages quote.
  project.Attach(std::move(stream), "P.PRJ");
  EXPECT_EQ(CopyProject(run, project), COPY_FATAL);
  EXPECT_EQ(dos.Output(), c.message);
  EXPECT_EQ(run.filesCopied, 0);
  // The run ends before the first copy, so not even the output directory has been made.
  EXPECT_FALSE(dos.Exists("D:\\OUT"));
}

const char kCutShort[] = "Unable to read project file: P.PRJ (cut short)\n";
// Both read failures in the table give this one text, although CheckHeader reports the first and
// CheckSections the second.
const char kReadFault[] = "Unable to read project file: P.PRJ (read fault)\n";

// The cuts fall inside a payload, behind the record's 4 leading bytes: 100 bytes into the fixed
// array record leaves 96 of its 323 payload bytes, and 200 of the file list's 324 remain in the
// next case. The last case fails 50 bytes into the file list record, when the header has already
// been read and accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableProject,
    testing::Values(
        UnreadableCase{"TextIsNoProjectFile", ByteVector{'N', 'O', 'T', 'E', 'S', '\n'}, std::nullopt,
                       "Not a project file: P.PRJ\n"},
        UnreadableCase{"AFileShorterThanAHeaderIsNoProjectFile", CutAt(TwoSourceProject(), 31), std::nullopt,
                       "Not a project file: P.PRJ\n"},
        UnreadableCase{"ARecordBeforeTheFileListRunsPastTheEnd", CutAt(TwoSourceProject(), kFixedArrayStart + 100),
                       std::nullopt, kCutShort},
        UnreadableCase{"TheFileListRunsPastTheEnd", CutAt(TwoSourceProject(), kFileListStart + 4 + 200),
                       std::nullopt, kCutShort},
        UnreadableCase{"TheDependencyTableRunsPastTheEnd", CutAt(TwoSourceProject(), kDependencyStart + 10),
                       std::nullopt, kCutShort},
        UnreadableCase{"AReadFailsInTheHeader", TwoSourceProject(), 10, kReadFault},
        UnreadableCase{"AReadFailsInTheChain", TwoSourceProject(), kFileListStart + 50, kReadFault}),
    CaseName());

// The IDE ends many of its file lists with a last entry cut short, whose
// flag byte holds the end flag: the whole entries before it are the list.
TEST(ProjectCopyCutShortEntry, AFileListEndingInACutShortEntryWithTheEndFlagIsWhole) {
  // Both lengths are below the 108 bytes of a whole entry, and the shorter one must still reach
  // the flag byte, since the write to last below is not bounds-checked.
  for (size_t cut : {size_t(2), size_t(104)}) {
    // Each pass gets its own system and run. Copies and console text left by the first length
    // would otherwise change what the second one finds and prints.
    VirtualDosSystem dos;
    dos.MapDrive('D');
    dos.AddFile("C:\\SRC\\A.C", "a");
    dos.AddFile("C:\\SRC\\B.C", "b");
    CopySettings settings;
    settings.output = OutputRoot(kOutput);
    CopyRun run(dos, settings);
    ByteVector last(cut, 0);
    last[kFileEntryFlagsOffset] = kFileEntryEndFlag;
    FileListBuilder list;
    list.Entry("C:\\SRC\\A.C").Entry("C:\\SRC\\B.C").Trailing(last);
    TrackedFile project;
    project.Attach(std::make_unique<MemoryStream>(ProjectBytes(list, NodeTableBuilder())), "P.PRJ");
    EXPECT_EQ(CopyProject(run, project), COPY_DONE) << cut;
    EXPECT_EQ(dos.Output(), BlocksFor({"C:\\SRC\\A.C", "C:\\SRC\\B.C"})) << cut;
  }
}

// A chain that ends at the end of the file, right behind a whole record,
// merely lacks its terminator: what it holds is read.
TEST_F(ProjectCopyTest, AChainWithoutItsTerminatorIsReadToTheEndOfTheFile) {
  AddFiles({"C:\\SRC\\A.C", "C:\\SRC\\B.C", "C:\\INC\\A.H", "C:\\INC\\B.H"});
  ByteVector bytes = TwoSourceProject();
  // The 4 bytes removed are the chain's terminator, so the file ends exactly behind the dependency
  // table. The cuts in the unreadable cases differ in that they fall inside a record, and those
  // end the run.
  EXPECT_EQ(CopyBytes(CutAt(bytes, bytes.size() - 4)), COPY_DONE);
  EXPECT_EQ(dos.Output(), BlocksFor({"C:\\SRC\\A.C", "C:\\INC\\A.H", "C:\\SRC\\B.C", "C:\\INC\\B.H"}));
}

// ---- Dependency lists ------------------------------------------------------------

// Each case gives file A.C one dependency node; B.H is the only header
// that the case should copy, if any.
struct DependencyCase {
  const char* what;
  // Returns the node number to give A.C; aH and bH are name nodes already in the table. The
  // lambdas convert to this pointer type only if they return exactly uint16_t, which is why the
  // plain numbers in the cases are cast.
  uint16_t (*build)(NodeTableBuilder& deps, uint16_t aH, uint16_t bH);
  Lines copied;
};

class DependencyListTest : public ProjectCopyTest, public testing::WithParamInterface<DependencyCase> {};

TEST_P(DependencyListTest, CopiesTheNameNodesOfTheCellsFromTheSecondOn) {
  const DependencyCase& c = GetParam();
  AddFiles({"C:\\A.C", "C:\\A.H", "C:\\B.H"});
  NodeTableBuilder deps;
  uint16_t aH = deps.NameNode("C:\\A.H");
  uint16_t bH = deps.NameNode("C:\\B.H");
  uint16_t node = c.build(deps, aH, bH);
  FileListBuilder list;
  list.Entry("C:\\A.C", node);
  EXPECT_EQ(CopyBytes(ProjectBytes(list, deps)), COPY_DONE) << c.what;
  // A.C is expected in every case: whatever is wrong with its dependency node, the source itself
  // is copied and the run ends normally.
  Lines expected = {"C:\\A.C"};
  expected.insert(expected.end(), c.copied.begin(), c.copied.end());
  EXPECT_EQ(dos.Output(), BlocksFor(expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, DependencyListTest,
    testing::Values(
        DependencyCase{"no dependency node", [](NodeTableBuilder&, uint16_t, uint16_t) { return uint16_t(0); }, {}},
        DependencyCase{"a node number that names no node",
                       [](NodeTableBuilder&, uint16_t, uint16_t) { return uint16_t(99); }, {}},
        DependencyCase{"a node that is not a dependency list",
                       [](NodeTableBuilder&, uint16_t, uint16_t bH) { return bH; }, {}},
        DependencyCase{"a cell count of 1",
                       [](NodeTableBuilder& d, uint16_t, uint16_t bH) {
                         // The count includes the first cell, which is not a name. A count of 1
                         // therefore covers no include file, although bH is present in the node.
                         return d.RawNode(DependencyListNode({bH}, 1));
                       },
                       {}},
        DependencyCase{"a negative cell count",
                       [](NodeTableBuilder& d, uint16_t, uint16_t bH) {
                         // A negative count has to mean no cells at all, not turn into a large
                         // unsigned bound.
                         return d.RawNode(DependencyListNode({bH}, -3));
                       },
                       {}},
        DependencyCase{"cell 2 ends the list",
                       [](NodeTableBuilder& d, uint16_t, uint16_t bH) {
                         return d.DependencyList({bH, kDependencyListEnd, bH});
                       },
                       {"C:\\B.H"}},
        DependencyCase{"a cell naming no node is passed over",
                       [](NodeTableBuilder& d, uint16_t, uint16_t bH) {
                         // Two ways to name no node: an empty slot inside the table, and number
                         // 77, which lies beyond its few nodes. Neither may end the list, as bH
                         // behind them is still copied.
                         uint16_t empty = d.EmptySlot();
                         return d.DependencyList({empty, 77, bH});
                       },
                       {"C:\\B.H"}},
        DependencyCase{"the cell count bounds the cells read",
                       [](NodeTableBuilder& d, uint16_t aH, uint16_t bH) {
                         // A count of 2 covers the first cell and bH. The cell for aH is present
                         // in the node but out of bounds, so A.H is not copied.
                         return d.RawNode(DependencyListNode({bH, aH}, 2));
                       },
                       {"C:\\B.H"}}));

// ---- Libraries along the library directories ------------------------------------

TEST_F(ProjectCopyTest, ALibraryIsCopiedFromTheFirstDirectoryThatHoldsIt) {
  AddFiles({"C:\\LIB2\\GRAPH.LIB", "C:\\LIB3\\GRAPH.LIB"});
  FileListBuilder list;
  list.Entry("GRAPH.LIB");
  EXPECT_EQ(CopyBytes(ProjectBytes(list, NodeTableBuilder(), ";C:\\LIB1;;C:\\LIB2\\;C:\\LIB3;")), COPY_DONE);
  EXPECT_EQ(dos.Output(), BlocksFor({"C:\\LIB2\\GRAPH.LIB"}));
  EXPECT_EQ(LogLines(dos, "exists"),
            (Lines{"exists C:\\GRAPH.LIB", "exists C:\\LIB1\\GRAPH.LIB", "exists C:\\LIB2\\GRAPH.LIB"}));
}

TEST_F(ProjectCopyTest, TwoLibrariesAreEachFoundAlongTheWholeList) {
  AddFiles({"C:\\LIB2\\GRAPH.LIB", "C:\\LIB3\\MATH.LIB"});
  FileListBuilder list;
  list.Entry("GRAPH.LIB").Entry("MATH.LIB");
  // The walk hands the same list to every entry and each search splits it anew, so MATH.LIB is
  // found in LIB3 after the search for GRAPH.LIB stopped at LIB2.
  EXPECT_EQ(CopyBytes(ProjectBytes(list, NodeTableBuilder(), "C:\\LIB1;C:\\LIB2;C:\\LIB3")), COPY_DONE);
  EXPECT_EQ(dos.Output(), BlocksFor({"C:\\LIB2\\GRAPH.LIB", "C:\\LIB3\\MATH.LIB"}));
}

struct LocateCase {
  const char* what;
  const char* name;
  // No value means a project without library directories, in which case even the current directory
  // is not tested.
  std::optional<std::string> directories;
  Lines files;
  const char* expected;
  Lines looked;  // PathExists calls, in order
};

class LocateProjectFileTest : public ProjectCopyTest, public testing::WithParamInterface<LocateCase> {};

TEST_P(LocateProjectFileTest, LooksForBareLibraryNamesOnly) {
  const LocateCase& c = GetParam();
  AddFiles(c.files);
  // LocateProjectFile rewrites the name in place, so it works on a copy and the case stays
  // unchanged.
  std::string name = c.name;
  // The view refers to the string inside the case itself, which outlives the call.
  std::optional<std::string_view> directories;
  if (c.directories)
    directories = *c.directories;
  LocateProjectFile(run, name, directories);
  EXPECT_EQ(name, c.expected) << c.what;
  // The whole log is compared, not just its "exists" lines, so a request of another kind would
  // fail the case as well.
  EXPECT_EQ(dos.log, c.looked) << c.what;
  EXPECT_EQ(dos.Output(), "") << c.what;
}

// In the last four cases C:\LIB1 holds a matching file, yet nothing is looked up: the name and the
// directory list are judged before the disk is asked. In the others the current directory is
// tested first and wins over the list.
INSTANTIATE_TEST_SUITE_P(
    Names, LocateProjectFileTest,
    testing::Values(
        LocateCase{"found in the second directory", "GRAPH.LIB", "C:\\LIB1;C:\\LIB2\\", {"C:\\LIB2\\GRAPH.LIB"},
                   "C:\\LIB2\\GRAPH.LIB",
                   {"exists C:\\GRAPH.LIB", "exists C:\\LIB1\\GRAPH.LIB", "exists C:\\LIB2\\GRAPH.LIB"}},
        LocateCase{"in the current directory", "GRAPH.LIB", "C:\\LIB1", {"C:\\GRAPH.LIB", "C:\\LIB1\\GRAPH.LIB"},
                   "GRAPH.LIB", {"exists C:\\GRAPH.LIB"}},
        LocateCase{"found nowhere", "GRAPH.LIB", "C:\\LIB1;C:\\LIB2", {}, "GRAPH.LIB",
                   {"exists C:\\GRAPH.LIB", "exists C:\\LIB1\\GRAPH.LIB", "exists C:\\LIB2\\GRAPH.LIB"}},
        LocateCase{"no library directories", "GRAPH.LIB", std::nullopt, {"C:\\LIB1\\GRAPH.LIB"}, "GRAPH.LIB",
                   {}},
        LocateCase{"a lower-case extension", "graph.lib", "C:\\LIB1", {"C:\\LIB1\\GRAPH.LIB"}, "graph.lib",
                   {}},
        LocateCase{"a name with a directory", "C:\\LIB\\GRAPH.LIB", "C:\\LIB1", {"C:\\LIB1\\GRAPH.LIB"},
                   "C:\\LIB\\GRAPH.LIB", {}},
        LocateCase{"not a library", "GRAPH.OBJ", "C:\\LIB1", {"C:\\LIB1\\GRAPH.OBJ"}, "GRAPH.OBJ",
                   {}}));

// ---- Names too long for a path -------------------------------------------------

TEST_F(ProjectCopyTest, AFileListNameTooLongIsRefusedAndItsDependenciesStillCopied) {
  // The length is 3 + 35 + 1 + 35 + 7 = 81 characters. The assertion below keeps the test
  // meaningful if the parts are changed.
  std::string longName = "C:\\" + std::string(35, 'A') + "\\" + std::string(35, 'B') + "\\MAIN.C";
  ASSERT_GT(longName.size(), 79u);
  AddFiles({"C:\\INC\\A.H", "C:\\NEXT.C"});
  NodeTableBuilder deps;
  uint16_t aList = deps.DependencyList({deps.NameNode("C:\\INC\\A.H")});
  FileListBuilder list;
  list.Entry(longName, aList).Entry("C:\\NEXT.C");
  EXPECT_EQ(CopyBytes(ProjectBytes(list, deps)), COPY_DONE);
  // CopyEntry goes on to the dependency list after a refusal, so A.H is copied although its source
  // was not. The two copies counted are A.H and NEXT.C.
  EXPECT_EQ(dos.Output(), "\n\nPath too long, file not copied: " + longName + "\n" +
                              BlocksFor({"C:\\INC\\A.H", "C:\\NEXT.C"}));
  EXPECT_EQ(run.filesRefused, 1);
  EXPECT_EQ(run.filesCopied, 2);
}

// A candidate too long for a path is passed over with its message; a later
// directory that holds the library still gives it.
TEST_F(ProjectCopyTest, ALibraryCandidateTooLongIsPassedOverAndTheSearchGoesOn) {
  // The directory alone has 3 + 40 + 1 + 30 = 74 characters; only with \GRAPH.LIB added does the
  // candidate reach 84. It is thus the joined path that is too long.
  std::string longDirectory = "C:\\" + std::string(40, 'L') + "\\" + std::string(30, 'M');
  AddFiles({"C:\\LIB\\GRAPH.LIB", "C:\\NEXT.C"});
  FileListBuilder list;
  list.Entry("GRAPH.LIB").Entry("C:\\NEXT.C");
  EXPECT_EQ(CopyBytes(ProjectBytes(list, NodeTableBuilder(), longDirectory + ";C:\\LIB")), COPY_DONE);
  EXPECT_EQ(dos.Output(), "\n\nLibrary path too long, file not copied: " + longDirectory + "\\GRAPH.LIB\n" +
                              BlocksFor({"C:\\LIB\\GRAPH.LIB", "C:\\NEXT.C"}));
  // The refusal counts the candidate, not the library: GRAPH.LIB is both reported once and copied
  // from the next directory.
  EXPECT_EQ(run.filesRefused, 1);
  EXPECT_EQ(run.filesCopied, 2);
}

}  // namespace
}  // namespace tremvale

namespace tremvale {
namespace {

// ---- Remembered include files ----------------------------------------------------------

// A header that many sources record is known as remembered by its name node
// at later visits; a wait for the user forgets that, as it forgets the
// memo, so the header changed at the prompt is copied at its next visit.
TEST_F(ProjectCopyTest, AHeaderRememberedThroughItsNodeIsLookedAtAgainAfterAPrompt) {
  AddFiles({"C:\\INC\\H.H", "C:\\SRC\\A.C", "C:\\SRC\\A2.C", "C:\\SRC\\B.C"});
  // Moving the clock on before adding the target makes the copy newer than its source, so the
  // first visit finds it up to date and leaves it alone.
  dos.AdvanceClock(60);
  dos.AddFile("D:\\OUT\\INC\\H.H", "its copy");
  NodeTableBuilder deps;
  uint16_t list = deps.DependencyList({deps.NameNode("C:\\INC\\H.H")});
  FileListBuilder files;
  // The first visit to H.H searches the disk, and the second, after A2.C, finds it in the memo and
  // marks its node. ONE.C is missing and brings up the prompt, after which neither the mark nor
  // the memo holds, so the visit after B.C searches again.
  files.Entry("C:\\SRC\\A.C", list).Entry("C:\\SRC\\A2.C", list).Entry("C:\\SRC\\ONE.C").Entry("C:\\SRC\\B.C", list);
  dos.QueueKeys("r");
  // Runs while the prompt waits for its key, as if the user had changed the disk meanwhile. The
  // clock moves on first so that the new H.H is later than its copy, and ONE.C must exist before
  // the retry.
  dos.OnKeyRead([](VirtualDosSystem& system) {
    system.AdvanceClock(60);
    system.AddFile("C:\\INC\\H.H", "changed at the prompt");
    system.AddFile("C:\\SRC\\ONE.C", "restored");
  });
  EXPECT_EQ(CopyBytes(ProjectBytes(files, deps)), COPY_DONE);
  EXPECT_EQ(dos.Contents("D:\\OUT\\INC\\H.H"), "changed at the prompt");
  // Searched at its first visit and after the prompt, not at the visit between.
  Lines finds = LogLines(dos, "find");
  EXPECT_EQ(std::count(finds.begin(), finds.end(), "find C:\\INC\\H.H"), 2);
}

// Two name nodes that hold one path: the file remembered through the first
// is skipped through the second without a search.
TEST_F(ProjectCopyTest, AFileRememberedThroughOneNodeIsSkippedThroughAnotherWithTheSamePath) {
  AddFiles({"C:\\INC\\H.H", "C:\\SRC\\A.C", "C:\\SRC\\B.C"});
  dos.AdvanceClock(60);
  dos.AddFile("D:\\OUT\\INC\\H.H", "its copy");
  NodeTableBuilder deps;
  uint16_t first = deps.DependencyList({deps.NameNode("C:\\INC\\H.H")});
  uint16_t second = deps.DependencyList({deps.NameNode("C:\\INC\\H.H")});
  FileListBuilder files;
  // H.H is searched for after the first entry only. The second entry reaches it through the other
  // node, finds its path in the memo and marks that node; the third is then skipped by the mark
  // alone. A.C is named twice in the file list and is searched for both times, since the node
  // marks serve include files only.
  files.Entry("C:\\SRC\\A.C", first).Entry("C:\\SRC\\B.C", second).Entry("C:\\SRC\\A.C", second);
  EXPECT_EQ(CopyBytes(ProjectBytes(files, deps)), COPY_DONE);
  EXPECT_EQ(LogLines(dos, "find"),
            (Lines{"find C:\\SRC\\A.C", "find D:\\OUT\\SRC\\A.C", "find C:\\INC\\H.H", "find D:\\OUT\\INC\\H.H",
                   "find C:\\SRC\\B.C", "find D:\\OUT\\SRC\\B.C", "find C:\\SRC\\A.C", "find D:\\OUT\\SRC\\A.C"}));
  // The target still holds its original text, so H.H was passed over as up to date and not copied
  // again.
  EXPECT_EQ(dos.Contents("D:\\OUT\\INC\\H.H"), "its copy");
}

}  // namespace
}  // namespace tremvale
