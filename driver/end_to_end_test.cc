// Runs the built program on temporary trees, as a user would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/case_name.h"
#include "testing/program_runner.h"
#include "testing/host_test_directory.h"
#include "testing/project_file_builder.h"

namespace tremvale {
namespace {

// Kept apart from the program's own constant, so that a changed banner fails here instead of
// changing both sides of the comparison.
const std::string kBannerText = "\nTremvale V1.2 \n\n";

// A project file with nothing in it: its header and the end of its records.
std::string EmptyProject() {
  // The string is made from an iterator pair, which keeps zero bytes; made from a plain pointer it
  // would end at the first.
  ByteVector bytes = ProjectFileBuilder().Header().End().Bytes();
  return std::string(bytes.begin(), bytes.end());
}

// Written out here on its own, spelling and all, so that a change to the
// program's copy of the text shows.
const std::string kHelpText =
    "-o Specifies the output path. This option is requried. \n\n"
    "-p Specifies the project file. This option is not requiried if there\n"
    "   is only one project file in the current directory.\n\n"
    "-d Do not copy dependencies (include files).\n\n"
    "+d Copy dependencies (include files). This is the default.\n\n"
    "-e Exclude file list. Files listed here will be excluded from\n"
    "   the copy process. Wildcard filenames may be used. Filespecs\n"
    "   may be seperated with a ;. \n\n"
    "-i Include file list. Files listed here will be include in\n"
    "   the copy process. -i is only used to override excluded\n"
    "   wild card files. Wildcard filenames may be used. Filespecs\n"
    "   may be seperated with a ;. \n";

// A tree mapped as drive C:, the program started in C:\PROJ.
class DriverEndToEnd : public ::testing::Test {
 protected:
  // Starts the program in the host folder PROJ under the root mapped as C:, so that it finds
  // itself in C:\PROJ. No other drive is mapped; the tests that name D: through here end without
  // copying a file there.
  ProgramResult Run(const std::vector<std::string>& arguments, std::string_view input = "") {
    ProgramOptions options;
    options.directory = tree.PathOf("PROJ");
    options.environment = {{"TREMVALE_DRIVE_C", tree.Path()}};
    return RunProgram(arguments, options, input);
  }
  void SetUp() override { tree.MakeDirectory("PROJ"); }

  HostTestDirectory tree;
};

TEST_F(DriverEndToEnd, NoArgumentsWritesBannerAndHelpExactly) {
  ProgramResult result = Run({});
  EXPECT_EQ(result.output, kBannerText + kHelpText);
  EXPECT_EQ(result.status, 1);
}

TEST_F(DriverEndToEnd, HelpSwitchWinsOverEveryOtherSwitch) {
  tree.WriteFile("PROJ/A.PRJ", "");
  // Upper case, + in place of - and text behind the letter all still ask for help. The -p value
  // names no project, so the help must come before the project search.
  for (const char* help : {"-h", "+h", "-H", "-hanything"}) {
    ProgramResult result = Run({"-oD:\\OUT", help, "-pNOSUCH"});
    EXPECT_EQ(result.output, kBannerText + kHelpText) << help;
    EXPECT_EQ(result.status, 1) << help;
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::string> projectFiles;  // host names in C:\PROJ
  std::vector<std::string> arguments;
  const char* message;                    // what follows the banner
};

// GoogleTest calls this to show a parameter; without it a failing row would be printed as raw
// bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DriverFailures : public DriverEndToEnd, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DriverFailures, WritesTheMessageAndEndsWithStatusOne) {
  const FailureCase& c = GetParam();
  // Empty files are enough, because each row fails on a switch, a file name or the opening, before
  // any records count.
  for (const std::string& file : c.projectFiles)
    tree.WriteFile("PROJ/" + file, "");
  ProgramResult result = Run(c.arguments);
  EXPECT_EQ(result.output, kBannerText + c.message);
  EXPECT_EQ(result.status, 1);
}

// One character over the limit of 79 for both the project name and the output path.
const std::string kLong80(80, 'X');

// The rows also fix the order and the edges of the checks. With both project and output path
// missing, the project is reported. An argument without a switch sign sets no output path, a value
// must stand directly behind its letter, and the last -o or +o counts. An output path of 79
// characters fits, but its closing backslash makes 80; the lists take 1023, so 1024 is refused.
// With -p*.PRJ the search succeeds because A.PRJ matches, and only the opening fails, under the
// pattern itself.
INSTANTIATE_TEST_SUITE_P(
    Table, DriverFailures,
    ::testing::Values(
        FailureCase{"NoProjectFile", {}, {"-oD:\\OUT"}, "Project file: *.PRJ not found.\n"},
        FailureCase{"NamedProjectMissing", {"A.PRJ"}, {"-pDEMO", "-oD:\\OUT"}, "Project file: DEMO.PRJ not found.\n"},
        FailureCase{"MissingProjectBeforeMissingOutput", {}, {"-pDEMO"}, "Project file: DEMO.PRJ not found.\n"},
        FailureCase{"TwoProjectFiles", {"A.PRJ", "B.PRJ"}, {"-oD:\\OUT"},
                    "You must specify a project file.\nUse -p:  -pFILENAME.PRJ\n"},
        FailureCase{"NoOutputPath", {"A.PRJ"}, {"+d"}, "You must specify an output path.\nUse -o: -oC:\\OUTPATH\n"},
        FailureCase{"OnlyBareArguments", {"A.PRJ"}, {"C:\\OUT"},
                    "You must specify an output path.\nUse -o: -oC:\\OUTPATH\n"},
        FailureCase{"BlankOutputPath", {"A.PRJ"}, {"-o"}, "Output path is blank. You must specify an output with -o\n"},
        FailureCase{"BlankBeforeOutputValue", {"A.PRJ"}, {"-o", "C:\\OUT"},
                    "Output path is blank. You must specify an output with -o\n"},
        FailureCase{"LastOutputSwitchCounts", {"A.PRJ"}, {"-oC:\\OUT", "+o"},
                    "Output path is blank. You must specify an output with -o\n"},
        FailureCase{"ProjectNameTooLong", {"A.PRJ"}, {"-p" + kLong80, "-oD:\\OUT"},
                    "The project file name given with -p is longer than 79 characters.\n"},
        FailureCase{"OutputPathTooLong", {"A.PRJ"}, {"-o" + kLong80},
                    "The output path given with -o is longer than 79 characters.\n"},
        FailureCase{"OutputPathTooLongWithBackslash", {"A.PRJ"}, {"-o" + std::string(79, 'X')},
                    "The output path given with -o is longer than 79 characters with its closing backslash.\n"},
        FailureCase{"IncludeListTooLong", {"A.PRJ"}, {"-i" + std::string(1024, 'X'), "-oD:\\OUT"},
                    "The include list given with -i is longer than 1023 characters.\n"},
        FailureCase{"ExcludeListTooLong", {"A.PRJ"}, {"-e" + std::string(1024, 'X'), "-oD:\\OUT"},
                    "The exclude list given with -e is longer than 1023 characters.\n"},
        FailureCase{"WildcardProjectCannotBeOpened", {"A.PRJ"}, {"-p*.PRJ", "-oD:\\OUT"},
                    "Unable to open project file: *.PRJ\n"}),
    CaseName());

TEST_F(DriverEndToEnd, ProjectNamesResolveIgnoringHostCase) {
  tree.WriteFile("PROJ/demo.prj", EmptyProject());
  // The switch says demo, the host file is demo.prj, and .PRJ is added to the name. A project
  // without entries is no error: nothing is copied and the status is 0.
  ProgramResult result = Run({"-pdemo", "-oc:\\out"});
  EXPECT_EQ(result.output, kBannerText + "\n\nAll files in project file are up to date. Nothing to copy.\n");
  EXPECT_EQ(result.status, 0);
}

TEST_F(DriverEndToEnd, TheOnlyProjectFileIsFoundWithoutDashP) {
  tree.WriteFile("PROJ/Only.prj", EmptyProject());
  ProgramResult result = Run({"-oD:\\OUT"});
  EXPECT_EQ(result.output, kBannerText + "\n\nAll files in project file are up to date. Nothing to copy.\n");
  EXPECT_EQ(result.status, 0);
}

TEST_F(DriverEndToEnd, ADriveMappedToAMissingFolderIsReportedAfterTheBanner) {
  tree.WriteFile("PROJ/A.PRJ", "");
  // Run maps only C:, so the options are built here; the folder nowhere is never made.
  ProgramOptions options;
  options.directory = tree.PathOf("PROJ");
  options.environment = {{"TREMVALE_DRIVE_C", tree.Path()},
                         {"TREMVALE_DRIVE_D", tree.PathOf("nowhere")}};
  ProgramResult result = RunProgram({"-oD:\\OUT"}, options);
  // Searching backwards from position 0 can match only at the start, so this says the output
  // begins with the banner.
  EXPECT_EQ(result.output.rfind(kBannerText, 0), 0u) << result.output;
  EXPECT_NE(result.output.find("TREMVALE_DRIVE_D"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Project file"), std::string::npos) << result.output;
  EXPECT_EQ(result.status, 1);

  // The same broken mapping does not keep the help from being shown.
  ProgramResult help = RunProgram({"-h"}, options);
  EXPECT_EQ(help.output, kBannerText + kHelpText);
}

TEST_F(DriverEndToEnd, ACurrentDirectoryOnNoDriveIsReported) {
  // A second temporary tree, outside the one mapped as C:, so the program's current directory
  // belongs to no drive; the message must give its host path.
  HostTestDirectory elsewhere;
  ProgramOptions options;
  options.directory = elsewhere.Path();
  options.environment = {{"TREMVALE_DRIVE_C", tree.Path()}};
  ProgramResult result = RunProgram({"-oD:\\OUT"}, options);
  EXPECT_EQ(result.output.rfind(kBannerText, 0), 0u) << result.output;
  EXPECT_NE(result.output.find(elsewhere.Path()), std::string::npos) << result.output;
  EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace tremvale
