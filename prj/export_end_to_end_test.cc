// tremvale-prj export, run as a user runs it: the bundled example against
// its golden makefile, the IDE's sample project files against what their
// options and file lists say, and projects built for the test whose
// options link libraries, with the CMakeLists.txt configured by CMake.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "project/project_format.h"
#include "testing/executable_runner.h"
#include "testing/host_test_directory.h"
#include "testing/project_file_builder.h"

namespace tremvale {
namespace {

std::string Bytes(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A file that cannot be opened gives an empty string, not a failure, so a caller must check for
// that, as the golden test does. Binary mode keeps CR LF as it is.
std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(TREMVALE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ExecutableResult Prj(const std::vector<std::string>& arguments, const ExecutableOptions& options = {}) {
  return RunExecutable(TREMVALE_PRJ_EXECUTABLE, arguments, options);
}

// A stand-in for a cross toolchain: compilers that are never run, and a
// memory model that must be one of the six.
constexpr char kStubToolchain[] =
    "set(CMAKE_SYSTEM_NAME Generic)\n"
    "foreach(language C CXX ASM_MASM)\n"
    "  set(CMAKE_${language}_COMPILER /bin/true)\n"
    "  set(CMAKE_${language}_COMPILER_ID_RUN TRUE)\n"
    "  set(CMAKE_${language}_COMPILER_FORCED TRUE)\n"
    "  set(CMAKE_${language}_COMPILER_WORKS TRUE)\n"
    "endforeach()\n"
    "if(NOT DOS_MEMORY_MODEL MATCHES \"^(tiny|small|medium|compact|large|huge)$\")\n"
    "  message(FATAL_ERROR \"no memory model: ${DOS_MEMORY_MODEL}\")\n"
    "endif()\n"
    "set(CMAKE_C_FLAGS_INIT \"-m${DOS_MEMORY_MODEL}\")\n";

// The program started in `directory` of the tree, the tree's folder "c"
// as drive C:.
ExecutableOptions OnDriveC(const HostTestDirectory& tree, const std::string& directory) {
  // Relative names in the arguments start from `directory`, while DOS paths on C: start from the
  // folder c. With "c/DEMO" the name DEMO.PRJ and the path C:\DEMO\DEMO.PRJ therefore reach the
  // same file.
  ExecutableOptions options;
  options.directory = tree.PathOf(directory);
  options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}};
  return options;
}

// Configures the CMakeLists.txt in host directory `source` with the stub
// toolchain; the result of CMake.
ExecutableResult Configure(const HostTestDirectory& tree, const std::string& source) {
  // CMake reads the toolchain file when the project() call runs, so the CMakeLists.txt must have
  // set DOS_MEMORY_MODEL by then; if not, the stub's FATAL_ERROR makes the status non-zero. CMake
  // also refuses a build directory whose cache belongs to another source directory, and
  // cmake-build is the same for each call on one tree, so use one tree for one source.
  tree.WriteFile("stub-toolchain.cmake", kStubToolchain);
  return RunExecutable(TREMVALE_CMAKE_COMMAND, {"-S", source, "-B", tree.PathOf("cmake-build"),
                                                "-DCMAKE_TOOLCHAIN_FILE=" + tree.PathOf("stub-toolchain.cmake")});
}

// Collects the items of a JSON array in their order. Without `field` the items must be strings
// themselves; with it, each must be an object that has that member, since a lookup in a const
// object adds nothing. A value of another type makes get throw.
std::vector<std::string> Strings(const nlohmann::json& array, const char* field = nullptr) {
  std::vector<std::string> strings;
  for (const auto& item : array)
    strings.push_back(field ? item[field].get<std::string>() : item.get<std::string>());
  return strings;
}

// Splits a directory or define list at its semicolons and drops empty items. For "A;;B" the loop
// takes A, finds end equal to start at 2 and takes nothing, then takes B up to the end of the
// text, where min has replaced npos by the length.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = std::min(text.find(';', start), text.size());
    if (end > start)
      items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// Every file the file list names, as the build description places it:
// sources, objects linked as they are, libraries of the list, the rest.
std::vector<std::string> ListedFilesOf(const nlohmann::json& build) {
  // The order is by kind, not by place in the file list, so comparing the result with a list works
  // only where that list already has its sources first, then objects, libraries and other files,
  // as GAME.PRJ below has.
  std::vector<std::string> files = Strings(build["sources"], "path");
  for (const auto& object : build["listedObjects"])
    files.push_back(object["path"]);
  // Libraries that an option links carry another reason, such as "option 3004", and are no part of
  // the file list.
  for (const auto& library : build["libraries"])
    if (library["why"] == "file list")
      files.push_back(library["path"]);
  for (const auto& other : build["otherFiles"])
    files.push_back(other);
  return files;
}

TEST(PrjExport, ExampleMakefileIsTheGoldenOne) {
  ExecutableOptions options;
  options.directory = std::string(TREMVALE_SOURCE_DIR) + "/examples/drive_c/DEMO";
  options.environment = {{"TREMVALE_DRIVE_C", std::string(TREMVALE_SOURCE_DIR) + "/examples/drive_c"}};
  ExecutableResult result = Prj({"export", "DEMO.PRJ", "--format", "make"}, options);
  ASSERT_EQ(result.status, 0) << result.err;
  std::string golden = ReadSourceFile("prj/export_demo_golden.mak");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(result.out, golden);
  // Every line ends in CR LF.
  for (size_t at = result.out.find('\n'); at != std::string::npos; at = result.out.find('\n', at + 1))
    ASSERT_EQ(result.out[at - 1], '\r') << at;

  HostTestDirectory tree;
  ExecutableResult written = Prj({"export", "DEMO.PRJ", "--format", "make", "-o", tree.PathOf("DEMO.MAK")}, options);
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(tree.ReadFile("DEMO.MAK"), golden);
  ExecutableResult bcc = Prj({"export", "DEMO.PRJ", "--format", "make", "--toolchain", "bcc"}, options);
  EXPECT_NE(bcc.out.find("\r\nCC = BCC\r\n"), std::string::npos) << bcc.out;

  // The project named by another host path, or by a DOS path where no host
  // file has the name, is the same project.
  for (const std::string& name : {options.directory + "/DEMO.PRJ", std::string("../DEMO/DEMO.PRJ"),
                                  std::string("demo.prj"), std::string("C:\\DEMO\\DEMO.PRJ")}) {
    // The output must equal the golden text each time, so nothing in the makefile may depend on
    // how the project was named on the command line.
    ExecutableResult named = Prj({"export", name, "--format", "make"}, options);
    EXPECT_EQ(named.status, 0) << name << "\n" << named.err;
    EXPECT_EQ(named.out, golden) << name;
  }
}

// The output file is never the project file, under its own name or
// through a link: that would put the makefile in the project's place. A
// link (as /dev/stdout is one) is written through, and stays.
TEST(PrjExport, TheOutputIsNeverTheProjectFileAndALinkIsWrittenThrough) {
#ifdef _WIN32
  GTEST_SKIP() << "links are made differently on Windows";
#else
  HostTestDirectory tree;
  std::filesystem::copy(std::string(TREMVALE_SOURCE_DIR) + "/examples/drive_c", tree.PathOf("c"),
                        std::filesystem::copy_options::recursive);
  ExecutableOptions options = OnDriveC(tree, "c/DEMO");
  std::string project = tree.ReadFile("c/DEMO/DEMO.PRJ");
  std::filesystem::create_symlink("DEMO.PRJ", tree.PathOf("c/DEMO/LINK.PRJ"));
  // The three names differ as text but reach one file, so a mere comparison of names would let the
  // last two through. The message must repeat the name as it was given and call the project
  // DEMO.PRJ in each case.
  for (std::string output : {"DEMO.PRJ", "LINK.PRJ", "../DEMO/DEMO.PRJ"}) {
    ExecutableResult result = Prj({"export", "DEMO.PRJ", "--format", "make", "-o", output}, options);
    EXPECT_EQ(result.status, 1) << output;
    EXPECT_EQ(result.err, "tremvale-prj: export: " + output + " is the project file DEMO.PRJ; nothing written\n");
    EXPECT_EQ(tree.ReadFile("c/DEMO/DEMO.PRJ"), project) << output;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(tree.PathOf("c/DEMO/LINK.PRJ")));

  // The link's target starts with other text, so finding the makefile's first twelve characters
  // there shows that the write went through the link. OUT.MAK itself must still be a link: a
  // finished file renamed over it would leave BUILD.MAK with its old text.
  tree.WriteFile("BUILD.MAK", "an older makefile\n");
  std::filesystem::create_symlink(tree.PathOf("BUILD.MAK"), tree.PathOf("c/DEMO/OUT.MAK"));
  ExecutableResult linked = Prj({"export", "DEMO.PRJ", "--format", "make", "-o", "OUT.MAK"}, options);
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_TRUE(std::filesystem::is_symlink(tree.PathOf("c/DEMO/OUT.MAK")));
  EXPECT_EQ(tree.ReadFile("BUILD.MAK").substr(0, 12), "# Makefile o");
#endif
}

TEST(PrjExport, ExampleCMakeListsConfigures) {
  HostTestDirectory tree;
  std::filesystem::copy(std::string(TREMVALE_SOURCE_DIR) + "/examples/drive_c", tree.PathOf("c"),
                        std::filesystem::copy_options::recursive);
  ExecutableOptions options = OnDriveC(tree, "c/DEMO");
  ExecutableResult result = Prj({"export", "DEMO.PRJ", "--format", "cmake", "-o", "CMakeLists.txt"}, options);
  ASSERT_EQ(result.status, 0) << result.err;
  std::string lists = tree.ReadFile("c/DEMO/CMakeLists.txt");
  // The paths start from c/DEMO, where the file is written. TC/INCLUDE lies at the root of C:, one
  // directory up, and so appears as ../TC/INCLUDE, while MAIN.C beside the project needs no step
  // up.
  for (const char* line : {"project(DEMO LANGUAGES C)\n", "add_executable(DEMO\n",
                           "  \"${CMAKE_CURRENT_SOURCE_DIR}/MAIN.C\"\n", "  \"${CMAKE_CURRENT_SOURCE_DIR}/GFX/DRAW.C\"\n",
                           "  \"${CMAKE_CURRENT_SOURCE_DIR}/../TC/INCLUDE\"\n",
                           "  \"${CMAKE_CURRENT_SOURCE_DIR}/../libs/include\"\n",
                           "  \"${CMAKE_CURRENT_SOURCE_DIR}/../libs/lib/mouse.lib\"\n",
                           "set(DOS_MEMORY_MODEL \"small\" CACHE STRING"})
    EXPECT_NE(lists.find(line), std::string::npos) << line << "\n" << lists;
  ExecutableResult configured = Configure(tree, tree.PathOf("c/DEMO"));
  EXPECT_EQ(configured.status, 0) << configured.out << configured.err;
}

// extract --build-file: the build file lies beside the project file's
// copy and names the copies, so that the tree builds wherever it is put.
TEST(PrjExport, ExtractWritesABuildFileForTheTree) {
  HostTestDirectory tree;
  std::filesystem::copy(std::string(TREMVALE_SOURCE_DIR) + "/examples/drive_c", tree.PathOf("c"),
                        std::filesystem::copy_options::recursive);
  ExecutableOptions options = OnDriveC(tree, "c/DEMO");
  for (const char* format : {"make", "cmake"}) {
    ExecutableResult result = Prj({"extract", "DEMO.PRJ", "-o", tree.PathOf("out"), "--allow-missing",
                                   "--build-file", format},
                                  options);
    EXPECT_EQ(result.status, 0) << format << result.err;
    // The makefile takes its name from the project, while CMake looks for one fixed name; both lie
    // beside the copied project file.
    std::string written = std::string(format) == "make" ? "out/DEMO/DEMO.MAK" : "out/DEMO/CMakeLists.txt";
    EXPECT_NE(result.out.find("Build file: " + tree.PathOf(written) + "\n"), std::string::npos) << result.out;
  }
  std::string make = tree.ReadFile("out/DEMO/DEMO.MAK");
  for (const char* text : {"INCLUDES = \\TC\\INCLUDE;\\LIBS\\INCLUDE\r\n",
                           "DEMO.EXE: MAIN.OBJ DRAW.OBJ \\LIBS\\LIB\\MOUSE.LIB\r\n",
                           "MAIN.OBJ: MAIN.C \\\r\n    \\TC\\INCLUDE\\STDIO.H \\\r\n"})
    EXPECT_NE(make.find(text), std::string::npos) << text << "\n" << make;
  EXPECT_EQ(make.find("C:\\"), std::string::npos) << make;
  // The copies' spelling, which the extraction took from the include
  // lines, is the one the CMakeLists.txt names; CMake finds every source.
  std::string lists = tree.ReadFile("out/DEMO/CMakeLists.txt");
  EXPECT_NE(lists.find("  \"${CMAKE_CURRENT_SOURCE_DIR}/../libs/lib/mouse.lib\"\n"), std::string::npos) << lists;
  ExecutableResult configured = Configure(tree, tree.PathOf("out/DEMO"));
  EXPECT_EQ(configured.status, 0) << configured.out << configured.err;

  ExecutableResult wrong = Prj({"extract", "DEMO.PRJ", "-o", tree.PathOf("out"), "--build-file", "ninja"}, options);
  EXPECT_EQ(wrong.status, 2);
}

TEST(PrjExport, UsageErrorsAndUnreadableFiles) {
  // `message` need only be a part of the error output; the status tells a wrong command line (2)
  // from a file that cannot be used (1).
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {{"export", "X.PRJ"}, 2, "--format is required"},
      {{"export", "X.PRJ", "--format", "ninja"}, 2, "--format"},
      {{"export", "X.PRJ", "--format", "make", "--toolchain", "gcc"}, 2, "--toolchain takes tcc or bcc, not \"gcc\""},
      {{"export", "NONE.PRJ", "--format", "json"}, 1, "NONE.PRJ"},
      {{"export", "NOTES.TXT", "--format", "make"}, 1, "NOTES.TXT: not a project file"},
  };
  HostTestDirectory tree;
  // The text only claims to be a project file, and the last case shows that such a claim is not
  // enough. X.PRJ is never created: its cases must end with status 2 because the arguments are
  // judged before the file is opened, or they would end with 1.
  tree.WriteFile("NOTES.TXT", "Turbo C Project File, or so it says\n");
  ExecutableOptions options;
  options.directory = tree.Path();
  for (const Case& c : cases) {
    ExecutableResult result = Prj(c.arguments, options);
    std::string line = testing::PrintToString(c.arguments);
    EXPECT_EQ(result.status, c.status) << line;
    EXPECT_EQ(result.out, "") << line;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << line << result.err;
  }
}

// The IDE's own project files: what each export names is the file list and
// the options, whatever of the project is on this disk.
TEST(PrjExport, SamplesExportTheirFileListsAndOptions) {
  // DRAW6.PRJ stands for the whole set: when it is there, the other three are expected too, and a
  // missing one fails the test rather than skips it.
  const char* samples = std::getenv("TREMVALE_SAMPLES_DIR");
  if (!samples || !std::filesystem::exists(std::string(samples) + "/DRAW6.PRJ"))
    GTEST_SKIP() << "The IDE's sample project files are not there: set TREMVALE_SAMPLES_DIR.";
  // The expected models are written out here rather than taken from show. Their first letter also
  // gives the compiler switch and the startup object: medium means -mm and C0M.OBJ.
  const std::map<std::string, std::string> models = {
      {"NUMBERS.PRJ", "medium"}, {"DRAW6.PRJ", "large"}, {"FADEDEMO.PRJ", "large"}, {"GTCHR.PRJ", "medium"}};
  for (const auto& [name, model] : models) {
    SCOPED_TRACE(name);
    ExecutableOptions options;
    options.directory = samples;
    // The expected lists come from show, so this test compares two commands' readings of one file.
    // A failed show leaves no JSON to parse, and parse throws.
    nlohmann::json shown = nlohmann::json::parse(Prj({"show", "--json", "--deps", name}, options).out);
    std::vector<std::string> fileList;
    if (shown["fileList"].contains("dependencies"))
      fileList = Strings(shown["fileList"]["dependencies"], "path");
    std::map<int, nlohmann::json> option;
    for (const auto& item : shown["options"]["items"])
      option.emplace(item["id"].get<int>(), item);
    // The test takes 302 as the include directories and 307 as the defines, both lists with
    // semicolons. A project without one of them would give a null here, which does not convert to
    // a string, so each sample must record both.
    std::vector<std::string> includes = Split(option[302]["text"]);
    std::vector<std::string> defines = Split(option[307]["text"]);

    ExecutableResult json = Prj({"export", name, "--format", "json"}, options);
    ASSERT_EQ(json.status, 0) << json.err;
    nlohmann::json build = nlohmann::json::parse(json.out);
    EXPECT_EQ(ListedFilesOf(build), fileList);
    EXPECT_EQ(Strings(build["includeDirectories"], "path"), includes);
    EXPECT_EQ(Strings(build["defines"]), defines);
    EXPECT_EQ(build["memoryModel"], model);
    EXPECT_EQ(build["memoryModelRecorded"], true);
    EXPECT_EQ(build["kind"], "DOS program");
    EXPECT_EQ(build["kindRecorded"], true);
    EXPECT_EQ(build["startupObject"], std::string("C0") + char(std::toupper(model[0])) + ".OBJ");

    ExecutableResult make = Prj({"export", name, "--format", "make"}, options);
    ASSERT_EQ(make.status, 0) << make.err;
    std::string includeText = includes.empty() ? "" : includes[0];
    for (size_t i = 1; i < includes.size(); ++i)
      includeText += ";" + includes[i];
    EXPECT_NE(make.out.find("\r\nINCLUDES = " + includeText + "\r\n"), std::string::npos) << make.out;
    EXPECT_NE(make.out.find(std::string("\r\nCFLAGS = -c -m") + model[0] + " "), std::string::npos) << make.out;
    EXPECT_NE(make.out.find("# A DOS program, memory model " + model + "."), std::string::npos) << make.out;
    for (const auto& source : build["sources"]) {
      std::string path = source["path"];
      std::string object = source["object"];
      EXPECT_NE(make.out.find("\r\n  $(CC) $(CFLAGS) -o" + object + " " + path + "\r\n"), std::string::npos)
          << path << "\n" << make.out;
    }

    ExecutableResult cmake = Prj({"export", name, "--format", "cmake"}, options);
    ASSERT_EQ(cmake.status, 0) << cmake.err;
    EXPECT_NE(cmake.out.find("set(DOS_MEMORY_MODEL \"" + model + "\""), std::string::npos) << cmake.out;
    EXPECT_NE(cmake.out.find("set(DOS_PROGRAM_KIND \"dos-program\""), std::string::npos) << cmake.out;
    for (const std::string& file : fileList) {
      // Without -o the paths start from the project's own directory, so a listed name such as
      // SRC\A.C must appear right behind CMAKE_CURRENT_SOURCE_DIR as SRC/A.C.
      std::string slashed = file;
      for (char& c : slashed)
        if (c == '\\')
          c = '/';
      EXPECT_NE(cmake.out.find("${CMAKE_CURRENT_SOURCE_DIR}/" + slashed + "\"\n"), std::string::npos)
          << file << "\n" << cmake.out;
    }
    for (const std::string& include : includes)
      EXPECT_NE(cmake.out.find("  # " + include + "\n"), std::string::npos) << include << "\n" << cmake.out;
  }
}

// A project whose file list names nothing to build, as the IDE writes one
// before a file is added: every format says so, rather than give a build
// that seems whole.
TEST(PrjExport, AProjectWithNothingToBuildSaysSoInEveryFormat) {
  HostTestDirectory tree;
  // The option chain holds nothing but its end, and there is no file list record at all, which the
  // export must treat like an empty list and not as an unreadable file.
  tree.WriteFile("c/P/P.PRJ",
                 Bytes(ProjectFileBuilder().Header().Record(kOptionTag, OptionChainBuilder().End().Bytes()).End().Bytes()));
  ExecutableOptions run = OnDriveC(tree, "c/P");
  const std::string note = "the file list names no source or object: the build compiles and links nothing of the "
                           "project's own, and CMake refuses a target without a source";
  for (const char* format : {"make", "cmake", "json"}) {
    ExecutableResult result = Prj({"export", "P.PRJ", "--format", format}, run);
    ASSERT_EQ(result.status, 0) << format << result.err;
    // JSON has no comment lines, so there the note is the last item of an array; the other two
    // formats carry it in a comment.
    if (std::string(format) == "json")
      EXPECT_EQ(Strings(nlohmann::json::parse(result.out)["notes"]).back(), note) << result.out;
    else
      EXPECT_NE(result.out.find("# Note: " + note), std::string::npos) << format << "\n" << result.out;
  }
}

// Names that a hostile project file records with line ends in them could
// add commands to a makefile: they are left out, and a note says so with
// the bytes shown as escapes. CMake takes $ and ; in a name as they stand.
TEST(PrjExport, NamesWithControlBytesAddNoLines) {
  HostTestDirectory tree;
  // Both names are on the host disk because CMake refuses a source that does not exist. The listed
  // name with line ends gets no file, as it is expected to be left out.
  tree.WriteFile("c/P/MAIN.C", "");
  tree.WriteFile("c/P/A$(X);B.C", "");
  // Each list mixes a good item with one that holds a line end, so the test sees that only the bad
  // item goes: C:\P and OK must remain. Two spaces follow the line end because a makefile command
  // is an indented line.
  ByteVector options = OptionChainBuilder()
                           .Text(kOptionText302, "INC\n  del C:\\*.*;C:\\P", 128)
                           .Text(kOptionText307, "OK;BAD\r\n  del C:\\*.*", 127)
                           .End()
                           .Bytes();
  tree.WriteFile("c/P/P.PRJ", Bytes(ProjectFileBuilder()
                                        .Header()
                                        .Record(kOptionTag, options)
                                        .Record(kFileListTag, FileListBuilder()
                                                                  .Entry("MAIN.C")
                                                                  .Entry("X.C\r\n  del C:\\*.*")
                                                                  .Entry("A$(X);B.C")
                                                                  .Entry("", 0, true)
                                                                  .Bytes())
                                        .End()
                                        .Bytes()));
  ExecutableOptions run = OnDriveC(tree, "c/P");
  for (const char* format : {"make", "cmake", "json"}) {
    ExecutableResult result = Prj({"export", "P.PRJ", "--format", format}, run);
    ASSERT_EQ(result.status, 0) << format << result.err;
    // The recorded texts contain a line end followed by two spaces and del; found here, one of
    // them would have started a line of its own.
    EXPECT_EQ(result.out.find("\n  del"), std::string::npos) << format << "\n" << result.out;
    std::string note = "the file list's X.C\\x0D\\x0A  del C:\\*.* holds a control character: left out";
    if (std::string(format) == "json") {
      EXPECT_EQ(Strings(nlohmann::json::parse(result.out)["notes"]).back(), note) << result.out;
    } else {
      EXPECT_NE(result.out.find(note), std::string::npos) << format << "\n" << result.out;
    }
  }
  ExecutableResult make = Prj({"export", "P.PRJ", "--format", "make"}, run);
  // The first item is dropped as a whole, not cut at the line end to INC, which would name a
  // directory the project never did.
  EXPECT_NE(make.out.find("INCLUDES = C:\\P\r\n"), std::string::npos) << make.out;
  // No memory model is recorded in these options, and the export falls back to small, hence -ms.
  // BAD is dropped with its tail, so the line ends behind -DOK.
  EXPECT_NE(make.out.find("CFLAGS = -c -ms -I$(INCLUDES) -DOK\r\n"), std::string::npos) << make.out;
  ExecutableResult cmake = Prj({"export", "P.PRJ", "--format", "cmake", "-o", "CMakeLists.txt"}, run);
  ASSERT_EQ(cmake.status, 0) << cmake.err;
  std::string lists = tree.ReadFile("c/P/CMakeLists.txt");
  // In a quoted CMake argument a backslash before $ and ; makes them plain characters: A$(X);B.C
  // is written as A\$(X)\;B.C. The configure step then shows that CMake reads the name back as the
  // file on disk.
  EXPECT_NE(lists.find("  \"${CMAKE_CURRENT_SOURCE_DIR}/A\\$(X)\\;B.C\"\n"), std::string::npos) << lists;
  ExecutableResult configured = Configure(tree, tree.PathOf("c/P"));
  EXPECT_EQ(configured.status, 0) << configured.out << configured.err;
}

// A project of the IDE's frameworks, on a drive built for the test: the
// libraries that its options link are found along its library directories
// and linked, in the model's variant.
class FrameworkProject : public testing::Test {
 protected:
  void SetUp() override {
    // Empty files are enough for these tests. C:\BC\INCLUDE\stdio.h is not among them, and the
    // makefile test relies on that: it expects a comment about the include that was not found.
    for (const char* file : {"c/BC/LIB/GRAPHICS.LIB", "c/BC/TVISION/LIB/TV.LIB", "c/BC/CLASSLIB/LIB/TCLASSS.LIB",
                             "c/BC/CLASSLIB/LIB/TCLASSL.LIB", "c/BC/CLASSLIB/LIB/TCLASDLL.LIB",
                             "c/GAME/INC/GAME.H", "c/GAME/INC/TYPES.H", "c/GAME/UTIL.C", "c/GAME/FAST.ASM",
                             "c/GAME/PRE.OBJ", "c/GAME/GAME.DEF"})
      tree.WriteFile(file, "");
    // Names in another letter case than the files', as DOS finds them.
    tree.WriteFile("c/GAME/MAIN.CPP", "#include \"game.h\"\n#include <stdio.h>\n#include <Types.h>\n");
    // The starting project has model 4, which is large, and class library 1, the variant that
    // follows the model. A test that needs another project calls Write again, which replaces
    // GAME.PRJ.
    Write(4, 0x8000, 0x8000, 1);
  }

  // The file list, the directories and the other options stay the same, so projects differ only in
  // these four values. In the tests below, models 1 and 4 give small and large, and class
  // libraries 0, 1 and 2 give none, the model's own and the dynamic one.
  void Write(uint8_t model, uint32_t option246, uint32_t option279, uint16_t classLibrary) {
    NodeTableBuilder deps;
    // What the IDE recorded at its last compile: an include the source no
    // longer names is no prerequisite.
    uint16_t stale = deps.NameNode("INC\\OLD.H");
    // Nodes refer to each other by the numbers that the builder returns: the name must be added
    // before the list that uses it, and the list before the MAIN.CPP entry that points to it. The
    // table goes into a record of its own, once all its nodes are in it.
    uint16_t main = deps.DependencyList({stale});
    ByteVector options = OptionChainBuilder()
                             .Word(kOptionFlag206, 1)
                             .Word(kOptionFlag3004, 1)
                             .Word(kOptionChoice3005, 0)
                             .Word(kOptionChoice3006, classLibrary)
                             .Word(kOptionChoice3007, 1)
                             .Long(kOptionLong246, option246)
                             .Byte(kOptionByte252, model)
                             .Long(kOptionLong279, option279)
                             .Text(kOptionText301, "OUT", 68)
                             .Text(kOptionText302, "C:\\BC\\INCLUDE;INC", 128)
                             .Text(kOptionLibraryDirectories, "C:\\BC\\LIB;C:\\BC\\TVISION\\LIB;C:\\BC\\CLASSLIB\\LIB", 128)
                             .Text(kOptionText307, "DEBUG;LEVEL=2", 127)
                             .End()
                             .Bytes();
    tree.WriteFile("c/GAME/GAME.PRJ", Bytes(ProjectFileBuilder()
                                                .Header()
                                                .Record(kOptionTag, options)
                                                .Record(kFileListTag, FileListBuilder()
                                                                          .Entry("MAIN.CPP", main)
                                                                          .Entry("UTIL.C")
                                                                          .Entry("FAST.ASM")
                                                                          .Entry("PRE.OBJ")
                                                                          .Entry("GAME.DEF")
                                                                          .Entry("", 0, true)
                                                                          .Bytes())
                                                .Record(kDependencyTag, deps.Bytes())
                                                .End()
                                                .Bytes()));
  }

  ExecutableResult Export(const std::string& format, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"export", "GAME.PRJ", "--format", format};
    arguments.insert(arguments.end(), more.begin(), more.end());
    ExecutableOptions options = OnDriveC(tree, "c/GAME");
    return Prj(arguments, options);
  }

  HostTestDirectory tree;
};

TEST_F(FrameworkProject, MakefileLinksTheLibrariesTheOptionsChoose) {
  ExecutableResult make = Export("make");
  ASSERT_EQ(make.status, 0) << make.err;
  // The expected pieces show how names are resolved. game.h is found through the include directory
  // INC and keeps the source line's spelling, though the file is GAME.H. stdio.h is in no include
  // directory, so it appears in a comment with the first directory's path and is no prerequisite.
  // Compiled objects go to the recorded directory OUT, but PRE.OBJ is linked where it lies. In the
  // linker's input, + ends a name that has another behind it in its group.
  for (const char* text : {
           "CC = BCC\r\n",
           "CFLAGS = -c -ml -I$(INCLUDES) -DDEBUG -DLEVEL=2\r\n",
           "OUT\\GAME.EXE: OUT\\MAIN.OBJ OUT\\UTIL.OBJ OUT\\FAST.OBJ PRE.OBJ C:\\BC\\TVISION\\LIB\\TV.LIB "
           "C:\\BC\\CLASSLIB\\LIB\\TCLASSL.LIB C:\\BC\\LIB\\GRAPHICS.LIB\r\n",
           "C0L.OBJ+\r\nOUT\\MAIN.OBJ+\r\nOUT\\UTIL.OBJ+\r\nOUT\\FAST.OBJ+\r\nPRE.OBJ\r\nOUT\\GAME.EXE\r\n\r\n"
           "C:\\BC\\TVISION\\LIB\\TV.LIB+\r\nC:\\BC\\CLASSLIB\\LIB\\TCLASSL.LIB+\r\nC:\\BC\\LIB\\GRAPHICS.LIB+\r\n"
           "EMU.LIB+\r\nMATHL.LIB+\r\nCL.LIB\r\n|\r\n",
           "# MAIN.CPP needs C:\\BC\\INCLUDE\\stdio.h, which was not found.\r\n"
           "OUT\\MAIN.OBJ: MAIN.CPP \\\r\n    INC\\game.h \\\r\n    INC\\Types.h\r\n"
           "  $(CC) $(CFLAGS) -oOUT\\MAIN.OBJ MAIN.CPP\r\n",
           "OUT\\UTIL.OBJ: UTIL.C\r\n  $(CC) $(CFLAGS) -oOUT\\UTIL.OBJ UTIL.C\r\n",
           "OUT\\FAST.OBJ: FAST.ASM\r\n  $(AS) $(AFLAGS) FAST.ASM,OUT\\FAST.OBJ\r\n",
           "# Note: GAME.DEF is listed, but no build step of this file takes it.\r\n",
       })
    EXPECT_NE(make.out.find(text), std::string::npos) << text << "\n" << make.out;

  EXPECT_EQ(make.out.find("OLD.H"), std::string::npos) << make.out;

  nlohmann::json build = nlohmann::json::parse(Export("json").out);
  EXPECT_EQ(ListedFilesOf(build), (std::vector<std::string>{"MAIN.CPP", "UTIL.C", "FAST.ASM", "PRE.OBJ", "GAME.DEF"}));
  // The order is that of the link line: TV.LIB, the class library, GRAPHICS.LIB. EMU.LIB,
  // MATHL.LIB and CL.LIB are not in this array, although the makefile links them.
  EXPECT_EQ(Strings(build["libraries"], "why"), (std::vector<std::string>{"option 3004", "option 3006", "option 206"}));
  EXPECT_EQ(Strings(build["sources"], "language"), (std::vector<std::string>{"C++", "C", "assembler"}));

  // The small model takes the small variant of the class library, its
  // startup object and its run-time libraries; the dynamic one its own.
  Write(1, 0x8000, 0x8000, 1);
  // One letter carries the model through all the names: S for small in TCLASSS.LIB, C0S.OBJ,
  // MATHS.LIB and CS.LIB, and in lower case in -ms.
  ExecutableResult small = Export("make");
  for (const char* text : {"C:\\BC\\CLASSLIB\\LIB\\TCLASSS.LIB+\r\n", "C0S.OBJ+\r\n", "MATHS.LIB+\r\nCS.LIB\r\n",
                           "-ms "})
    EXPECT_NE(small.out.find(text), std::string::npos) << text << "\n" << small.out;
  EXPECT_EQ(small.out.find("TCLASSL.LIB"), std::string::npos);
  Write(1, 0x8000, 0x8000, 2);
  EXPECT_NE(Export("make").out.find("C:\\BC\\CLASSLIB\\LIB\\TCLASDLL.LIB+\r\n"), std::string::npos);
  Write(1, 0x8000, 0x8000, 0);
  // TCLAS is the common start of all three class library names, so this one search rules out each
  // variant.
  EXPECT_EQ(Export("make").out.find("TCLAS"), std::string::npos);
}

// What export links, extract copies: the libraries the options link, in
// the variant of the project's memory model.
TEST_F(FrameworkProject, ExtractCopiesTheLibrariesTheOptionsLinkInTheModelsVariant) {
  // `classLibrary` must be copied and `other` must not; the two rows swap the names, so copying
  // both variants would fail.
  struct Case {
    uint8_t model;
    const char* classLibrary;
    const char* other;
  } const cases[] = {{4, "out/BC/CLASSLIB/LIB/TCLASSL.LIB", "out/BC/CLASSLIB/LIB/TCLASSS.LIB"},
                     {1, "out/BC/CLASSLIB/LIB/TCLASSS.LIB", "out/BC/CLASSLIB/LIB/TCLASSL.LIB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.model));
    // Without this, TCLASSL.LIB copied for model 4 would still lie there for model 1 and fail the
    // check that it is absent.
    std::filesystem::remove_all(tree.PathOf("out"));
    Write(c.model, 0x8000, 0x8000, 1);
    ExecutableOptions options = OnDriveC(tree, "c/GAME");
    ExecutableResult result = Prj({"extract", "GAME.PRJ", "-o", tree.PathOf("out"), "--allow-missing"}, options);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    for (const char* copy : {"out/BC/TVISION/LIB/TV.LIB", "out/BC/LIB/GRAPHICS.LIB", c.classLibrary})
      EXPECT_TRUE(tree.Exists(copy)) << copy << "\n" << result.out;
    EXPECT_FALSE(tree.Exists(c.other)) << result.out;
  }
}

TEST_F(FrameworkProject, WindowsDllLeavesTheDosPartsOutAndSaysSo) {
  Write(4, 0x4800, 0x4000, 2);
  ExecutableResult make = Export("make");
  ASSERT_EQ(make.status, 0) << make.err;
  // The kind must stand on the makefile's second line: its text starts two characters behind the
  // start of the first CR LF. If both searches failed, npos plus 2 would not equal npos, so the
  // check cannot pass on empty output.
  EXPECT_EQ(make.out.find("# A Windows DLL, memory model large."), make.out.find("\r\n") + 2) << make.out;
  EXPECT_NE(make.out.find("# Note: a Windows DLL: the DOS startup object and run-time libraries are left out"),
            std::string::npos) << make.out;
  EXPECT_NE(make.out.find("OUT\\GAME.DLL: "), std::string::npos);
  // Each of these is in the DOS makefile of the same project with model 4, so their absence comes
  // from the program's kind and not from the model.
  for (const char* dosOnly : {"C0L.OBJ", "CL.LIB", "EMU.LIB", "MATHL.LIB"})
    EXPECT_EQ(make.out.find(dosOnly), std::string::npos) << dosOnly;
  EXPECT_NE(make.out.find("C:\\BC\\CLASSLIB\\LIB\\TCLASDLL.LIB+\r\n"), std::string::npos) << make.out;

  ExecutableResult cmake = Export("cmake", {"-o", "CMakeLists.txt"});
  ASSERT_EQ(cmake.status, 0) << cmake.err;
  std::string lists = tree.ReadFile("c/GAME/CMakeLists.txt");
  // UTIL.C needs LANGUAGE C because CMake takes an upper-case .C extension for C++, and this
  // project enables both languages. PRE.OBJ is marked EXTERNAL_OBJECT so that CMake links it and
  // does not try to compile it. TV.LIB and INC have their recorded DOS paths in a comment above
  // the path that CMake uses.
  for (const char* text : {"# Not a DOS program", "set(DOS_PROGRAM_KIND \"windows-dll\"", "add_library(GAME SHARED\n",
                           "project(GAME LANGUAGES C CXX ASM_MASM)\n", "  \"DEBUG\"\n  \"LEVEL=2\"\n",
                           "  # C:\\BC\\TVISION\\LIB\\TV.LIB (option 3004)\n  \"${CMAKE_CURRENT_SOURCE_DIR}/../BC/TVISION/LIB/TV.LIB\"\n",
                           "  # INC\n  \"${CMAKE_CURRENT_SOURCE_DIR}/INC\"\n",
                           "\"${CMAKE_CURRENT_SOURCE_DIR}/PRE.OBJ\" PROPERTIES EXTERNAL_OBJECT TRUE",
                           "\"${CMAKE_CURRENT_SOURCE_DIR}/UTIL.C\" PROPERTIES LANGUAGE C)"})
    EXPECT_NE(lists.find(text), std::string::npos) << text << "\n" << lists;
  ExecutableResult configured = Configure(tree, tree.PathOf("c/GAME"));
  EXPECT_EQ(configured.status, 0) << configured.out << configured.err;
}

}  // namespace
}  // namespace tremvale
