// tremvale-prj plan, run as a user runs it, against tremvale itself: the
// files that a plan says a run would copy are the files that the run then
// copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/case_name.h"
#include "testing/host_test_directory.h"
#include "testing/executable_runner.h"
#include "testing/processor_time.h"
#include "testing/project_file_builder.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

// Built from a range, not a C string, so zero bytes within a project file are kept.
std::string Bytes(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Drive C: and D: on two folders of one temporary tree, the programs
// started in `directory` of drive C:.
ExecutableOptions Options(const HostTestDirectory& tree, const std::string& directory, std::string input = "") {
  ExecutableOptions options;
  options.directory = tree.PathOf("c/" + directory);
  // Each variable maps one drive letter to a host folder. A test can map a further letter by
  // adding a variable, as PlanAgainstRun does for E:.
  options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}, {"TREMVALE_DRIVE_D", tree.PathOf("d")}};
  options.input = std::move(input);
  return options;
}

// The subcommand goes in front, so callers pass just what follows "plan". The program gets no
// input, because a plan asks nothing.
ExecutableResult Plan(const HostTestDirectory& tree, const std::string& directory,
                      std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "plan");
  return RunExecutable(TREMVALE_PRJ_EXECUTABLE, arguments, Options(tree, directory));
}

// Gives each test its own tree with an empty C: and D:, which the test fills before it calls Plan.
class PlanTree : public testing::Test {
 protected:
  void SetUp() override {
    tree.MakeDirectory("c");
    tree.MakeDirectory("d");
  }
  ExecutableResult Plan(const std::string& directory, std::vector<std::string> arguments) {
    // The qualification is needed: inside the class, plain Plan names this member and hides the
    // function of the same name.
    return tremvale::Plan(tree, directory, std::move(arguments));
  }

  HostTestDirectory tree;
};

// Copies the contents of the example drive into the folder c that SetUp has made; without the
// recursive option its subfolders would stay behind.
void CopyExampleTree(const HostTestDirectory& tree) {
  std::filesystem::copy(std::string(TREMVALE_SOURCE_DIR) + "/examples/drive_c", tree.PathOf("c"),
                        std::filesystem::copy_options::recursive);
}

TEST_F(PlanTree, ExampleProjectDecisionByDecision) {
  CopyExampleTree(tree);
  // The stamps are seconds since 1970. The sources have just been copied, so a copy stamped
  // 1000000000 (2001) is older than its source and one stamped 4000000000 (2096) is newer. This
  // gives one "older copy" and one "up to date".
  tree.WriteFile("d/OUT/DEMO/DEMO.H", "older copy", 1000000000);
  tree.WriteFile("d/OUT/DEMO/MAIN.C", "newer copy", 4000000000);
  std::string c = tree.PathOf("c");
  // The include list wins over the exclude list. STDIO.H and GRAPHICS.H match *.H and are filtered
  // out; CONIO.H matches it too, but C*.H brings it back, and it is then found missing. MOUSE.H
  // lies in another folder, so neither list touches it. The output path is typed in lower case to
  // show that it is reported in upper case.
  ExecutableResult result = Plan("DEMO", {"DEMO.PRJ", "-o", "d:\\out", "-e", "C:\\TC\\INCLUDE\\*.H", "-i",
                                          "C:\\TC\\INCLUDE\\C*.H"});
  // The one missing header, CONIO.H, is enough for status 1, yet nothing goes to the error stream.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.err, "");
  // Files come in the order visited, each source followed by its headers. The DOS path is in upper
  // case, while the host path in brackets keeps the host's own spelling, as in
  // libs/include/mouse.h.
  EXPECT_EQ(result.out,
            "up to date    C:\\DEMO\\MAIN.C  (" + c + "/DEMO/MAIN.C)\n"
            "filtered out  C:\\TC\\INCLUDE\\STDIO.H  (" + c + "/TC/INCLUDE/STDIO.H)\n"
            "missing       C:\\TC\\INCLUDE\\CONIO.H  (" + c + "/TC/INCLUDE/CONIO.H): Unable to open file: "
            "C:\\TC\\INCLUDE\\CONIO.H A)bort, R)etry, F)ail\n"
            "copy          C:\\LIBS\\INCLUDE\\MOUSE.H  (" + c + "/libs/include/mouse.h) -> "
            "D:\\OUT\\LIBS\\INCLUDE\\MOUSE.H (no copy yet)\n"
            "copy          C:\\DEMO\\DEMO.H  (" + c + "/DEMO/DEMO.H) -> D:\\OUT\\DEMO\\DEMO.H (older copy)\n"
            "copy          C:\\DEMO\\GFX\\DRAW.C  (" + c + "/DEMO/GFX/DRAW.C) -> D:\\OUT\\DEMO\\GFX\\DRAW.C (no copy yet)\n"
            "filtered out  C:\\TC\\INCLUDE\\GRAPHICS.H  (" + c + "/TC/INCLUDE/GRAPHICS.H)\n"
            "copy          C:\\DEMO\\GFX\\DRAW.H  (" + c + "/DEMO/GFX/DRAW.H) -> D:\\OUT\\DEMO\\GFX\\DRAW.H (no copy yet)\n"
            "copy          C:\\LIBS\\LIB\\MOUSE.LIB  (" + c + "/libs/lib/mouse.lib) -> "
            "D:\\OUT\\LIBS\\LIB\\MOUSE.LIB (no copy yet)  [library found along C:\\LIBS\\LIB]\n"
            "9 files: 5 to copy, 1 up to date, 2 filtered out, 1 missing, 0 refused\n");
  // Nothing was made or written.
  EXPECT_EQ(tree.Files(), [&] {
    // The expected list takes the files outside D: as they are and adds the two copies placed
    // above. A file that the plan made on D: would therefore show up as a difference.
    std::vector<std::string> files;
    for (const std::string& f : tree.Files())
      if (f.rfind("d/", 0) != 0)
        files.push_back(f);
    files.push_back("d/OUT/DEMO/DEMO.H");
    files.push_back("d/OUT/DEMO/MAIN.C");
    // The two names are added at the end, so the list must be sorted again before it is compared.
    std::sort(files.begin(), files.end());
    return files;
  }());

  // Without dependencies just the three files of the project's own list remain. CONIO.H, the
  // missing one, is a header, so the status is now 0.
  ExecutableResult json = Plan("DEMO", {"DEMO.PRJ", "-o", "D:\\OUT", "--json", "--no-deps"});
  EXPECT_EQ(json.status, 0) << json.err;
  nlohmann::json d = nlohmann::json::parse(json.out);
  ASSERT_EQ(d["files"].size(), 3u);
  EXPECT_EQ(d["output"], "D:\\OUT\\");
  EXPECT_EQ(d["clean"], true);
  EXPECT_EQ(d["files"][0]["decision"], "up to date");
  EXPECT_EQ(d["files"][0]["name"], "MAIN.C");
  EXPECT_EQ(d["files"][0]["path"], "C:\\DEMO\\MAIN.C");
  EXPECT_EQ(d["files"][0]["hostPath"], c + "/DEMO/MAIN.C");
  EXPECT_EQ(d["files"][2]["decision"], "copy");
  // Here "missing" says that the copy does not exist yet, which the text form prints as "(no copy
  // yet)". It is not the decision "missing", which is about the source.
  EXPECT_EQ(d["files"][2]["copy"], "missing");
  EXPECT_EQ(d["files"][2]["library"], "C:\\LIBS\\LIB");
  EXPECT_EQ(d["files"][2]["target"], "D:\\OUT\\LIBS\\LIB\\MOUSE.LIB");
  EXPECT_EQ(d["files"][2]["targetHostPath"], tree.PathOf("d") + "/OUT/LIBS/LIB/MOUSE.LIB");
}

// Host paths are the host's: a folder named "josé" in UTF-8 is given as
// that text, and one whose name is no UTF-8 (Latin-1's byte E9) as the
// bytes in hexadecimal, so that either can be opened again. What the
// project file records stays a DOS code page text, byte E9 as U+00E9.
TEST_F(PlanTree, JsonGivesHostPathsAsTheHostSpellsThem) {
  // Both names start with the three letters "jos", which the expected target path below relies on
  // when it cuts them off with substr(3).
  const std::string utf8 = "jos\xC3\xA9", latin1 = "jos\xE9";
  for (const std::string& folder : {utf8, latin1}) {
    tree.WriteFile("c/" + folder + "/P/A.C", "a");
    // The second entry, byte E9 followed by .C, has no file in the folder. It is there for its
    // name alone and makes the plan report a missing file.
    tree.WriteFile("c/" + folder + "/P/P.PRJ",
                   Bytes(ProjectFileBuilder()
                             .Header()
                             .Record(kFileListTag, FileListBuilder().Entry("A.C").Entry("\xE9.C").Entry("", 0, true).Bytes())
                             .End()
                             .Bytes()));
  }
  // Builds the JSON expected for a path that is not UTF-8: an object whose "hex" holds two
  // upper-case digits for each byte. The loop variable is unsigned so that E9 gives the indexes 14
  // and 9; as a negative char it would index before the table.
  auto hex = [](const std::string& bytes) {
    std::string text;
    for (unsigned char b : bytes) {
      static const char digits[] = "0123456789ABCDEF";
      text += digits[b >> 4];
      text += digits[b & 15];
    }
    return nlohmann::json{{"hex", text}};
  };
  // The DOS name of either folder: its bytes upper-cased as ASCII.
  for (const std::string& folder : {utf8, latin1}) {
    ExecutableOptions options;
    options.directory = tree.PathOf("c/" + folder + "/P");
    options.environment = {{"TREMVALE_DRIVE_D", tree.PathOf("d")}, {"TREMVALE_DRIVE_C", tree.PathOf("c")}};
    // The project is named by its full host path, so "file" is expected to be exactly that path.
    ExecutableResult result = RunExecutable(
        TREMVALE_PRJ_EXECUTABLE, {"plan", tree.PathOf("c/" + folder + "/P/P.PRJ"), "-o", "D:\\OUT", "--json"}, options);
    // The status is not compared with 0, because the second entry is missing. Output must be
    // there, though, or the parse below would throw and hide the error text.
    ASSERT_NE(result.out, "") << result.err;
    nlohmann::json d = nlohmann::json::parse(result.out);
    std::string project = tree.PathOf("c/" + folder + "/P/P.PRJ");
    std::string source = tree.PathOf("c/" + folder + "/P/A.C");
    bool valid = folder == utf8;
    EXPECT_EQ(d["file"], valid ? nlohmann::json(project) : hex(project));
    EXPECT_EQ(d["files"][0]["hostPath"], valid ? nlohmann::json(source) : hex(source));
    // Only the ASCII letters change case, so "jos" becomes "JOS" while the bytes after it stay as
    // they are: C3 A9 for one folder, E9 for the other.
    std::string target = tree.PathOf("d") + "/OUT/JOS" + folder.substr(3) + "/P/A.C";
    EXPECT_EQ(d["files"][0]["targetHostPath"], valid ? nlohmann::json(target) : hex(target));
    // The name comes from the project file, not from the host, so it is the same text for both
    // folders.
    EXPECT_EQ(d["files"][1]["name"], "\u00E9.C");
    ExecutableResult shown = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"show", "--json", project});
    nlohmann::json s = nlohmann::json::parse(shown.out);
    EXPECT_EQ(s["file"], valid ? nlohmann::json(project) : hex(project));
    EXPECT_EQ(s["fileList"]["entries"][1]["path"], "\u00E9.C");
    // deps and extract give the host's paths by the same rule.
    ExecutableResult deps = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"deps", "P.PRJ", "--json", "--no-scan"}, options);
    // The project was given as plain P.PRJ this time, yet its host path is expected in full.
    nlohmann::json n = nlohmann::json::parse(deps.out);
    EXPECT_EQ(n["projectHostPath"], valid ? nlohmann::json(project) : hex(project));
    EXPECT_EQ(n["files"][0]["hostPath"], valid ? nlohmann::json(source) : hex(source));
    // The output folder of extract is a host path beside c and d, so it follows the same rule as
    // the other host paths. With --dry-run it is just reported.
    std::string out = tree.PathOf("x" + folder);
    ExecutableResult extract = RunExecutable(
        TREMVALE_PRJ_EXECUTABLE, {"extract", "P.PRJ", "-o", out, "--dry-run", "--json", "--no-scan"}, options);
    nlohmann::json e = nlohmann::json::parse(extract.out);
    EXPECT_EQ(e["output"], valid ? nlohmann::json(out) : hex(out));
    EXPECT_EQ(e["files"][0]["hostPath"], valid ? nlohmann::json(source) : hex(source));
  }
}

// Covers three outcomes: files refused within a plan (status 1, reported on the output), bad
// arguments (status 2) and a project that cannot be opened (status 1, reported on the error
// stream).
TEST_F(PlanTree, RefusalsAndUsageErrors) {
  tree.WriteFile("c/P/A.C", "a");
  // The long entry makes a source path of 79 characters: 5 for C:\P\, 70 for the folder and 4 for
  // \A.C.
  tree.WriteFile("c/P/P.PRJ", Bytes(ProjectFileBuilder()
                                        .Header()
                                        .Record(kFileListTag, FileListBuilder()
                                                                  .Entry(std::string(70, 'X') + "\\A.C")
                                                                  .Entry("A.C")
                                                                  .Entry("", 0, true)
                                                                  .Bytes())
                                        .End()
                                        .Bytes()));
  ExecutableResult result = Plan("P", {"P.PRJ", "-o", "C:\\"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "refused       C:\\P\\" + std::string(70, 'X') + "\\A.C  (" + tree.PathOf("c") + "/P/" +
                std::string(70, 'X') + "/A.C): Path of the copy too long, file not copied: C:\\P\\" +
                std::string(70, 'X') + "\\A.C\n"
                "refused       C:\\P\\A.C  (" + tree.PathOf("c") + "/P/A.C): Cannot copy a file onto itself!\n"
                "A run would end at the refusal above.\n"
                "2 files: 0 to copy, 0 up to date, 0 filtered out, 0 missing, 2 refused\n");
  // Each message is searched for as a part of the error text. The third path has 83 characters,
  // above the limit of 79, and the exclude list is one character over its limit of 1023. The
  // escape character in the fifth path must be shown as \x1B and not sent raw to the terminal.
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"P.PRJ"}, "--output is required"},
      {{"P.PRJ", "-o", ""}, "plan: the output path is empty"},
      {{"P.PRJ", "-o", "D:\\" + std::string(80, 'O')}, "longer than 79 characters"},
      {{"P.PRJ", "-o", "D:\\", "-e", std::string(1024, 'E')}, "the exclude list is longer than 1023 characters"},
      {{"P.PRJ", "-o", "D:\\O\x1bT"}, "plan: the output path D:\\O\\x1BT names no DOS directory"},
      {{"P.PRJ", "-o", "D:\\A.B.C"}, "plan: the output path D:\\A.B.C names no DOS directory"},
  };
  for (const Case& c : cases) {
    ExecutableResult usage = Plan("P", c.arguments);
    EXPECT_EQ(usage.status, 2) << c.message;
    EXPECT_NE(usage.err.find(c.message), std::string::npos) << usage.err;
  }
  // The output path is valid here, so the plan gets past its settings and fails on the file. That
  // is status 1, not the usage status 2.
  ExecutableResult unreadable = Plan("P", {"NOSUCH.PRJ", "-o", "D:\\"});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "tremvale-prj: NOSUCH.PRJ: cannot be opened\n");
}

// A file that a run refuses to read as a project is refused by the plan,
// named as the run names it.
TEST_F(PlanTree, AFileThatIsNoProjectFileIsRefusedAsTheRunRefusesIt) {
  // Unlike NOSUCH.PRJ above, this file can be opened, so the refusal comes from the copy engine
  // and is listed as a decision. The record has no source path, so the line shows the bare name,
  // and the summary uses the singular "1 file:".
  tree.WriteFile("c/P/NOTES.TXT", "Remember to copy MAIN.C\n");
  ExecutableResult result = Plan("P", {"NOTES.TXT", "-o", "D:\\"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "refused       NOTES.TXT: Not a project file: NOTES.TXT\n"
            "A run would end at the refusal above.\n"
            "1 file: 0 to copy, 0 up to date, 0 filtered out, 0 missing, 1 refused\n");
}

// A random development tree: sources in the project's folder and below
// it, include files on C: named absolutely and relatively, libraries along
// two library directories, some of each missing, some with copies older or
// newer than the source already in the output tree.
struct RandomTree {
  // A seed gives the same tree on each platform: the standard fixes the numbers of mt19937, and
  // they are reduced with % and not with a library distribution, whose results may differ. Adding
  // or moving a draw changes the trees of all seeds.
  RandomTree(const HostTestDirectory& tree, unsigned seed) {
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    const std::time_t now = 1700000000;
    // Stamps lie 0 to 4999 whole days before now, so the oldest falls in 2010. Two stamps are
    // either equal or at least a day apart, which leaves no doubt about which file is older.
    auto stamp = [&] { return now - std::time_t(random() % 5000) * 86400; };
    // The source and its copy are drawn separately. About 15 in 100 sources are missing, and a
    // copy may exist whose source does not.
    auto place = [&](const std::string& host, const std::string& dos) {
      if (chance(85))
        tree.WriteFile(host, "source " + host, stamp());
      if (chance(35))
        tree.WriteFile("d/OUT" + dos, "copy", stamp());
    };
    NodeTableBuilder deps;
    // Node numbers of the eight headers, from which each source picks its dependencies below.
    std::vector<uint16_t> headers;
    for (int h = 0; h < 8; ++h) {
      std::string name = "H" + std::to_string(h) + ".H";
      // Seen from C:\PROJ, ..\INC leads to C:\INC, so both spellings name the same file and place
      // needs no second case.
      bool relative = chance(40);
      headers.push_back(deps.NameNode(relative ? "..\\INC\\" + name : "C:\\INC\\" + name));
      place("c/INC/" + name, "/INC/" + name);
    }
    FileListBuilder list;
    // Gives 3 to 8 sources.
    int sources = 3 + int(random() % 6);
    for (int s = 0; s < sources; ++s) {
      std::string name = (chance(30) ? "SUB\\S" : "S") + std::to_string(s) + ".C";
      // The project file records the name with a backslash; the host path of the same file needs
      // slashes.
      std::string host = name;
      std::replace(host.begin(), host.end(), '\\', '/');
      place("c/PROJ/" + host, "/PROJ/" + host);
      // Each header is taken with a chance of 40 in 100, so a source has about three and headers
      // are shared between sources. A source that draws none is given kNoDependencyNode instead of
      // an empty list.
      std::vector<uint16_t> cells;
      for (uint16_t header : headers)
        if (chance(40))
          cells.push_back(header);
      list.Entry(name, cells.empty() ? kNoDependencyNode : deps.DependencyList(cells));
    }
    // A library is listed by bare name and does not lie in the project's folder, so it can be
    // found only along the library directories recorded below.
    for (int l = 0; l < 3; ++l) {
      std::string name = "L" + std::to_string(l) + ".LIB";
      std::string directory = chance(50) ? "LIB1" : "LIB2";
      place("c/" + directory + "/" + name, "/" + directory + "/" + name);
      list.Entry(name);
    }
    // The file list is closed by an entry with an empty name, here and in the other project files
    // these tests build.
    list.Entry("", 0, true);
    // Half of the trees have an exclude list, and half of those an include list as well. Includes
    // without excludes do not occur.
    if (chance(50)) {
      excludes = "C:\\INC\\*.H";
      if (chance(50))
        includes = "C:\\INC\\H1.H;C:\\INC\\H2*.H";
    }
    // The two library directories are written one without and one with a closing backslash, so
    // both spellings are tried.
    tree.WriteFile("c/PROJ/P.PRJ",
                   Bytes(ProjectFileBuilder()
                             .Header()
                             .Record(kOptionTag,
                                     OptionChainBuilder().Text(kOptionLibraryDirectories, "C:\\LIB1;C:\\LIB2\\", 128).End().Bytes())
                             .Record(kFileListTag, list.Bytes())
                             .Record(kDependencyTag, deps.Bytes())
                             .End()
                             .Bytes()));
  }
  // Empty when the tree has no such list; the test then leaves the option out of both command
  // lines.
  std::string excludes;
  std::string includes;
};

// The "From:" paths of tremvale's "Copying file" blocks.
std::set<std::string> CopiedSources(const std::string& transcript) {
  // A set, because the test asks which files were copied, not in what order. The 8 below is the
  // length of the "  From: " prefix.
  std::set<std::string> sources;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  From: ", 0) == 0)
      sources.insert(line.substr(8));
  return sources;
}

// For each seed the plan is made first and the run follows on the same tree, so both start from
// the same files. A second plan then looks at what the run has left.
TEST(PlanAgainstTremvale, PlannedCopiesAreExactlyWhatTremvaleCopies) {
  std::map<std::string, int> decisions;  // over every tree, so that each kind is met
  for (unsigned seed = 1; seed <= 25; ++seed) {
    HostTestDirectory tree;
    tree.MakeDirectory("c");
    tree.MakeDirectory("d");
    RandomTree random(tree, seed);
    // The two programs take the same settings in different forms: separate arguments for the plan,
    // and letter and value in one word for the run. Each setting added to one must be added to the
    // other.
    std::vector<std::string> plan = {"P.PRJ", "-o", "D:\\OUT", "--json"};
    std::vector<std::string> copy = {"-pP.PRJ", "-oD:\\OUT"};
    if (!random.excludes.empty()) {
      plan.insert(plan.end(), {"-e", random.excludes});
      copy.push_back("-e" + random.excludes);
    }
    if (!random.includes.empty()) {
      plan.insert(plan.end(), {"-i", random.includes});
      copy.push_back("-i" + random.includes);
    }
    // Seeds 5, 10, 15, 20 and 25 leave the dependencies out.
    bool dependencies = seed % 5 != 0;
    if (!dependencies) {
      plan.push_back("--no-deps");
      copy.push_back("-d");
    }
    ExecutableResult planned = Plan(tree, "PROJ", plan);
    // A usage error leaves no JSON to parse, so the test stops here; status 1 is expected where
    // files are missing.
    ASSERT_NE(planned.status, 2) << planned.err;
    nlohmann::json d = nlohmann::json::parse(planned.out);
    std::set<std::string> toCopy;
    int missing = 0;
    for (const auto& file : d["files"]) {
      if (file["decision"] == "copy")
        toCopy.insert(file["path"].get<std::string>());
      missing += file["decision"] == "missing";
      ++decisions[file["decision"].get<std::string>()];
      // The extra key "library" counts files found along a library directory, whatever their
      // decision, beside the count made one line above.
      decisions["library"] += !file["library"].is_null();
    }
    // Missing files alone may cause status 1, so a refusal in one of these trees would fail the
    // test.
    EXPECT_EQ(planned.status, missing > 0 ? 1 : 0) << "seed " << seed;
    // After planning, the root of D: may hold OUT and nothing else.
    EXPECT_EQ(tree.Listing("d"), tree.Exists("d/OUT") ? "OUT" : "") << "seed " << seed;

    // Every prompt is answered F (give up that file).
    ExecutableResult run = RunExecutable(TREMVALE_EXECUTABLE, copy, Options(tree, "PROJ", std::string(500, 'F')));
    // The run ends with 0 even where missing files were given up, while the plan gives 1 for the
    // same tree.
    ASSERT_EQ(run.status, 0) << "seed " << seed << "\n" << run.out;
    EXPECT_EQ(CopiedSources(run.out), toCopy) << "seed " << seed << "\n" << run.out << planned.out;
    // If nothing was planned, the run must say so itself.
    EXPECT_FALSE(toCopy.empty() && run.out.find("Nothing to copy") == std::string::npos) << "seed " << seed;

    // Then a plan has nothing left to copy but what is missing.
    nlohmann::json after = nlohmann::json::parse(Plan(tree, "PROJ", plan).out);
    for (const auto& file : after["files"])
      EXPECT_NE(file["decision"], "copy") << "seed " << seed << " " << file.dump();
  }
  // Guards the test itself: if the random trees stopped producing one of these kinds, the
  // comparisons above would pass without testing it. A kind not met at all reads as 0 from the map
  // and fails too.
  for (const char* decision : {"copy", "up to date", "filtered out", "missing", "library"})
    EXPECT_GT(decisions[decision], 10) << decision;
}

// A header that a hundred sources each record ten thousand times is
// remembered at its first visits by a run; a plan remembers its planned copy
// the same way, and so takes about as long as the run.
TEST(PlanAgainstTremvale, APlanTakesAboutAsLongAsTheRun) {
  // The tree is made to have very many visits and few files: 100 sources with 10800 references
  // each give 1,080,000 visits to a single header.
  HostTestDirectory tree;
  tree.MakeDirectory("c/P");
  tree.MakeDirectory("d");
  tree.WriteFile("c/INC/ONE.H", "header");
  NodeTableBuilder deps;
  uint16_t header = deps.NameNode("C:\\INC\\ONE.H");
  // All sources point at this one list, so the project file holds the 10800 references once.
  uint16_t list = deps.DependencyList(std::vector<uint16_t>(10800, header));
  FileListBuilder files;
  for (int s = 0; s < 100; ++s) {
    std::string name = std::string("S").append(std::to_string(s)).append(".C");
    tree.WriteFile("c/P/" + name, "source");
    files.Entry(name, list);
  }
  files.Entry("", 0, true);
  tree.WriteFile("c/P/P.PRJ", Bytes(ProjectFileBuilder()
                                        .Header()
                                        .Record(kFileListTag, files.Bytes())
                                        .Record(kDependencyTag, deps.Bytes())
                                        .End()
                                        .Bytes()));
  // Processor time of each child, so that a busy machine moves neither
  // figure; the run's includes its copy thread's.
  double before = ChildProcessorSeconds();
  ExecutableResult planned = Plan(tree, "P", {"P.PRJ", "-o", "D:\\OUT"});
  // The counter adds up over all children so far, so each figure is the difference between two
  // readings.
  double plan = ChildProcessorSeconds() - before;
  ASSERT_EQ(planned.status, 0) << planned.err;
  // The 100 sources and the one header, which counts once however often it is visited.
  EXPECT_NE(planned.out.find("101 files: 101 to copy"), std::string::npos) << planned.out;
  // Read again here so that the plan's time is not charged to the run.
  before = ChildProcessorSeconds();
  ExecutableResult run = RunExecutable(TREMVALE_EXECUTABLE, {"-pP.PRJ", "-oD:\\OUT"}, Options(tree, "P"));
  double copy = ChildProcessorSeconds() - before;
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("101 File(s) copied."), std::string::npos);
  // Both figures go into the test report even when the test passes. The limit checked below adds
  // half a second, so a very short run does not make it too tight: a run of 0.01 s allows the plan
  // 0.6 s.
  testing::Test::RecordProperty("planSeconds", std::to_string(plan));
  testing::Test::RecordProperty("runSeconds", std::to_string(copy));
  // A plan tells every one of the million visits to its report, which a
  // run passes over at about 45 instructions each: about 1.6 times the
  // run, 5 times under the address sanitizer. A plan that searched at
  // each visit would make a million searches where the run makes two.
  EXPECT_LT(plan, 10 * copy + 0.5) << "plan " << plan << " s, run " << copy << " s";
}

// Each way a run refuses a file, or remembers it without copying, that a
// plan must see before anything is written: the plan's decisions are the
// run's, file by file, and so is the end of the run.
struct AgainstRunCase {
  // Also shown by PrintTo as the value of the parameter when a case fails.
  const char* name;
  std::vector<std::string> entries;  // the file list, full paths
  std::string output;
  // Called after the project and both sources are written, so it can add to or change them. As a
  // plain function pointer it takes only lambdas without captures.
  void (*setUp)(const HostTestDirectory& tree);
  bool settingsRefused = false;  // the output path itself is refused
  // GoogleTest finds this through the argument's type and prints the name; otherwise it would
  // print the struct as raw bytes.
  friend void PrintTo(const AgainstRunCase& c, std::ostream* out) { *out << c.name; }
};

// The test calls setUp without checking for null, so a case whose point lies in its entries or
// output path uses this.
void NoSetUp(const HostTestDirectory&) {}

class PlanAgainstRun : public testing::TestWithParam<AgainstRunCase> {};

// The plan and then the run work on the same tree, and four things are compared: the files copied,
// the text of each refusal, whether the end was reached, and the exit status.
TEST_P(PlanAgainstRun, ThePlanDecidesEachFileAsTheRunDoes) {
  const AgainstRunCase& c = GetParam();
  HostTestDirectory tree;
  tree.MakeDirectory("c/P");
  tree.MakeDirectory("d");
  // Lies beside c and d and is on no mapped drive; the link cases point here.
  tree.MakeDirectory("elsewhere");
  FileListBuilder list;
  for (const std::string& entry : c.entries)
    list.Entry(entry);
  list.Entry("", 0, true);
  tree.WriteFile("c/P/P.PRJ", Bytes(ProjectFileBuilder().Header().Record(kFileListTag, list.Bytes()).End().Bytes()));
  // The stamp 1700000000 is the middle mark: the cases use 1600000000 for an older copy and
  // 1800000000 for a newer one.
  tree.WriteFile("c/SRC/A.C", "source a", 1700000000);
  tree.WriteFile("c/SRC/B.C", "source b", 1700000000);
  c.setUp(tree);
  ExecutableOptions options = Options(tree, "P");
  // E: is the same folder as C:, so one file can be listed under two drive letters. Cases that do
  // not use E: are not affected.
  options.environment["TREMVALE_DRIVE_E"] = tree.PathOf("c");

  // The plan must come before the run, because the run changes the output tree.
  ExecutableResult planned = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"plan", "P.PRJ", "-o", c.output, "--json"}, options);
  options.input = std::string(50, 'F');  // every prompt gives its file up
  ExecutableResult run = RunExecutable(TREMVALE_EXECUTABLE, {"-pP.PRJ", "-o" + c.output}, options);
  // A run that reaches its end prints one of these two lines, so a transcript with neither means
  // that it ended early.
  bool summary = run.out.find("File(s) copied.") != std::string::npos ||
                 run.out.find("Nothing to copy.") != std::string::npos;
  // The plan calls this a usage error (2) and the run a failure (1). There is no JSON in this
  // case, so the test ends here, once it is sure that nothing was copied.
  if (c.settingsRefused) {
    EXPECT_EQ(planned.status, 2) << planned.err;
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_FALSE(summary) << run.out;
    EXPECT_EQ(CopiedSources(run.out), std::set<std::string>()) << run.out;
    return;
  }
  ASSERT_NE(planned.status, 2) << planned.err;
  nlohmann::json d = nlohmann::json::parse(planned.out);
  std::set<std::string> toCopy;
  bool refused = false;
  for (const auto& file : d["files"]) {
    if (file["decision"] == "copy")
      toCopy.insert(file["path"].get<std::string>());
    if (file["decision"] == "refused") {
      refused = true;
      // The reason must appear word for word in the transcript, so the wording of a refusal has to
      // be the same in both programs.
      EXPECT_NE(run.out.find(file["reason"].get<std::string>()), std::string::npos)
          << "planned refusal " << file["reason"] << " is not the run's:\n" << run.out;
    }
  }
  EXPECT_EQ(CopiedSources(run.out), toCopy) << run.out << planned.out;
  // Compares the early end foretold by the plan with the missing summary of the run.
  EXPECT_EQ(d["runEndsEarly"].get<bool>(), !summary) << run.out << planned.out;
  // All sources of these cases exist, so a refusal is the one expected cause of status 1, in the
  // plan and in the run.
  EXPECT_EQ(planned.status, refused ? 1 : 0) << planned.out;
  EXPECT_EQ(run.status, refused ? 1 : 0) << run.out << planned.out;
}

// The unmapped drive X: and the path above the root of D: are not marked as refused settings: they
// must pass the settings and be judged file by file. Only the control character is stopped
// earlier, so only that case sets the last field.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanAgainstRun,
    testing::Values(
        AgainstRunCase{"PlainCopies", {"C:\\SRC\\A.C", "C:\\SRC\\B.C"}, "D:\\OUT", NoSetUp},
        AgainstRunCase{"AnOlderCopyThatIsReadOnly", {"C:\\SRC\\A.C", "C:\\SRC\\B.C"}, "D:\\OUT",
                       [](const HostTestDirectory& t) {
                         // Older than its source, so A.C is due for copying and the read-only mark
                         // comes into play.
                         t.WriteFile("d/OUT/SRC/A.C", "old", 1600000000);
                         // Replaces all permissions, leaving the owner with reading alone.
                         std::filesystem::permissions(t.PathOf("d/OUT/SRC/A.C"), std::filesystem::perms::owner_read);
                       }},
        AgainstRunCase{"ADirectoryAtTheCopysName", {"C:\\SRC\\A.C", "C:\\SRC\\B.C"}, "D:\\OUT",
                       [](const HostTestDirectory& t) { t.MakeDirectory("d/OUT/SRC/A.C"); }},
        AgainstRunCase{"AFileWhereTheCopysFolderGoes", {"C:\\SRC\\A.C"}, "D:\\OUT",
                       [](const HostTestDirectory& t) { t.WriteFile("d/OUT/SRC", "a file"); }},
        AgainstRunCase{"ACopysFolderThatIsALinkOffItsDrive", {"C:\\SRC\\A.C"}, "D:\\OUT",
                       [](const HostTestDirectory& t) {
                         // Newer than the source, so by its date alone this file would make A.C up
                         // to date. The result therefore shows whether the plan treats the link as
                         // the run does.
                         t.WriteFile("elsewhere/A.C", "newer than its source", 1800000000);
                         t.MakeDirectory("d/OUT");
                         // The folder d/OUT must exist before a link can be made in it.
                         std::filesystem::create_directory_symlink(t.PathOf("elsewhere"), t.PathOf("d/OUT/SRC"));
                       }},
        AgainstRunCase{"ACopyThatIsALinkToAFileOffItsDrive", {"C:\\SRC\\A.C"}, "D:\\OUT",
                       [](const HostTestDirectory& t) {
                         t.WriteFile("elsewhere/A.C", "newer than its source", 1800000000);
                         // Here the folder is a real one on D: and just the file in it is a link,
                         // unlike the case above.
                         t.MakeDirectory("d/OUT/SRC");
                         std::filesystem::create_symlink(t.PathOf("elsewhere/A.C"), t.PathOf("d/OUT/SRC/A.C"));
                       }},
        AgainstRunCase{"TwoSourcesWhoseCopiesAreOneFileThroughAFolderLink",
                       {"C:\\SRC\\A.C", "C:\\LINKED\\A.C"}, "D:\\OUT",
                       [](const HostTestDirectory& t) {
                         // Two different sources whose copies go to OUT\SRC\A.C and
                         // OUT\LINKED\A.C. As LINKED is a link to SRC, both names lead to one
                         // file.
                         t.WriteFile("c/LINKED/A.C", "another a", 1700000000);
                         // The folder is empty when the plan is made, so the drive itself shows no
                         // copy for either source; the clash lies between the two planned copies.
                         t.MakeDirectory("d/OUT/SRC");
                         // A relative target is resolved from the folder of the link, so "SRC"
                         // means d/OUT/SRC.
                         std::filesystem::create_directory_symlink("SRC", t.PathOf("d/OUT/LINKED"));
                       }},
        AgainstRunCase{"OneFileUnderTwoDriveLetters", {"C:\\SRC\\A.C", "E:\\SRC\\A.C"}, "D:\\OUT", NoSetUp},
        AgainstRunCase{"AnOutputPathOnADriveNotMapped", {"C:\\SRC\\A.C"}, "X:\\OUT", NoSetUp},
        AgainstRunCase{"AnOutputPathAboveItsDrivesRoot", {"C:\\SRC\\A.C"}, "D:\\..\\", NoSetUp},
        AgainstRunCase{"AnOutputPathWithAControlCharacter", {"C:\\SRC\\A.C"}, "D:\\O\x01T", NoSetUp, true}),
    CaseName());

}  // namespace
}  // namespace tremvale

namespace tremvale {
namespace {

// The IDE's own project files planned on an empty drive: every file that
// `files` lists is visited once and found missing.
TEST(PlanSamples, OnAnEmptyDriveEveryFileIsMissing) {
  // The sample files are taken from a folder named in the environment; where it is not set, the
  // test is skipped, not failed.
  const char* samples = std::getenv("TREMVALE_SAMPLES_DIR");
  if (!samples || !std::filesystem::exists(std::string(samples) + "/DRAW6.PRJ"))
    GTEST_SKIP() << "The IDE's sample project files are not there: set TREMVALE_SAMPLES_DIR.";
  for (const char* name : {"DRAW6.PRJ", "FADEDEMO.PRJ", "NUMBERS.PRJ", "GTCHR.PRJ"}) {
    // A new tree for each sample, so no project sees files of another.
    HostTestDirectory tree;
    tree.MakeDirectory("c/WORK/PROJ");
    tree.MakeDirectory("d");
    std::string file = std::string(samples) + "/" + name;
    ExecutableResult listed = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"files", file});
    // The files command prints one line for each file, so the line breaks give the number of files
    // to expect.
    size_t files = size_t(std::count(listed.out.begin(), listed.out.end(), '\n'));
    // The sample stays outside the mapped drives and is given by host path, while the working
    // folder on C: is where the plan runs.
    ExecutableResult planned = Plan(tree, "WORK/PROJ", {file, "-o", "D:\\OUT", "--json"});
    // All files are missing, so the status is 1 unless the project lists none.
    EXPECT_EQ(planned.status, files == 0 ? 0 : 1) << name << planned.err;
    nlohmann::json d = nlohmann::json::parse(planned.out);
    EXPECT_EQ(d["files"].size(), files) << name;
    for (const auto& f : d["files"]) {
      EXPECT_EQ(f["decision"], "missing") << name << f.dump();
      // rfind with position 0 tests how the text begins. The JSON keeps the prompt's two leading
      // line breaks, which the text form folds away.
      EXPECT_EQ(f["prompt"].get<std::string>().rfind("\n\nUnable to open file: C:\\", 0), 0u) << f.dump();
    }
  }
}

}  // namespace
}  // namespace tremvale
