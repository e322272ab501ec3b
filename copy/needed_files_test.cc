/*
 * Checks how the set of files a project needs is gathered, by running FindNeededFiles on project
 * bytes built in memory and a virtual DOS disk. A test lays files on the disk, builds the project,
 * and compares the set, one line of text per file, with the lines it expects. Because whole lists
 * are compared, the order of the set is under test as much as its content. The fixture keeps the
 * last gathered set, so notes, origins and counts can be looked at only after a gathering has run,
 * and they describe that run alone.
 */
#include "copy/needed_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/memory_stream.h"
#include "project/project_format.h"
#include "testing/project_file_builder.h"
#include "testing/virtual_dos_system.h"
#include "testing/processor_time.h"

namespace tremvale {
namespace {

using Lines = std::vector<std::string>;

// Its directory, C:\SRC, is where the tests' relative names start from. The drive is mapped with
// \ELSEWHERE, so a name resolved against that instead would show up in the expected paths.
constexpr char kProject[] = "C:\\SRC\\P.PRJ";

// One file as the tests write it: "found C:\SRC\A.C listed", with the way
// it was first known.
std::string Shown(const NeededFile& file) {
  // Relies on `origins` never being empty. Only the first origin is shown, so a test that cares
  // about later ones must look at `set.files[i].origins` itself.
  const NeedOrigin& origin = file.origins.front();
  std::string how;
  switch (origin.kind) {
    case NEED_LISTED: how = "listed"; break;
    case NEED_LIBRARY_FOUND: how = "library along " + origin.directory; break;
    case NEED_RECORDED_INCLUDE: how = "recorded by " + origin.by; break;
    case NEED_NAMED_INCLUDE:
      how = "named by " + origin.by + ":" + std::to_string(origin.line) + (origin.conditional ? "?" : "");
      break;
    case NEED_LINKED_BY_OPTION:
      // A library that was not found has no directory, so its line ends at the option number, as
      // in "missing TV.LIB option 3004".
      how = "option " + std::to_string(origin.option) + (origin.directory.empty() ? "" : " along " + origin.directory);
      break;
    case NEED_PROJECT_FILE: how = "project"; break;
    case NEED_DESKTOP_FILE: how = "desktop"; break;
  }
  return std::string(file.found ? "found " : "missing ") + file.dosPath + " " + how;
}

// A project's option chain and file list, built up by each test.
struct ProjectFixture {
  OptionChainBuilder options;
  FileListBuilder list;
  NodeTableBuilder dependencies;
  // Set by the first Option or Text call. While it is false, Bytes leaves the option record out
  // altogether, so a test without options also covers a project that has no such record.
  bool hasOptions = false;

  // Returns the fixture itself, as Text and Entry do, so that a test can chain its whole project
  // in one statement.
  ProjectFixture& Option(uint16_t id, uint16_t word) {
    options.Word(id, word);
    hasOptions = true;
    return *this;
  }
  ProjectFixture& Text(uint16_t id, std::string_view text) {
    options.Text(id, text, 128);
    hasOptions = true;
    return *this;
  }
  // `node` ties the entry to its recorded includes: pass what `dependencies.DependencyList`
  // returned. The default gives an entry for which nothing is recorded.
  ProjectFixture& Entry(std::string_view path, uint16_t node = kNoDependencyNode) {
    list.Entry(path, node);
    return *this;
  }

  // Call this after every option and entry has been added. It is not const: each call puts one
  // more entry with an empty path at the end of `list`, so a fixture gathered twice carries two of
  // them.
  ByteVector Bytes() {
    list.Entry("", kNoDependencyNode, true);
    ProjectFileBuilder file;
    file.Header();
    if (hasOptions)
      file.Record(kOptionTag, options.End().Bytes());
    // The dependency record is written even when its table is empty; only the option record
    // depends on what the test added.
    file.Record(kFileListTag, list.Bytes()).Record(kDependencyTag, dependencies.Bytes()).End();
    return file.Bytes();
  }
};

class NeededFilesTest : public testing::Test {
 protected:
  // The text "project" on the disk is never parsed as a project: the gathering reads its records
  // from the TrackedFile that Gather attaches. The host path is set apart from the disk, so that a
  // test can tell where the set took it from.
  NeededFilesTest() {
    dos.MapDrive('C', "\\ELSEWHERE");
    dos.AddFile(kProject, "project");
    settings.projectPath = kProject;
    settings.projectHostPath = "/host/p.prj";
  }

  // Builds a fresh TrackedFile on each call, so a test may change `settings` or the disk and
  // gather again. The TrackedFile ends with the call, and the set that is returned does not need
  // it.
  NeededFileSet Gather(ProjectFixture& fixture) {
    TrackedFile project;
    project.Attach(std::make_unique<MemoryStream>(fixture.Bytes()));
    return FindNeededFiles(dos, project, settings);
  }

  // Replaces `set` with the new result before rendering it, so indices taken from an earlier call
  // no longer apply.
  Lines Files(ProjectFixture& fixture) {
    set = Gather(fixture);
    Lines shown;
    for (const NeededFile& file : set.files)
      shown.push_back(Shown(file));
    return shown;
  }

  Lines NoteLines() const {
    Lines shown;
    for (const NeedNote& note : set.notes)
      shown.push_back(note.file + ":" + std::to_string(note.line) + " " + note.text);
    return shown;
  }

  VirtualDosSystem dos;
  NeededFileSettings settings;
  NeededFileSet set;
};

// ---- The scan -------------------------------------------------------------

TEST_F(NeededFilesTest, FindsTheIncludesOfAProjectThatRecordsNone) {
  // The three direct includes of MAIN.C come first, in line order, and only then what those
  // headers name. Paths keep the spelling of the include line, hence "main.h" for the disk's
  // MAIN.H, and color.h is found in GFX, beside the draw.h that names it.
  dos.AddFile("C:\\SRC\\MAIN.C", "#include \"main.h\"\n#include <stdio.h>\n#include \"gfx\\draw.h\"\n");
  dos.AddFile("C:\\SRC\\MAIN.H", "#include \"types.h\"\n");
  dos.AddFile("C:\\SRC\\TYPES.H", "");
  dos.AddFile("C:\\SRC\\GFX\\DRAW.H", "#include \"color.h\"\n");
  dos.AddFile("C:\\SRC\\GFX\\COLOR.H", "");
  dos.AddFile("C:\\TC\\INCLUDE\\STDIO.H", "#include <_defs.h>\n");
  dos.AddFile("C:\\TC\\INCLUDE\\_DEFS.H", "");
  ProjectFixture project;
  project.Text(kOptionText302, "C:\\TC\\INCLUDE").Entry("MAIN.C");

  EXPECT_EQ(Files(project), (Lines{
                                "found C:\\SRC\\MAIN.C listed",
                                "found C:\\SRC\\main.h named by C:\\SRC\\MAIN.C:1",
                                "found C:\\TC\\INCLUDE\\stdio.h named by C:\\SRC\\MAIN.C:2",
                                "found C:\\SRC\\gfx\\draw.h named by C:\\SRC\\MAIN.C:3",
                                "found C:\\SRC\\types.h named by C:\\SRC\\main.h:1",
                                "found C:\\TC\\INCLUDE\\_defs.h named by C:\\TC\\INCLUDE\\stdio.h:1",
                                "found C:\\SRC\\gfx\\color.h named by C:\\SRC\\gfx\\draw.h:1",
                                "found C:\\SRC\\P.PRJ project",
                            }));
  EXPECT_TRUE(set.notes.empty());
  EXPECT_EQ(set.MissingCount(), 0u);
  // Asked in small letters on purpose: Find takes any letter case.
  size_t main = *set.Find("c:\\src\\main.c");
  Lines headers;
  // The direct headers come before the ones they name, and neither MAIN.C itself nor the project
  // file is among them.
  for (size_t index : set.HeadersOf(main))
    headers.push_back(set.files[index].dosPath);
  EXPECT_EQ(headers, (Lines{"C:\\SRC\\main.h", "C:\\TC\\INCLUDE\\stdio.h", "C:\\SRC\\gfx\\draw.h",
                            "C:\\SRC\\types.h", "C:\\TC\\INCLUDE\\_defs.h", "C:\\SRC\\gfx\\color.h"}));
}

TEST_F(NeededFilesTest, LooksForQuotedAndAngleNamesWhereTheCompilerLooks) {
  // Each name is present in several places; the first in search order wins.
  dos.AddFile("C:\\SRC\\SUB\\A.C", "#include \"q.h\"\n#include \"p.h\"\n#include \"i.h\"\n#include <q.h>\n");
  dos.AddFile("C:\\SRC\\SUB\\Q.H", "");   // the including file's directory
  dos.AddFile("C:\\SRC\\P.H", "");        // the project's directory
  dos.AddFile("C:\\SRC\\Q.H", "");
  dos.AddFile("C:\\SRC\\INC\\I.H", "");   // a relative include directory, from the project's
  dos.AddFile("C:\\SRC\\INC\\P.H", "");
  dos.AddFile("C:\\TWO\\Q.H", "");        // angle: along the include directories only
  ProjectFixture project;
  // One option text holds several directories, parted by semicolons. q.h is taken from SUB, beside
  // A.C; p.h is not in SUB, so C:\SRC wins over INC; i.h is only in INC, which is taken from
  // C:\SRC and not from SUB. The angle name <q.h> skips SUB and C:\SRC, is not in INC, and ends in
  // C:\TWO.
  project.Text(kOptionText302, "INC;C:\\TWO").Entry("SUB\\A.C");

  EXPECT_EQ(Files(project), (Lines{
                                "found C:\\SRC\\SUB\\A.C listed",
                                "found C:\\SRC\\SUB\\q.h named by C:\\SRC\\SUB\\A.C:1",
                                "found C:\\SRC\\p.h named by C:\\SRC\\SUB\\A.C:2",
                                "found C:\\SRC\\INC\\i.h named by C:\\SRC\\SUB\\A.C:3",
                                "found C:\\TWO\\q.h named by C:\\SRC\\SUB\\A.C:4",
                                "found C:\\SRC\\P.PRJ project",
                            }));
}

// The directory of C:\ROOT.C is the root, whose path already ends in a backslash, so joining the
// name must give "C:\root.h" with exactly one.
TEST_F(NeededFilesTest, ASourceAtADrivesRootFindsItsQuotedNamesThere) {
  dos.AddFile("C:\\ROOT.C", "#include \"root.h\"\n");
  dos.AddFile("C:\\ROOT.H", "");
  dos.AddFile("C:\\SRC\\ROOT.H", "");  // the project's directory comes second
  ProjectFixture project;
  project.Entry("C:\\ROOT.C");
  EXPECT_EQ(Files(project)[1], "found C:\\root.h named by C:\\ROOT.C:1");
}

TEST_F(NeededFilesTest, CutsNamesToEightAndThreeAsDosOpensThem) {
  // The stem is cut to eight characters in each part of the path: "strstream" becomes "strstrea",
  // "longfolder" becomes "longfold" and "verylongname" becomes "verylong". The extension "hpp"
  // already fits in three.
  dos.AddFile("C:\\SRC\\A.CPP", "#include <strstream.h>\n#include \"longfolder\\verylongname.hpp\"\n");
  dos.AddFile("C:\\BC\\INCLUDE\\STRSTREA.H", "");
  dos.AddFile("C:\\SRC\\LONGFOLD\\VERYLONG.HPP", "");
  ProjectFixture project;
  project.Text(kOptionText302, "C:\\BC\\INCLUDE").Entry("A.CPP");

  EXPECT_EQ(Files(project), (Lines{
                                "found C:\\SRC\\A.CPP listed",
                                "found C:\\BC\\INCLUDE\\strstrea.h named by C:\\SRC\\A.CPP:1",
                                "found C:\\SRC\\longfold\\verylong.hpp named by C:\\SRC\\A.CPP:2",
                                "found C:\\SRC\\P.PRJ project",
                            }));
  // `name` keeps what the include line says; only `dosPath` is cut.
  EXPECT_EQ(set.files[1].name, "strstream.h");
}

TEST_F(NeededFilesTest, CutsTheIncludeDirectoriesToEightAndThreeAsDosOpensThem) {
  dos.AddFile("C:\\SRC\\A.C", "#include <x.h>\n#include <y.h>\n");
  dos.AddFile("C:\\BORLANDC\\INCLUDE.EXT\\X.H", "");
  dos.AddFile("C:\\GIVENDIR\\Y.H", "");
  // Directories from the settings are cut just as those from the option are: GIVENDIRECTORY to
  // GIVENDIR, and BORLANDCPP\INCLUDE.EXTRA to BORLANDC\INCLUDE.EXT, extension included.
  settings.includeDirectories = {"C:\\GIVENDIRECTORY"};
  ProjectFixture project;
  project.Text(kOptionText302, "C:\\BORLANDCPP\\INCLUDE.EXTRA").Entry("A.C");
  EXPECT_EQ(Files(project), (Lines{
                                "found C:\\SRC\\A.C listed",
                                "found C:\\BORLANDC\\INCLUDE.EXT\\x.h named by C:\\SRC\\A.C:1",
                                "found C:\\GIVENDIR\\y.h named by C:\\SRC\\A.C:2",
                                "found C:\\SRC\\P.PRJ project",
                            }));
}

TEST_F(NeededFilesTest, ReportsMissingHeadersWithWhoNeedsThemAndConditionalOnesApart) {
  // cond.h is reached only through the #ifdef, so deeper.h counts as conditional too, although its
  // own line stands outside any #if. With no include directories there is nowhere to look for
  // <windows.h>, and its bare name is shown, while a missing quoted name is shown in the first
  // directory searched. B.C follows everything that A.C leads to.
  dos.AddFile("C:\\SRC\\A.C", "#include \"gone.h\"\n#ifdef __WIN__\n#include <windows.h>\n#include \"cond.h\"\n#endif\n");
  dos.AddFile("C:\\SRC\\B.C", "#include \"gone.h\"\n");
  dos.AddFile("C:\\SRC\\COND.H", "#include \"deeper.h\"\n");
  ProjectFixture project;
  project.Entry("A.C").Entry("B.C");

  EXPECT_EQ(Files(project), (Lines{
                                "found C:\\SRC\\A.C listed",
                                "missing C:\\SRC\\gone.h named by C:\\SRC\\A.C:1",
                                "missing windows.h named by C:\\SRC\\A.C:3?",
                                "found C:\\SRC\\cond.h named by C:\\SRC\\A.C:4?",
                                "missing C:\\SRC\\deeper.h named by C:\\SRC\\cond.h:1?",
                                "found C:\\SRC\\B.C listed",
                                "found C:\\SRC\\P.PRJ project",
                            }));
  const NeededFile& gone = set.files[1];
  // B.C names the same missing header, which adds an origin to the entry already there instead of
  // a second file.
  ASSERT_EQ(gone.origins.size(), 2u);
  EXPECT_EQ(gone.origins[1].by, "C:\\SRC\\B.C");
  EXPECT_FALSE(gone.MissingOnlyConditionally());
  EXPECT_TRUE(set.files[2].MissingOnlyConditionally());
  EXPECT_TRUE(set.files[4].MissingOnlyConditionally());
  // Three files are missing, but windows.h and deeper.h only conditionally, which leaves gone.h.
  EXPECT_EQ(set.MissingCount(), 1u);
}

TEST_F(NeededFilesTest, AConditionalHeaderNamedPlainlyElsewhereIsNeeded) {
  // The conditional line is met first, so x.h enters the set as conditional. The plain origin from
  // B.C, added later, must be enough to make it count as missing.
  dos.AddFile("C:\\SRC\\A.C", "#if X\n#include \"x.h\"\n#endif\n");
  dos.AddFile("C:\\SRC\\B.C", "#include \"x.h\"\n");
  ProjectFixture project;
  project.Entry("A.C").Entry("B.C");
  Files(project);
  EXPECT_EQ(set.MissingCount(), 1u);
}

TEST_F(NeededFilesTest, TakesRecordedIncludesFromTheProjectsDirectoryAndScansThemToo) {
  dos.AddFile("C:\\SRC\\A.C", "");
  dos.AddFile("C:\\INC\\R.H", "#include \"s.h\"\n");
  dos.AddFile("C:\\INC\\S.H", "");
  ProjectFixture project;
  // A.C is empty, so R.H and GONE.H can come only from the dependency table. "..\INC\R.H" is taken
  // from C:\SRC and gives C:\INC\R.H.
  uint16_t list = project.dependencies.DependencyList(
      {project.dependencies.NameNode("..\\INC\\R.H"), project.dependencies.NameNode("GONE.H")});
  project.Entry("A.C", list);

  EXPECT_EQ(Files(project), (Lines{
                                "found C:\\SRC\\A.C listed",
                                "found C:\\INC\\R.H recorded by C:\\SRC\\A.C",
                                "missing C:\\SRC\\GONE.H recorded by C:\\SRC\\A.C",
                                "found C:\\INC\\s.h named by C:\\INC\\R.H:1",
                                "found C:\\SRC\\P.PRJ project",
                            }));
  EXPECT_TRUE(set.files[1].scanned);

  // The same project without the scan: the recorded includes stay, but s.h, which only a line of
  // R.H names, drops out, leaving four of the five files.
  settings.scanIncludes = false;
  EXPECT_EQ(Files(project).size(), 4u);
  EXPECT_FALSE(set.files[1].scanned);
}

TEST_F(NeededFilesTest, SearchesTheGivenIncludeDirectoriesAfterTheProjects) {
  dos.AddFile("C:\\SRC\\A.C", "#include <x.h>\n");
  dos.AddFile("C:\\EXTRA\\X.H", "");
  dos.AddFile("C:\\LATER\\X.H", "");
  // C:\NONE from the project's option is searched first and has no x.h. Both given directories
  // have one, so their order decides and C:\EXTRA wins.
  settings.includeDirectories = {"C:\\EXTRA", "C:\\LATER"};
  ProjectFixture project;
  project.Text(kOptionText302, "C:\\NONE").Entry("A.C");
  EXPECT_EQ(Files(project)[1], "found C:\\EXTRA\\x.h named by C:\\SRC\\A.C:1");
}

TEST_F(NeededFilesTest, EndsCleanlyOnHostileSources) {
  std::string many;
  // 10,000 lines name 5,000 different headers, h0.h to h4999.h, each twice.
  for (int i = 0; i < 10000; ++i)
    many += "#include \"h" + std::to_string(i % 5000) + ".h\"\n";
  dos.AddFile("C:\\SRC\\MANY.C", many);
  dos.AddFile("C:\\SRC\\CYCLE.C", "#include \"one.h\"\n");
  dos.AddFile("C:\\SRC\\ONE.H", "#include \"two.h\"\n#include \"cycle.c\"\n");
  dos.AddFile("C:\\SRC\\TWO.H", "#include \"one.h\"\n#include \"two.h\"\n");
  // The length is passed because the text holds zero bytes; without it the string would end after
  // "MZ".
  dos.AddFile("C:\\SRC\\BIN.C", std::string("MZ\0\0#include \"one.h\"\n", 22));
  dos.AddFile("C:\\SRC\\BIG.C", std::string(200001, ' ') + "#include \"one.h\"\n");
  dos.AddFile("C:\\SRC\\UP.C", "#include \"..\\..\\..\\..\\x.h\"\n#include \"/* unclosed\n");
  dos.AddFile("C:\\SRC\\LONG.C", "#include \"" + std::string(30, 'd') + "\\" + std::string(100, 'n') + ".h\"\n");
  // Lies between the two big sources: MANY.C has 187,780 bytes and is scanned, BIG.C has 200,018
  // and is passed over.
  settings.scanSizeLimit = 200000;
  ProjectFixture project;
  project.Entry("MANY.C").Entry("CYCLE.C").Entry("BIN.C").Entry("BIG.C").Entry("UP.C").Entry("LONG.C");

  Lines files = Files(project);
  // In order: MANY.C; its 5,000 headers; CYCLE.C, one.h and two.h; BIN.C, BIG.C and UP.C; the x.h
  // that UP.C names and LONG.C; the header that LONG.C names; the project file. The line in ONE.H
  // that names cycle.c leads back to the listed entry and adds nothing, and neither does the
  // unclosed #include.
  EXPECT_EQ(files.size(), 1u + 5000u + 3u + 3u + 2u + 1u + 1u);
  EXPECT_EQ(set.files[1].origins.size(), 1u);  // named twice by one file: known once
  size_t one = *set.Find("C:\\SRC\\ONE.H");
  EXPECT_TRUE(set.files[one].scanned);
  EXPECT_EQ(NoteLines(), (Lines{
                             "C:\\SRC\\BIN.C:0 holds binary bytes: not scanned",
                             "C:\\SRC\\BIG.C:0 larger than 200000 bytes: not scanned",
                             "C:\\SRC\\UP.C:2 #include without its closing \"",
                             "C:\\SRC\\UP.C:1 the include ..\\..\\..\\..\\x.h leads above the root of its drive or "
                             "past 79 characters: not looked for",
                         }));
  // Counted from the end, where the project file is last. A name from which no path can be formed
  // stays in the set as it was written.
  EXPECT_EQ(files[files.size() - 4], "missing ..\\..\\..\\..\\x.h named by C:\\SRC\\UP.C:1");
  // The 30 and 100 letters are each cut to eight before the length matters, so this name does give
  // a path and gets no note.
  EXPECT_EQ(files[files.size() - 2],
            "missing C:\\SRC\\dddddddd\\nnnnnnnn.h named by C:\\SRC\\LONG.C:1");
}

// A compiler opens only files: a name that leads to a directory, or holds
// wildcards, finds nothing, in the file list, an include line or a library
// directory alike; nor does a name that only a search would match.
TEST_F(NeededFilesTest, ADirectoryOrAWildcardIsNoFileFound) {
  // B.H is on the disk so that "*.h" and "?.H" would both find it if they were used as search
  // patterns, and so would "b.h " if its trailing space were dropped. "." and ".." resolve to
  // C:\SRC and C:\, which are directories.
  dos.AddFile("C:\\SRC\\A.C",
              "#include \"sub\"\n#include \".\"\n#include \"..\"\n#include \"*.h\"\n#include \"?.H\"\n#include \"b.h \"\n");
  dos.AddFile("C:\\SRC\\SUB\\X.H", "");
  dos.AddFile("C:\\SRC\\B.H", "");
  dos.AddDirectory("C:\\SRC\\LISTED.C");
  dos.AddDirectory("C:\\LIB\\TV.LIB");
  ProjectFixture project;
  project.Text(kOptionLibraryDirectories, "C:\\LIB").Option(kOptionFlag3004, 1).Entry("A.C").Entry("LISTED.C");
  EXPECT_EQ(Files(project), (Lines{
                                "found C:\\SRC\\A.C listed",
                                "missing C:\\SRC\\sub named by C:\\SRC\\A.C:1",
                                "missing C:\\SRC named by C:\\SRC\\A.C:2",
                                "missing C:\\ named by C:\\SRC\\A.C:3",
                                "missing C:\\SRC\\*.h named by C:\\SRC\\A.C:4",
                                "missing C:\\SRC\\?.H named by C:\\SRC\\A.C:5",
                                "missing C:\\SRC\\b.h  named by C:\\SRC\\A.C:6",
                                "missing C:\\SRC\\LISTED.C listed",
                                "missing TV.LIB option 3004",
                                "found C:\\SRC\\P.PRJ project",
                            }));
}

// Processor seconds spent gathering a project whose one source names
// `headers` files, each of which names COMMON.H; `set` keeps the result.
double SecondsToGatherHeadersNamingOneHeader(int headers, NeededFileSet& set) {
  // Has its own disk and settings, so that the two sizes the test below measures share nothing.
  VirtualDosSystem dos;
  dos.MapDrive('C', "\\ELSEWHERE");
  dos.AddFile(kProject, "project");
  std::string many;
  for (int i = 0; i < headers; ++i) {
    // Spreads the headers a hundred to a directory, with names short enough for eight and three:
    // number 12345 becomes D123\H45.H.
    std::string name = "D" + std::to_string(i / 100) + "\\H" + std::to_string(i % 100) + ".H";
    many += "#include \"" + name + "\"\n";
    dos.AddFile("C:\\SRC\\" + name, "#include \"common.h\"\n");
  }
  dos.AddFile("C:\\SRC\\MANY.C", many);
  dos.AddFile("C:\\SRC\\COMMON.H", "");
  NeededFileSettings settings;
  settings.projectPath = kProject;
  settings.projectHostPath = "/host/p.prj";
  // The scanner passes over only files larger than the limit, so a source of exactly this size is
  // still read. With 70,000 headers it has 1,522,000 bytes, more than the default limit of 1 MiB.
  settings.scanSizeLimit = many.size();
  ProjectFixture project;
  project.Entry("MANY.C");
  TrackedFile file;
  file.Attach(std::make_unique<MemoryStream>(project.Bytes()));
  // Started only now, so that building the disk and the project is not measured.
  double started = ProcessorSeconds();
  set = FindNeededFiles(dos, file, settings);
  return ProcessorSeconds() - started;
}

// One header named by each of 70,000 files: the gathering grows with the
// include lines, not with their square. Four times the files may cost four
// times the time, give or take the machine's noise; their square would cost
// sixteen times. Processor time, so that a busy machine does not count.
TEST(NeededFilesScale, AHeaderNamedByThousandsOfFilesCostsNoMoreThanTheirLines) {
  constexpr int kHeaders = 70000;
  NeededFileSet quarter;
  NeededFileSet whole;
  double quarterSeconds = SecondsToGatherHeadersNamingOneHeader(kHeaders / 4, quarter);
  double wholeSeconds = SecondsToGatherHeadersNamingOneHeader(kHeaders, whole);
  RecordProperty("quarterSeconds", std::to_string(quarterSeconds));
  RecordProperty("wholeSeconds", std::to_string(wholeSeconds));
  // Nine lies between the fourfold cost of linear growth and the sixteenfold cost of quadratic
  // growth. The floor of 0.01 s keeps the bound at 0.09 s or more when the quarter runs too fast
  // to be measured well.
  EXPECT_LT(wholeSeconds, 9 * std::max(quarterSeconds, 0.01))
      << "a quarter took " << quarterSeconds << " s, the whole " << wholeSeconds << " s";
  std::optional<size_t> found = whole.Find("C:\\SRC\\common.h");
  ASSERT_TRUE(found);
  size_t common = *found;
  // Each header adds its own origin to the one common.h, so none may be lost or merged while the
  // gathering stays fast.
  EXPECT_EQ(whole.files[common].origins.size(), size_t(kHeaders));
  EXPECT_FALSE(whole.files[common].origins.back().conditional);
  std::optional<size_t> foundInQuarter = quarter.Find("C:\\SRC\\common.h");
  ASSERT_TRUE(foundInQuarter);
  EXPECT_EQ(quarter.files[*foundInQuarter].origins.size(), size_t(kHeaders / 4));
}

TEST_F(NeededFilesTest, PassesOverAnIncludeThatCannotBeFormedWithinAPath) {
  // Twelve directories of nine letters. Even cut to eight they take 108 characters with their
  // backslashes, past the 79 a path may have, so cutting does not help here as it does for LONG.C
  // above.
  std::string deep;
  for (int i = 0; i < 12; ++i)
    deep += "DIRECTORY\\";
  dos.AddFile("C:\\SRC\\A.C", "#include \"" + deep + "x.h\"\n");
  ProjectFixture project;
  project.Entry("A.C");
  Lines files = Files(project);
  EXPECT_EQ(files[1], "missing " + deep + "x.h named by C:\\SRC\\A.C:1");
  ASSERT_EQ(set.notes.size(), 1u);
  EXPECT_NE(set.notes[0].text.find("past 79 characters"), std::string::npos);
}

// ---- Libraries ------------------------------------------------------------

TEST_F(NeededFilesTest, NotesWhyAnIncludeGaveNoPath) {
  // The unmapped drive is tried both with a full path and with a name relative to the drive; the
  // notes give its letter as a capital either way. The third line is on a mapped drive but climbs
  // above its root, which is a different reason and gets a different text.
  dos.AddFile("C:\\SRC\\A.C", "#include \"q:\\x.h\"\n#include \"Q:Y.H\"\n#include \"C:\\..\\z.h\"\n");
  ProjectFixture project;
  project.Entry("A.C");
  Files(project);
  EXPECT_EQ(NoteLines(), (Lines{
                             "C:\\SRC\\A.C:1 the include q:\\x.h names drive Q:, which is not mapped: not looked for",
                             "C:\\SRC\\A.C:2 the include Q:Y.H names drive Q:, which is not mapped: not looked for",
                             "C:\\SRC\\A.C:3 the include C:\\..\\z.h leads above the root of its drive or past 79 "
                             "characters: not looked for",
                         }));
}

TEST_F(NeededFilesTest, FindsTheLibrariesTheOptionsLinkAlongTheLibraryDirectories) {
  dos.AddFile("C:\\TV\\LIB\\TV.LIB", "");
  dos.AddFile("C:\\CL\\LIB\\TCLASSL.LIB", "");
  dos.AddFile("C:\\BC\\LIB\\GRAPHICS.LIB", "");
  ProjectFixture project;
  // Each library is in another directory, so each must be searched for along the whole list. The
  // set follows the options (3004, 3006, 206) and not the order of the directories, and the value
  // 4 of option 252 picks the "L" in TCLASSL.LIB.
  project.Text(kOptionLibraryDirectories, "C:\\BC\\LIB;C:\\TV\\LIB;C:\\CL\\LIB")
      .Option(kOptionFlag3004, 1)
      .Option(3006, 1)
      .Option(kOptionByte252, 4)
      .Option(kOptionFlag206, 1);
  EXPECT_EQ(Files(project), (Lines{
                                "found C:\\TV\\LIB\\TV.LIB option 3004 along C:\\TV\\LIB",
                                "found C:\\CL\\LIB\\TCLASSL.LIB option 3006 along C:\\CL\\LIB",
                                "found C:\\BC\\LIB\\GRAPHICS.LIB option 206 along C:\\BC\\LIB",
                                "found C:\\SRC\\P.PRJ project",
                            }));
  EXPECT_TRUE(set.files[0].IsLibrary());
}

TEST_F(NeededFilesTest, NamesTheClassLibraryByMemoryModelAndReportsMissingLibraries) {
  // With choice 1 the model decides the last letter, and models 0 and 1 share "S". With choice 2
  // the name is TCLASDLL.LIB whatever the model.
  struct Case {
    uint8_t model;
    uint16_t choice;
    const char* library;
  } cases[] = {
      {0, 1, "TCLASSS.LIB"}, {1, 1, "TCLASSS.LIB"}, {2, 1, "TCLASSM.LIB"}, {3, 1, "TCLASSC.LIB"},
      {4, 1, "TCLASSL.LIB"}, {5, 1, "TCLASSH.LIB"}, {1, 2, "TCLASDLL.LIB"}, {4, 2, "TCLASDLL.LIB"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, because the options of a fixture add up.
    ProjectFixture project;
    project.Text(kOptionLibraryDirectories, "C:\\CL").Option(3006, c.choice).Option(kOptionByte252, c.model);
    // No library is on the disk, so each one is reported missing under its bare name, which is
    // what shows the name that was chosen.
    EXPECT_EQ(Files(project)[0], std::string("missing ") + c.library + " option 3006") << int(c.model);
    EXPECT_EQ(set.MissingCount(), 1u);
  }
}

TEST_F(NeededFilesTest, NotesLibraryChoicesItCannotName) {
  ProjectFixture project;
  // Option 3005 with 2 has no file name to look for, and option 3006 with 1 needs the memory model
  // to form one. Both give a note and no missing file; option 3007 with 2 gives neither.
  project.Option(3005, 2).Option(3006, 1).Option(3007, 2);  // no memory model
  EXPECT_EQ(Files(project), (Lines{"found C:\\SRC\\P.PRJ project"}));
  EXPECT_EQ(NoteLines(),
            (Lines{":0 option 3005 links the dynamic Windows framework library, whose file the program cannot name: "
                   "not looked for",
                   ":0 option 3006 links the static container class library, but the memory model (option 252) is "
                   "unknown: not looked for"}));
}

TEST_F(NeededFilesTest, FindsABareLibraryOfTheFileListAsTheCopyWalkDoes) {
  dos.AddFile("C:\\LIB2\\MOUSE.LIB", "");
  dos.AddFile("C:\\SRC\\HERE.LIB", "");
  dos.AddFile("C:\\LIB2\\HERE.LIB", "");
  ProjectFixture project;
  // The project's directory comes before the library directories, so HERE.LIB is taken from C:\SRC
  // although C:\LIB2 has one too. A listed library found nowhere is shown in the project's
  // directory, unlike one linked by an option, which keeps its bare name.
  project.Text(kOptionLibraryDirectories, "C:\\LIB1;C:\\LIB2").Entry("MOUSE.LIB").Entry("HERE.LIB").Entry("GONE.LIB");
  EXPECT_EQ(Files(project), (Lines{
                                "found C:\\LIB2\\MOUSE.LIB library along C:\\LIB2",
                                "found C:\\SRC\\HERE.LIB listed",
                                "missing C:\\SRC\\GONE.LIB listed",
                                "found C:\\SRC\\P.PRJ project",
                            }));
}

TEST_F(NeededFilesTest, AddsTheDesktopFileBesideTheProjectWhenThereIsOne) {
  // The other tests have no P.DSK and expect no line for it: the desktop file is never reported
  // missing.
  dos.AddFile("C:\\SRC\\P.DSK", "desktop");
  ProjectFixture project;
  EXPECT_EQ(Files(project), (Lines{"found C:\\SRC\\P.PRJ project", "found C:\\SRC\\P.DSK desktop"}));
  // The host path is the one from the settings.
  EXPECT_EQ(set.files[0].hostPath, "/host/p.prj");
}

}  // namespace
}  // namespace tremvale
