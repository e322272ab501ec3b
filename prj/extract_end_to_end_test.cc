// tremvale-prj extract, run as a user runs it: the tree it makes compiles
// where the sources' include lines are read by a compiler that keeps
// letter case, each copy carries its source's time, a second extraction
// copies nothing, and a dry run and deps name exactly what a real
// extraction then copies.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "project/project_format.h"
#include "testing/executable_runner.h"
#include "testing/host_test_directory.h"
#include "testing/project_file_builder.h"

namespace tremvale {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr uint16_t kIncludeDirectories = 302;
constexpr char kCompiler[] = "/usr/bin/cc";

std::string Bytes(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Drive C: is the folder c of the tree; the program starts in `directory` of it.
ExecutableResult Prj(const HostTestDirectory& tree, const std::string& directory, std::vector<std::string> arguments) {
  ExecutableOptions options;
  options.directory = tree.PathOf("c/" + directory);
  options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}};
  return RunExecutable(TREMVALE_PRJ_EXECUTABLE, arguments, options);
}

ExecutableResult Extract(const HostTestDirectory& tree, const std::string& directory, const std::string& project,
                         std::vector<std::string> more = {}) {
  std::vector<std::string> arguments = {"extract", project, "-o", tree.PathOf("out"), "--json"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return Prj(tree, directory, arguments);
}

Json Parsed(const ExecutableResult& result) {
  Json document = Json::parse(result.out, nullptr, false);
  EXPECT_FALSE(document.is_discarded()) << result.out << result.err;
  return document;
}

struct timespec ModifiedOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mtim;
}

// The folder below `root` that DOS path `dosDirectory` (below its drive's
// root) names, found ignoring case as the IDE found it; empty when none.
std::string FindIgnoringCase(const std::string& root, const std::string& dosDirectory) {
  std::string at = root;
  std::stringstream parts(dosDirectory);
  for (std::string part; std::getline(parts, part, '\\');) {
    if (part.empty())
      continue;
    std::string found;
    if (fs::is_directory(at)) {
      for (const auto& entry : fs::directory_iterator(at)) {
        std::string name = entry.path().filename().string();
        if (name.size() == part.size() &&
            std::equal(name.begin(), name.end(), part.begin(),
                       [](char a, char b) { return std::toupper(a) == std::toupper(b); }))
          found = entry.path().string();
      }
    }
    if (found.empty())
      return "";
    at = found;
  }
  return at;
}

// Line `text` with a DOS include name made a host one, as it stands in
// the tree: backslashes as slashes, a name from a drive's root taken from
// the tree's root. No letter is changed: the tree has to spell it so.
std::string HostInclude(const std::string& text, const std::string& treeRoot) {
  size_t open = text.find_first_of("\"<");
  size_t close = open == std::string::npos ? open : text.find_first_of("\">", open + 1);
  if (text.find("#include") == std::string::npos || close == std::string::npos)
    return text;
  std::string name = text.substr(open + 1, close - open - 1);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.size() > 2 && name[1] == ':')
    name = treeRoot + name.substr(2);
  return text.substr(0, open + 1) + name + text.substr(close);
}

// Preprocesses the copy `source` of the tree as a compiler that keeps
// letter case does, with quoted names looked for beside the including file,
// then in `projectDirectory`, then along `includeDirectories`, which angle
// names alone are looked for along; `stubs` last, for the headers that
// the extraction reported missing. The source is read as DOS gives it to
// the compiler (its include names made host names, see HostInclude), from
// a copy beside it. Returns the compiler's status and messages.
ExecutableResult Preprocess(const std::string& source, const std::string& treeRoot,
                            const std::string& projectDirectory, const std::vector<std::string>& includeDirectories,
                            const std::string& stubs) {
  std::string copy = source + ".host.c";
  {
    std::ifstream in(source);
    std::ofstream out(copy);
    for (std::string line; std::getline(in, line);)
      out << HostInclude(line, treeRoot) << "\n";
  }
  std::vector<std::string> arguments = {"-E", "-o", "/dev/null", "-iquote", projectDirectory};
  for (const std::string& directory : includeDirectories)
    arguments.insert(arguments.end(), {"-I", directory});
  arguments.insert(arguments.end(), {"-idirafter", stubs, copy});
  ExecutableResult result = RunExecutable(kCompiler, arguments);
  fs::remove(copy);
  return result;
}

// Checks the tree in `tree`/out as the compiler sees it: every source
// copied preprocesses, every copy has its source's time.
void ExpectTreeBuilds(const HostTestDirectory& tree, const Json& extraction, const std::string& projectDirectory,
                      const std::vector<std::string>& dosIncludeDirectories) {
  std::string root = tree.PathOf("out");
  tree.MakeDirectory("stubs");
  for (const Json& file : extraction["files"]) {
    if (file["decision"] == "missing" && !file["known"].empty()) {
      std::string name = file["path"].get<std::string>();
      name = name.substr(name.find_last_of('\\') + 1);
      for (char& c : name)
        c = char(std::tolower(c));
      tree.WriteFile("stubs/" + name, "");
    }
  }
  std::vector<std::string> includeDirectories;
  for (const std::string& dos : dosIncludeDirectories) {
    std::string found = FindIgnoringCase(root, dos.substr(2));
    ASSERT_FALSE(found.empty()) << dos;
    includeDirectories.push_back(found);
  }
  std::string project = FindIgnoringCase(root, projectDirectory.substr(2));
  ASSERT_FALSE(project.empty()) << projectDirectory;
  int sources = 0;
  for (const Json& file : extraction["files"]) {
    if (file["decision"] != "copy")
      continue;
    std::string copy = file["targetHostPath"];
    std::string extension = fs::path(copy).extension().string();
    struct timespec copied = ModifiedOf(copy), original = ModifiedOf(file["hostPath"]);
    EXPECT_EQ(copied.tv_sec, original.tv_sec) << copy;
    EXPECT_EQ(copied.tv_nsec, original.tv_nsec) << copy;
    if (extension != ".C" && extension != ".c")
      continue;
    ++sources;
    ExecutableResult compiled = Preprocess(copy, root, project, includeDirectories, tree.PathOf("stubs"));
    EXPECT_EQ(compiled.status, 0) << copy << "\n" << compiled.err;
  }
  EXPECT_GT(sources, 0);
}

bool HaveCompiler() { return access(kCompiler, X_OK) == 0; }

// A second extraction finds every copy up to date and copies nothing.
void ExpectSecondExtractionCopiesNothing(const HostTestDirectory& tree, const std::string& directory,
                                         const std::string& project, const Json& first) {
  ExecutableResult again = Extract(tree, directory, project);
  Json second = Parsed(again);
  EXPECT_EQ(second["counts"]["copy"], 0) << again.out;
  EXPECT_EQ(second["counts"]["upToDate"], first["counts"]["copy"].get<int>() + first["counts"]["upToDate"].get<int>());
}

TEST(ExtractTree, TheBundledExampleCompilesWhereCaseCounts) {
  if (!HaveCompiler())
    GTEST_SKIP() << "no C compiler at " << kCompiler;
  HostTestDirectory tree;
  fs::copy(std::string(TREMVALE_SOURCE_DIR) + "/examples/drive_c", tree.PathOf("c"), fs::copy_options::recursive);
  ExecutableResult result = Extract(tree, "DEMO", "DEMO.PRJ");
  EXPECT_EQ(result.status, 1) << "CONIO.H is missing on purpose\n" << result.err;
  Json extraction = Parsed(result);
  EXPECT_EQ(extraction["counts"]["missing"], 1);
  EXPECT_TRUE(tree.Exists("out/DEMO/DEMO.PRJ"));
  EXPECT_TRUE(tree.Exists("out/tremvale-manifest.json"));
  ExpectTreeBuilds(tree, extraction, "C:\\DEMO", {"C:\\TC\\INCLUDE", "C:\\LIBS\\INCLUDE"});
  ExpectSecondExtractionCopiesNothing(tree, "DEMO", "DEMO.PRJ", extraction);
  EXPECT_EQ(Extract(tree, "DEMO", "DEMO.PRJ", {"--allow-missing"}).status, 0);
}

// A project whose file has no dependency table at all, as most real ones:
// the headers come from its sources' include lines alone, spelled in
// mixed case, beside the source, in the project's directory and along
// its include directories (one of them relative), nested, and one that
// exists only inside #if and is missing.
void WriteUnrecordedProject(const HostTestDirectory& tree) {
  tree.WriteFile("c/proj/Src/Main.c",
                 "/* #include \"Commented.h\" */\n"
                 "#include <Tools.h>\n"
                 "#include <sys/Stat2.h>\n"
                 "#include \"LVup.h\"\n"
                 "#include \"Common.h\"\n"
                 "#ifdef NEVER_DEFINED\n#include \"Optional.h\"\n#endif\n"
                 "int main(void) { return LVUP + TOOLS + STAT2 + COMMON; }\n",
                 1600000000);
  tree.WriteFile("c/proj/Src/Util.c", "#include \"LVup.h\"\n#include <Tools.h>\nint util(void) { return LVUP; }\n",
                 1600000100);
  tree.WriteFile("c/proj/Src/LVup.h", "#include \"sub/Deep.h\"\n#define LVUP DEEP\n", 1500000000);
  tree.WriteFile("c/proj/Src/sub/Deep.h", "#define DEEP 1\n", 1500000001);
  tree.WriteFile("c/proj/Common.h", "#include <Shared.h>\n#define COMMON SHARED\n", 1500000002);
  tree.WriteFile("c/Shared/Shared.h", "#define SHARED 2\n", 1500000003);
  tree.WriteFile("c/tools/Inc/Tools.h", "#define TOOLS 3\n", 1500000004);
  tree.WriteFile("c/tools/Inc/sys/Stat2.h", "#define STAT2 4\n", 1500000006);
  tree.WriteFile("c/proj/P.DSK", "desktop", 1500000007);
  tree.WriteFile("c/proj/P.PRJ",
                 Bytes(ProjectFileBuilder()
                           .Header()
                           .Record(kOptionTag, OptionChainBuilder()
                                                   .Text(kIncludeDirectories, "C:\\TOOLS\\INC;..\\SHARED", 128)
                                                   .End()
                                                   .Bytes())
                           .Record(kFileListTag, FileListBuilder()
                                                     .Entry("SRC\\MAIN.C")
                                                     .Entry("SRC\\UTIL.C")
                                                     .Entry("", 0, true)
                                                     .Bytes())
                           .End()
                           .Bytes()));
}

TEST(ExtractTree, AProjectWithoutRecordedIncludesCompilesWhereCaseCounts) {
  if (!HaveCompiler())
    GTEST_SKIP() << "no C compiler at " << kCompiler;
  HostTestDirectory tree;
  WriteUnrecordedProject(tree);
  ExecutableResult result = Extract(tree, "proj", "P.PRJ");
  EXPECT_EQ(result.status, 0) << "a header missing only inside #if is no failure\n" << result.out << result.err;
  Json extraction = Parsed(result);
  EXPECT_EQ(extraction["counts"]["missingConditionally"], 1);
  for (const char* copy : {"out/proj/P.PRJ", "out/proj/P.DSK", "out/proj/Src/LVup.h", "out/proj/Src/sub/Deep.h",
                           "out/proj/Common.h", "out/Shared/Shared.h", "out/tools/Inc/sys/Stat2.h"})
    EXPECT_TRUE(tree.Exists(copy)) << copy;
  EXPECT_FALSE(tree.Exists("out/proj/Src/Commented.h"));
  ExpectTreeBuilds(tree, extraction, "C:\\PROJ", {"C:\\TOOLS\\INC", "C:\\SHARED"});
  ExpectSecondExtractionCopiesNothing(tree, "proj", "P.PRJ", extraction);
}

// The check above can fail: a tree of DOS names in capitals, as tremvale
// makes it, does not compile where case counts.
TEST(ExtractTree, ATreeInCapitalsDoesNotCompileWhereCaseCounts) {
  if (!HaveCompiler())
    GTEST_SKIP() << "no C compiler at " << kCompiler;
  HostTestDirectory tree;
  WriteUnrecordedProject(tree);
  Json extraction = Parsed(Extract(tree, "proj", "P.PRJ", {"--case", "upper"}));
  EXPECT_TRUE(tree.Exists("out/PROJ/SRC/LVUP.H"));
  std::string root = tree.PathOf("out");
  ExecutableResult compiled = Preprocess(tree.PathOf("out/PROJ/SRC/MAIN.C"), root, tree.PathOf("out/PROJ"),
                                         {tree.PathOf("out/TOOLS/INC"), tree.PathOf("out/SHARED")}, root);
  EXPECT_NE(compiled.status, 0);
}


// The project is named as every command names it, by a host path; a name
// that no host file has is a DOS path from the current directory. Either
// way the extraction is the same.
TEST(ExtractTree, TakesTheProjectByAHostPathOrElseByADosPath) {
  HostTestDirectory tree;
  WriteUnrecordedProject(tree);
  auto planned = [&](const std::string& name) {
    Json document = Parsed(Extract(tree, "proj", name, {"--dry-run"}));
    std::vector<std::string> files;
    for (const Json& file : document["files"])
      files.push_back(file["decision"].get<std::string>() + " " + file["path"].get<std::string>());
    EXPECT_EQ(document["project"], "C:\\PROJ\\P.PRJ") << name;
    return files;
  };
  std::vector<std::string> expected = planned("P.PRJ");
  ASSERT_EQ(expected.size(), 11u);
  EXPECT_EQ(expected.front(), "copy C:\\PROJ\\SRC\\MAIN.C");
  for (const std::string& name : {std::string("../proj/P.PRJ"), tree.PathOf("c/proj/P.PRJ"), std::string("p.prj"),
                                  std::string("C:\\PROJ\\P.PRJ"), std::string("..\\PROJ\\SRC\\..\\P.PRJ")})
    EXPECT_EQ(planned(name), expected) << name;
}

// What the command refuses, with its message and status, and what a
// refusal of one file does to the rest.
TEST(ExtractTree, MessagesAndStatuses) {
  HostTestDirectory tree;
  WriteUnrecordedProject(tree);
  tree.WriteFile("a-file", "not a folder");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string message;  // the start of standard error
  } const cases[] = {
      {"no output folder", {"extract", "P.PRJ"}, 2, "tremvale-prj: --output is required"},
      {"an unknown letter case", {"extract", "P.PRJ", "-o", "x", "--case", "title"}, 2, "tremvale-prj: --case: title not in"},
      {"an exclude list too long", {"extract", "P.PRJ", "-o", "x", "-e", std::string(1024, 'A')}, 2,
       "tremvale-prj: extract: the exclude list is longer than 1023 characters"},
      {"an empty output folder", {"extract", "P.PRJ", "-o", ""}, 2, "tremvale-prj: extract: the output folder is empty"},
      {"no such project file", {"extract", "NONE.PRJ", "-o", tree.PathOf("out")}, 1,
       "tremvale-prj: extract: C:\\PROJ\\NONE.PRJ: cannot be opened"},
      {"no project file at all", {"extract", "SRC\\MAIN.C", "-o", tree.PathOf("out")}, 1,
       "tremvale-prj: extract: C:\\PROJ\\SRC\\MAIN.C: not a project file"},
      {"no project file by its host path", {"extract", "Src/Main.c", "-o", tree.PathOf("out")}, 1,
       "tremvale-prj: extract: Src/Main.c: not a project file"},
      {"a project file on no drive", {"extract", tree.PathOf("a-file"), "-o", tree.PathOf("out")}, 1,
       "tremvale-prj: extract: " + tree.PathOf("a-file") + ": lies on no drive of the drive table (TREMVALE_DRIVE_<L>)"},
      {"an output folder whose parent is missing", {"extract", "P.PRJ", "-o", tree.PathOf("no/out")}, 1,
       "tremvale-prj: extract: the output folder "},
      {"an output folder that is a file", {"extract", "P.PRJ", "-o", tree.PathOf("a-file")}, 1,
       "tremvale-prj: extract: the output folder "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExecutableResult result = Prj(tree, "proj", c.arguments);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(tree.Exists("no"));
  EXPECT_FALSE(tree.Exists("out"));

  // A dry run makes no folder.
  ExecutableResult dry = Prj(tree, "proj", {"extract", "P.PRJ", "-o", tree.PathOf("out"), "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_FALSE(tree.Exists("out"));
  EXPECT_NE(dry.out.find("copy          C:\\PROJ\\SRC\\MAIN.C -> " + tree.PathOf("out/proj/Src/Main.c") +
                         " (no copy yet)\n"),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("missing       C:\\PROJ\\SRC\\Optional.h: not found, only inside #if; named by "
                         "C:\\PROJ\\SRC\\MAIN.C line 7 (inside #if)\n"),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("\n11 files: 10 to copy, 0 up to date, 0 filtered out, 0 missing, 0 refused (and 1 missing "
                         "only inside #if)\n"),
            std::string::npos)
      << dry.out;
}

// A second extraction reads the first one's manifest: a copy that the
// project no longer needs (here one the exclude list now removes) is
// named, left in place and kept in the manifest until it is gone.
TEST(ExtractTree, ASecondExtractionNamesWhatTheFirstCopiedAndIsNoLongerNeeded) {
  HostTestDirectory tree;
  WriteUnrecordedProject(tree);
  ASSERT_EQ(Extract(tree, "proj", "P.PRJ").status, 0);
  std::vector<std::string> excluding = {"extract", "P.PRJ", "-o", tree.PathOf("out"), "-e", "C:\\SHARED\\*.H"};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ExecutableResult result = Prj(tree, "proj", excluding);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("left over     " + tree.PathOf("out") +
                              "/Shared/Shared.h: copied by an earlier extraction, no longer needed; left in place\n"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(tree.Exists("out/Shared/Shared.h"));
    Json manifest = Json::parse(tree.ReadFile("out/tremvale-manifest.json"));
    EXPECT_EQ(manifest["leftOver"], Json::parse(R"([{"target": "Shared/Shared.h"}])"));
  }
  fs::remove(tree.PathOf("out/Shared/Shared.h"));
  ExecutableResult gone = Prj(tree, "proj", excluding);
  EXPECT_EQ(gone.out.find("left over"), std::string::npos) << gone.out;
  EXPECT_TRUE(Json::parse(tree.ReadFile("out/tremvale-manifest.json"))["leftOver"].empty());
}

// Two sources of one target (the drive is dropped): the second is refused,
// the extraction goes on, and ends with status 1.
TEST(ExtractTree, TwoSourcesOfOneCopyAreRefusedAndTheRestExtracted) {
  HostTestDirectory tree;
  tree.WriteFile("c/P/MAIN.C", "#include \"C:\\INC\\A.H\"\n");
  tree.WriteFile("c/INC/A.H", "c");
  tree.WriteFile("d/INC/A.H", "d");
  tree.WriteFile("c/P/P.PRJ", Bytes(ProjectFileBuilder()
                                        .Header()
                                        .Record(kFileListTag, FileListBuilder()
                                                                  .Entry("MAIN.C")
                                                                  .Entry("D:\\INC\\A.H")
                                                                  .Entry("", 0, true)
                                                                  .Bytes())
                                        .End()
                                        .Bytes()));
  ExecutableOptions options;
  options.directory = tree.PathOf("c/P");
  options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}, {"TREMVALE_DRIVE_D", tree.PathOf("d")}};
  ExecutableResult result =
      RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"extract", "P.PRJ", "-o", tree.PathOf("out")}, options);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.out.find("refused       D:\\INC\\A.H: Same target as C:\\INC\\A.H, file not copied: D:\\INC\\A.H\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(tree.ReadFile("out/INC/A.H"), "c");
  EXPECT_TRUE(tree.Exists("out/P/P.PRJ"));
  EXPECT_EQ(RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"extract", "P.PRJ", "-o", tree.PathOf("out"), "--allow-missing"},
                          options)
                .status,
            1)
      << "a refusal is no missing file";
}

// A random project on drive C:: sources in the project's directory and
// below it, headers along two include directories and beside the
// sources, named quoted or in angle brackets in any letter case, naming
// each other (cycles too), some missing, some only inside #if; libraries
// along the library directories; the desktop file or not; copies already
// in the output folder, some the same as their sources, some not; an
// exclude list or not.
struct RandomExtractTree {
  RandomExtractTree(const HostTestDirectory& tree, unsigned seed) {
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    auto stamp = [&] { return std::time_t(1600000000 - std::time_t(random() % 3000) * 86400); };
    auto anyCase = [&](std::string name) {
      for (char& c : name)
        if (chance(30))
          c = char(std::tolower(c));
      return name;
    };
    // Headers: where each lives (host path below c/, as DOS names it).
    std::vector<std::string> headers;
    for (int h = 0; h < 10; ++h) {
      const char* directory = h < 4 ? "INC" : h < 7 ? "LIBINC" : "PROJ";
      headers.push_back(std::string(directory) + "/H" + std::to_string(h) + ".H");
    }
    auto includeLines = [&](int count) {
      std::string text;
      for (int i = 0; i < count; ++i) {
        size_t h = random() % (headers.size() + 2);
        std::string name = h < headers.size() ? headers[h].substr(headers[h].find('/') + 1)
                                              : "GONE" + std::to_string(h) + ".H";
        bool beside = h >= 7 && h < headers.size();
        bool conditional = chance(15);
        if (conditional)
          text += "#ifdef SOMETHING\n";
        text += beside || chance(50) ? "#include \"" + anyCase(name) + "\"\n" : "#include <" + anyCase(name) + ">\n";
        if (conditional)
          text += "#endif\n";
      }
      return text;
    };
    for (const std::string& header : headers)
      if (chance(85))
        Place(tree, header, "/* header */\n" + includeLines(int(random() % 3)), stamp(), chance(30), chance(50));
    FileListBuilder list;
    int sources = 2 + int(random() % 4);
    for (int s = 0; s < sources; ++s) {
      bool below = chance(30);
      std::string name = std::string(below ? "SUB\\" : "") + "S" + std::to_string(s) + ".C";
      std::string host = "PROJ/" + std::string(below ? "SUB/" : "") + anyCase("S" + std::to_string(s) + ".C");
      Place(tree, host, includeLines(1 + int(random() % 4)) + "int s" + std::to_string(s) + ";\n", stamp(),
            chance(30), chance(50));
      list.Entry(name);
    }
    for (int l = 0; l < 2; ++l) {
      std::string name = "L" + std::to_string(l) + ".LIB";
      if (chance(80))
        Place(tree, "LIB/" + name, "library", stamp(), chance(30), chance(50));
      list.Entry(name);
    }
    list.Entry("", 0, true);
    if (chance(50))
      tree.WriteFile("c/PROJ/P.DSK", "desktop", stamp());
    if (chance(40)) {
      excludes = "C:\\INC\\*.H";
      if (chance(50))
        includes = "C:\\INC\\H1.H";
    }
    tree.WriteFile("c/PROJ/P.PRJ",
                   Bytes(ProjectFileBuilder()
                             .Header()
                             .Record(kOptionTag, OptionChainBuilder()
                                                     .Text(kIncludeDirectories, "C:\\INC;..\\LIBINC", 128)
                                                     .Text(kOptionLibraryDirectories, "C:\\LIB", 128)
                                                     .End()
                                                     .Bytes())
                             .Record(kFileListTag, list.Bytes())
                             .End()
                             .Bytes()));
  }

  // A file of drive C:, and maybe its copy already in the output folder:
  // the same as the source (bytes and time) or not.
  void Place(const HostTestDirectory& tree, const std::string& host, const std::string& bytes, std::time_t time,
             bool copied, bool same) {
    tree.WriteFile("c/" + host, bytes, time);
    if (copied)
      tree.WriteFile("out/" + host, same ? bytes : bytes + "changed", same ? time : time + 5);
  }

  std::vector<std::string> Options() const {
    std::vector<std::string> options;
    if (!excludes.empty())
      options.insert(options.end(), {"-e", excludes});
    if (!includes.empty())
      options.insert(options.end(), {"-i", includes});
    return options;
  }

  std::string excludes;
  std::string includes;
};

std::string Upper(std::string text) {
  for (char& c : text)
    c = char(std::toupper(c));
  return text;
}

// The paths of an extraction's files, by decision.
std::map<std::string, std::set<std::string>> ByDecision(const Json& extraction) {
  std::map<std::string, std::set<std::string>> decided;
  for (const Json& file : extraction["files"])
    decided[file["decision"].get<std::string>()].insert(Upper(file["path"]));
  return decided;
}

// Every file below `folder` with its bytes and time, the manifest left out.
std::map<std::string, std::pair<std::string, long long>> Snapshot(const std::string& folder) {
  std::map<std::string, std::pair<std::string, long long>> files;
  if (!fs::exists(folder))
    return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "tremvale-manifest.json")
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct timespec time = ModifiedOf(entry.path().string());
    files[entry.path().string()] = {bytes, time.tv_sec * 1000000000LL + time.tv_nsec};
  }
  return files;
}

TEST(ExtractAgainstDeps, DepsAndADryRunNameExactlyWhatTheExtractionCopies) {
  std::map<std::string, int> decisions;  // over every tree, so that each kind is met
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    HostTestDirectory tree;
    tree.MakeDirectory("c");
    RandomExtractTree random(tree, seed);
    std::vector<std::string> options = random.Options();

    ExecutableResult deps = Prj(tree, "PROJ", {"deps", "P.PRJ", "--json"});
    ASSERT_NE(deps.status, 2) << deps.err;
    std::set<std::string> found, missing;
    Json needed = Parsed(deps);
    for (const Json& file : needed["files"])
      (file["found"].get<bool>() ? found : missing).insert(Upper(file["path"]));

    std::vector<std::string> dry = options;
    dry.push_back("--dry-run");
    auto before = Snapshot(tree.PathOf("out"));
    ExecutableResult planned = Extract(tree, "PROJ", "P.PRJ", dry);
    ASSERT_NE(planned.status, 2) << planned.err;
    auto plan = ByDecision(Parsed(planned));
    EXPECT_EQ(Snapshot(tree.PathOf("out")), before) << "a dry run writes nothing";
    EXPECT_FALSE(tree.Exists("out/tremvale-manifest.json"));
    // Every file deps names is decided once: what it finds is copied, up
    // to date or filtered out; what it misses is missing unless the
    // exclude list removes it.
    std::set<std::string> decided = plan["copy"], kept;
    decided.insert(plan["up to date"].begin(), plan["up to date"].end());
    std::set_difference(found.begin(), found.end(), plan["filtered out"].begin(), plan["filtered out"].end(),
                        std::inserter(kept, kept.end()));
    EXPECT_EQ(decided, kept) << planned.out << deps.out;
    std::set<std::string> all = found, named;
    all.insert(missing.begin(), missing.end());
    for (const auto& [decision, paths] : plan)
      named.insert(paths.begin(), paths.end());
    EXPECT_EQ(named, all);
    for (const std::string& path : plan["missing"])
      EXPECT_EQ(missing.count(path), 1u) << path;
    if (before.empty() && options.empty()) {
      EXPECT_EQ(plan["copy"], found) << "into an empty folder, unfiltered, every file found is copied";
    }

    ExecutableResult extracted = Extract(tree, "PROJ", "P.PRJ", options);
    ASSERT_NE(extracted.status, 2) << extracted.err;
    Json extraction = Parsed(extracted);
    auto run = ByDecision(extraction);
    EXPECT_EQ(run["copy"], plan["copy"]) << extracted.out;
    EXPECT_EQ(run["up to date"], plan["up to date"]);
    EXPECT_EQ(extracted.status, planned.status);
    for (const auto& [decision, paths] : run)
      decisions[decision] += int(paths.size());

    // What changed in the folder is exactly the copies made, each its
    // source's bytes and time.
    auto after = Snapshot(tree.PathOf("out"));
    std::set<std::string> changed, copies;
    for (const auto& [path, contents] : after)
      if (before.count(path) == 0 || before[path] != contents)
        changed.insert(path);
    for (const Json& file : extraction["files"]) {
      if (file["decision"] != "copy")
        continue;
      std::string target = fs::weakly_canonical(file["targetHostPath"].get<std::string>()).string();
      copies.insert(target);
      auto source = Snapshot(fs::path(file["hostPath"].get<std::string>()).parent_path().string());
      EXPECT_EQ(after[target], source[file["hostPath"].get<std::string>()]) << target;
    }
    EXPECT_EQ(changed, copies);

    // Then nothing is left to copy.
    auto again = ByDecision(Parsed(Extract(tree, "PROJ", "P.PRJ", dry)));
    EXPECT_TRUE(again["copy"].empty()) << *again["copy"].begin();
  }
  for (const char* decision : {"copy", "up to date", "filtered out", "missing"})
    EXPECT_GT(decisions[decision], 10) << decision;
}

}  // namespace
}  // namespace tremvale
