// tremvale-prj deps, run as a user runs it, on trees written for the test:
// a project that records no include files, headers in mixed case, names
// DOS cuts to 8.3, libraries the options link, and what is missing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "project/project_format.h"
#include "testing/executable_runner.h"
#include "testing/host_test_directory.h"
#include "testing/project_file_builder.h"

namespace tremvale {
namespace {

// Copying by iterator keeps the zero bytes that a C string would end at.
std::string Bytes(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Drive C: is the tree's folder "c"; the project lives in C:\WORK, where
// each run starts.
class DepsEndToEnd : public testing::Test {
 protected:
  DepsEndToEnd() {
    // The commented-out old.h must not turn up as a needed file. Main.c is in mixed case on the
    // host, while the file list below says MAIN.C.
    tree.WriteFile("c/work/Main.c", "#include <stdio.h>\n#include \"LVup.h\"\n/* #include \"old.h\" */\n");
    // "strstream" has nine letters, so DOS knows the header as STRSTREA.H, the name it has in the
    // include directory. dos.h is named inside #ifdef and is not in the tree, which makes it the
    // file missing only conditionally.
    tree.WriteFile("c/work/LVup.h", "#include <strstream.h>\n#ifdef __MSDOS__\n#include <dos.h>\n#endif\n");
    tree.WriteFile("c/bc/include/STDIO.H", "");
    tree.WriteFile("c/bc/include/STRSTREA.H", "");
    // TV.LIB lies in the second of the two library directories recorded below. The first,
    // C:\BC\LIB, is not created, so the search has to go on past it.
    tree.WriteFile("c/tv/lib/TV.LIB", "library");
    tree.WriteFile("c/work/app.dsk", "desktop");
    ByteVector options = OptionChainBuilder()
                             .Text(kOptionText302, "C:\\BC\\INCLUDE", 128)
                             .Text(kOptionLibraryDirectories, "C:\\BC\\LIB;C:\\TV\\LIB", 128)
                             .Word(kOptionFlag3004, 1)
                             .Byte(kOptionByte252, 4)
                             .End()
                             .Bytes();
    // GONE.C has no file in the tree; the tests that need it present write it first.
    ByteVector list =
        FileListBuilder().Entry("MAIN.C").Entry("GONE.C").Entry("", kNoDependencyNode, true).Bytes();
    tree.WriteFile("c/work/APP.PRJ",
                   Bytes(ProjectFileBuilder().Header().Record(kOptionTag, options).Record(kFileListTag, list).End().Bytes()));
  }

  // Runs the command inside c/work with C: as its one drive, so relative names start from C:\WORK.
  ExecutableResult Deps(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "deps");
    ExecutableOptions options;
    options.directory = tree.PathOf("c/work");
    options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}};
    return RunExecutable(TREMVALE_PRJ_EXECUTABLE, arguments, options);
  }

  HostTestDirectory tree;
};

TEST_F(DepsEndToEnd, ListsEveryNeededFileOnceWithHowItIsKnownAndWhatIsMissing) {
  ExecutableResult result = Deps({"APP.PRJ"});
  std::string c = tree.PathOf("c");
  EXPECT_EQ(result.err, "");
  // The order is part of the expectation: a listed source, the headers reached from it, the next
  // source, and at the end the library, the project file and the desktop file. A header's DOS path
  // keeps the letter case of its #include line and is cut to 8.3, as in strstrea.h, while the host
  // path in parentheses shows the name on the host's disk.
  EXPECT_EQ(result.out,
            "found     C:\\WORK\\MAIN.C  (" + c + "/work/Main.c)  listed in the file list\n"
            "found     C:\\BC\\INCLUDE\\stdio.h  (" + c + "/bc/include/STDIO.H)  named by C:\\WORK\\MAIN.C line 1\n"
            "found     C:\\WORK\\LVup.h  (" + c + "/work/LVup.h)  named by C:\\WORK\\MAIN.C line 2\n"
            "found     C:\\BC\\INCLUDE\\strstrea.h  (" + c + "/bc/include/STRSTREA.H)  named by C:\\WORK\\LVup.h line 1\n"
            "missing?  C:\\BC\\INCLUDE\\dos.h  named by C:\\WORK\\LVup.h line 3 (inside #if)\n"
            "missing   C:\\WORK\\GONE.C  listed in the file list\n"
            "found     C:\\TV\\LIB\\TV.LIB  (" + c + "/tv/lib/TV.LIB)  linked by option 3004, found along C:\\TV\\LIB\n"
            "found     C:\\WORK\\APP.PRJ  (" + c + "/work/APP.PRJ)  the project file\n"
            "found     C:\\WORK\\APP.DSK  (" + c + "/work/app.dsk)  its desktop file\n"
            "Missing:\n"
            "  C:\\BC\\INCLUDE\\dos.h (only inside #if), needed as:\n"
            "    named by C:\\WORK\\LVup.h line 3 (inside #if)\n"
            "  C:\\WORK\\GONE.C, needed as:\n"
            "    listed in the file list\n"
            "9 files: 7 found, 1 missing, 1 missing only inside #if\n");
  // GONE.C alone makes the run fail; the conditional dos.h would not.
  EXPECT_EQ(result.status, 1);
}

TEST_F(DepsEndToEnd, WritesTheDocumentedJsonShape) {
  // GONE.C now exists, so it is no longer missing itself, but it names one header that is absent
  // and one through a macro.
  tree.WriteFile("c/work/GONE.C", "#include \"missing.h\"\n#include HEADER\n");
  ExecutableResult result = Deps({"APP.PRJ", "--json"});
  ASSERT_EQ(result.status, 1) << result.err;
  nlohmann::json document = nlohmann::json::parse(result.out);
  EXPECT_EQ(document["project"], "C:\\WORK\\APP.PRJ");
  EXPECT_EQ(document["projectHostPath"], tree.PathOf("c/work/APP.PRJ"));
  EXPECT_EQ(document["clean"], false);
  // The conditional dos.h is in the array too. The quoted header found nowhere is reported in its
  // includer's directory, the one in angle brackets in the include directory.
  EXPECT_EQ(document["missing"], nlohmann::json::array({"C:\\BC\\INCLUDE\\dos.h", "C:\\WORK\\missing.h"}));
  const nlohmann::json& files = document["files"];
  // The nine files of the text run plus missing.h, which follows GONE.C at index 6 and shifts the
  // library, project and desktop files to 7, 8 and 9.
  ASSERT_EQ(files.size(), 10u);
  EXPECT_EQ(files[0]["path"], "C:\\WORK\\MAIN.C");
  EXPECT_EQ(files[0]["hostPath"], tree.PathOf("c/work/Main.c"));
  EXPECT_EQ(files[0]["found"], true);
  EXPECT_EQ(files[0]["scanned"], true);
  EXPECT_EQ(files[0]["includes"], nlohmann::json::array({"C:\\BC\\INCLUDE\\stdio.h", "C:\\WORK\\LVup.h"}));
  EXPECT_EQ(files[0]["known"][0]["how"], "listed");
  // The name keeps the nine letters as the source spells them, while the path has the DOS form cut
  // to eight.
  const nlohmann::json& header = files[3];
  EXPECT_EQ(header["name"], "strstream.h");
  // Compared as a whole object, so a key that does not apply has to be present with null; leaving
  // it out would fail.
  EXPECT_EQ(header["known"][0],
            (nlohmann::json{{"how", "named include"}, {"by", "C:\\WORK\\LVup.h"}, {"line", 1}, {"option", nullptr},
                            {"directory", nullptr}, {"conditional", false}}));
  EXPECT_EQ(files[4]["missingOnlyConditionally"], true);
  EXPECT_EQ(files[6]["known"][0]["how"], "named include");
  EXPECT_EQ(files[6]["found"], false);
  const nlohmann::json& library = files[7];
  EXPECT_EQ(library["library"], true);
  EXPECT_EQ(library["known"][0]["how"], "linked by option");
  EXPECT_EQ(library["known"][0]["option"], 3004);
  EXPECT_EQ(library["known"][0]["directory"], "C:\\TV\\LIB");
  EXPECT_EQ(files[8]["known"][0]["how"], "project file");
  EXPECT_EQ(files[9]["known"][0]["how"], "desktop file");
  // An #include through a macro gives no name to look up, so it becomes a note and adds nothing to
  // the files.
  ASSERT_EQ(document["notes"].size(), 1u);
  EXPECT_EQ(document["notes"][0],
            (nlohmann::json{{"file", "C:\\WORK\\GONE.C"}, {"line", 2},
                            {"text", "#include HEADER names a macro: not resolvable"}}));
}

TEST_F(DepsEndToEnd, NoScanKeepsToWhatTheProjectRecordsAndIncludeDirsAreSearchedLast) {
  // With an empty GONE.C in place, dos.h is the one needed file still absent, and it does not
  // count against the exit status.
  tree.WriteFile("c/work/GONE.C", "");
  ExecutableResult recorded = Deps({"APP.PRJ", "--no-scan"});
  EXPECT_EQ(recorded.status, 0) << recorded.out;
  EXPECT_EQ(recorded.out.find("stdio"), std::string::npos);
  // The five are MAIN.C, GONE.C, TV.LIB, APP.PRJ and APP.DSK.
  EXPECT_NE(recorded.out.find("5 files: 5 found, 0 missing"), std::string::npos) << recorded.out;

  tree.WriteFile("c/extra/DOS.H", "");
  // C:\NONE does not exist and must be passed over; ..\EXTRA is taken from C:\WORK and becomes
  // C:\EXTRA. The status would be 0 without it as well, since dos.h is conditional, so the "found"
  // line is what shows that the directory was searched.
  ExecutableResult extra = Deps({"APP.PRJ", "--include-dir", "C:\\NONE", "--include-dir", "..\\EXTRA"});
  EXPECT_EQ(extra.status, 0) << extra.out;
  EXPECT_NE(extra.out.find("found     C:\\EXTRA\\dos.h"), std::string::npos) << extra.out;
}

// The project is named as every command names it, by a host path; a name
// that no host file has is a DOS path from the current directory.
TEST_F(DepsEndToEnd, NamesTheProjectByAHostPathOrElseByADosPath) {
  const std::string hostPaths[] = {"APP.PRJ", "../work/APP.PRJ", tree.PathOf("c/work/APP.PRJ")};
  // On a host that tells letter case apart and takes a backslash as an ordinary character, none of
  // these is a file, so they get the DOS reading: app.prj matches without regard to case, and
  // ..\work\app.prj climbs from C:\WORK to the root and back down.
  const std::string dosPaths[] = {"app.prj", "C:\\WORK\\APP.PRJ", "..\\work\\app.prj"};
  for (const std::vector<std::string>& names : {std::vector<std::string>(std::begin(hostPaths), std::end(hostPaths)),
                                               std::vector<std::string>(std::begin(dosPaths), std::end(dosPaths))}) {
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      ExecutableResult result = Deps({name, "--json"});
      ASSERT_EQ(result.status, 1) << result.err;  // GONE.C
      nlohmann::json document = nlohmann::json::parse(result.out);
      EXPECT_EQ(document["project"], "C:\\WORK\\APP.PRJ");
      EXPECT_EQ(document["projectHostPath"], tree.PathOf("c/work/APP.PRJ"));
      EXPECT_EQ(document["files"][0]["path"], "C:\\WORK\\MAIN.C");  // taken from the project's directory
    }
  }
}

// What a source names may be no file at all: a FIFO nobody writes to, a
// device without end, a directory. Each is missing, and the run ends.
TEST_F(DepsEndToEnd, AFifoADeviceOrADirectoryNamedAsAHeaderIsMissingAndNothingWaits) {
  tree.WriteFile("c/work/GONE.C", "#include \"pipe.h\"\n#include \"zero.h\"\n#include \"here\"\n");
  // Opening a FIFO for reading normally waits for a writer, and the device linked next never
  // reports an end, so treating either like a plain header would hang the run.
  ASSERT_EQ(mkfifo(tree.PathOf("c/work/pipe.h").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", tree.PathOf("c/work/zero.h").c_str()), 0);
  std::filesystem::create_directory(tree.PathOf("c/work/here"));
  ExecutableResult result = Deps({"APP.PRJ", "--json"});
  ASSERT_EQ(result.status, 1) << result.err;
  nlohmann::json document = nlohmann::json::parse(result.out);
  std::vector<std::string> named;
  for (const nlohmann::json& file : document["files"]) {
    // Picks the files whose first origin is GONE.C, leaving out others such as dos.h, which is
    // missing as well.
    if (file["known"][0]["by"] == "C:\\WORK\\GONE.C")
      named.push_back(file["path"].get<std::string>() + (file["found"] ? " found" : " missing"));
  }
  EXPECT_EQ(named, (std::vector<std::string>{"C:\\WORK\\pipe.h missing", "C:\\WORK\\zero.h missing",
                                             "C:\\WORK\\here missing"}));
}

// Read as far as it goes, a project file cut short would name only part of
// what the project needs, and an extraction of it would look complete.
TEST_F(DepsEndToEnd, AProjectFileCutShortIsRefusedByEveryCommandThatReadsWhatItNeeds) {
  std::string bytes = tree.ReadFile("c/work/APP.PRJ");
  // The start of the file stays, so it still passes for a project file; the expected complaint is
  // that it is cut short.
  tree.WriteFile("c/work/APP.PRJ", bytes.substr(0, bytes.size() - 40));
  struct Case {
    std::vector<std::string> arguments;
    std::string command;
  } cases[] = {
      {{"deps", "APP.PRJ"}, "deps"},
      {{"extract", "APP.PRJ", "-o", tree.PathOf("out"), "--dry-run"}, "extract"},
      {{"export", "APP.PRJ", "--format", "json"}, "export"},
  };
  for (const Case& c : cases) {
    ExecutableOptions options;
    options.directory = tree.PathOf("c/work");
    options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}};
    ExecutableResult result = RunExecutable(TREMVALE_PRJ_EXECUTABLE, c.arguments, options);
    EXPECT_EQ(result.status, 1) << c.command;
    // Nothing may be printed, not even the start of a list or of a JSON document.
    EXPECT_EQ(result.out, "") << c.command;
    EXPECT_EQ(result.err, "tremvale-prj: " + c.command + ": APP.PRJ: cannot be read whole (cut short); nothing done\n")
        << c.command;
  }
}

TEST_F(DepsEndToEnd, RefusesWhatIsNoProjectFileOnTheDrives) {
  tree.WriteFile("c/work/NOT.PRJ", "not a project");
  // The same bytes as the valid project, so its place outside the one drive is the reason to
  // refuse it.
  tree.WriteFile("elsewhere/APP.PRJ", tree.ReadFile("c/work/APP.PRJ"));
  // The message shows which reading was used. NOT.PRJ exists on the host under that very name and
  // is quoted as typed, while not.prj is resolved as a DOS path and reported as C:\WORK\NOT.PRJ.
  // From C:\WORK one ".." reaches the root and the second has nowhere to go, so ..\..\APP.PRJ has
  // no DOS path.
  struct Case {
    std::string project;
    std::string message;
  } cases[] = {
      {"NONE.PRJ", "tremvale-prj: deps: C:\\WORK\\NONE.PRJ: cannot be opened\n"},
      {"NOT.PRJ", "tremvale-prj: deps: NOT.PRJ: not a project file\n"},
      {"not.prj", "tremvale-prj: deps: C:\\WORK\\NOT.PRJ: not a project file\n"},
      {"..\\..\\APP.PRJ", "tremvale-prj: deps: ..\\..\\APP.PRJ: no DOS path on the drives\n"},
      {tree.PathOf("elsewhere/APP.PRJ"), "tremvale-prj: deps: " + tree.PathOf("elsewhere/APP.PRJ") +
                                             ": lies on no drive of the drive table (TREMVALE_DRIVE_<L>)\n"},
  };
  for (const Case& c : cases) {
    ExecutableResult result = Deps({c.project});
    EXPECT_EQ(result.status, 1) << c.project;
    EXPECT_EQ(result.out, "") << c.project;
    EXPECT_EQ(result.err, c.message);
  }
}

TEST_F(DepsEndToEnd, TakesItsDrivesFromAnEmulatorsConfigurationFile) {
  tree.WriteFile("c/work/GONE.C", "");
  // The comment line contains the word MOUNT and must not be taken for a command. The imgmount
  // line is the fourth, the number the refusal below gives.
  tree.WriteFile("dosbox.conf", "[autoexec]\n# You can put your MOUNT lines here.\nmount c \"" + tree.PathOf("c") +
                                    "\"\nimgmount d cd.iso -t iso\n");
  ExecutableOptions options;
  options.directory = tree.PathOf("c/work");
  // C: comes from the mount line alone here. Setting D: directly stands in for the disk image, so
  // the configuration is accepted.
  options.environment = {{"TREMVALE_DOSBOX_CONF", tree.PathOf("dosbox.conf")}, {"TREMVALE_DRIVE_D", tree.PathOf("c")}};
  ExecutableResult result = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"deps", "APP.PRJ"}, options);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("found     C:\\WORK\\MAIN.C  (" + tree.PathOf("c") + "/work/Main.c)"), std::string::npos)
      << result.out;

  // Without a directory for D: the image line stops the run, although C: is still mounted.
  options.environment = {{"TREMVALE_DOSBOX_CONF", tree.PathOf("dosbox.conf")}};
  ExecutableResult refused = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"deps", "APP.PRJ"}, options);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tremvale-prj: " + tree.PathOf("dosbox.conf") +
                             " line 4: a disk image cannot be a drive: imgmount d cd.iso -t iso\n");
}

// A host path in the JSON of deps, extract and export is the host's own
// text, as in plan's, not its bytes taken for the DOS code page.
TEST(DepsHostPaths, TheJsonOfEveryCommandOnTheDrivesGivesHostPathsAsTheHostSpellsThem) {
  HostTestDirectory tree;
  // The two escaped bytes are one accented letter in UTF-8. Taken one by one for a DOS code page,
  // they would come out as two other characters and the path would no longer match.
  std::filesystem::create_directories(tree.PathOf("jos\xC3\xA9"));
  std::filesystem::copy(std::string(TREMVALE_SOURCE_DIR) + "/examples/drive_c", tree.PathOf("jos\xC3\xA9/c"),
                        std::filesystem::copy_options::recursive);
  std::string c = tree.PathOf("jos\xC3\xA9/c");
  ExecutableOptions options;
  options.directory = c + "/DEMO";
  options.environment = {{"TREMVALE_DRIVE_C", c}};
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> pointers;  // JSON pointers to host paths
  } cases[] = {
      {{"deps", "--json", "DEMO.PRJ"}, {"/projectHostPath", "/files/0/hostPath"}},
      {{"extract", "--json", "--dry-run", "DEMO.PRJ", "-o", tree.PathOf("jos\xC3\xA9/out")},
       {"/output", "/files/0/hostPath", "/files/0/targetHostPath"}},
      {{"export", "--format", "json", "DEMO.PRJ"}, {"/sources/0/hostPath", "/includeDirectories/0/hostPath"}},
  };
  for (const Case& c : cases) {
    ExecutableResult result = RunExecutable(TREMVALE_PRJ_EXECUTABLE, c.arguments, options);
    // With exceptions turned off, text that is not JSON gives a discarded value, and the check
    // below can then show the command and its error output.
    nlohmann::json document = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << c.arguments[0] << result.err;
    for (const std::string& pointer : c.pointers) {
      const nlohmann::json& path = document.at(nlohmann::json::json_pointer(pointer));
      // An optional host path can be null, and get would then throw, so the type is checked first.
      ASSERT_TRUE(path.is_string()) << c.arguments[0] << " " << pointer << ": " << path;
      // rfind with position 0 can match at the start alone, so a result of 0 means the path begins
      // with the accented directory.
      EXPECT_EQ(path.get<std::string>().rfind(tree.PathOf("jos\xC3\xA9/"), 0), 0u)
          << c.arguments[0] << " " << pointer << ": " << path;
    }
  }
}

// The IDE's own project files, each alone on an empty drive: the graphics
// flag (option 206) links GRAPHICS.LIB, which is missing there like every
// file they name; none sets the framework or class library options.
TEST(DepsSamples, TheGraphicsFlagLinksTheGraphicsLibraryAndNothingElseIsLinked) {
  // Without the variable, or without DRAW6.PRJ in the directory it names, the test is skipped and
  // does not fail.
  const char* samples = std::getenv("TREMVALE_SAMPLES_DIR");
  if (!samples || !std::filesystem::exists(std::string(samples) + "/DRAW6.PRJ"))
    GTEST_SKIP() << "the IDE's sample project files are not here";
  struct Case {
    const char* file;
    bool graphics;
  } cases[] = {{"NUMBERS.PRJ", true}, {"DRAW6.PRJ", true}, {"FADEDEMO.PRJ", false}, {"GTCHR.PRJ", true}};
  for (const Case& c : cases) {
    // A fresh tree for each sample keeps the files of one from satisfying another.
    HostTestDirectory tree;
    std::ifstream in(std::string(samples) + "/" + c.file, std::ios::binary);
    // Two levels down, where the recorded "..\\..\\INCLUDE" stays on the drive.
    tree.WriteFile(std::string("c/bc/work/") + c.file, std::string(std::istreambuf_iterator<char>(in), {}));
    ExecutableOptions options;
    options.directory = tree.PathOf("c/bc/work");
    options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}};
    ExecutableResult result = RunExecutable(TREMVALE_PRJ_EXECUTABLE, {"deps", "--json", c.file}, options);
    nlohmann::json document = nlohmann::json::parse(result.out);
    std::vector<std::string> linked;
    for (const nlohmann::json& file : document["files"]) {
      if (file["known"][0]["how"] == "linked by option")
        linked.push_back(file["name"].get<std::string>() + " " + std::to_string(file["known"][0]["option"].get<int>()));
    }
    // The whole list is compared, so a library linked by some other option would fail too, and
    // FADEDEMO.PRJ has to give an empty list.
    EXPECT_EQ(linked, c.graphics ? std::vector<std::string>{"GRAPHICS.LIB 206"} : std::vector<std::string>{})
        << c.file;
    EXPECT_EQ(document["notes"].size(), 0u) << c.file;
    EXPECT_EQ(result.status, 1) << c.file;  // nothing they name is on the drive
  }
}

}  // namespace
}  // namespace tremvale
