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

}  // namespace
}  // namespace tremvale
