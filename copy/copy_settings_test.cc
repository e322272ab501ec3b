/*
 * Table-driven checks of MakeCopySettings: each row gives an output path and two lists, and names
 * the result they must lead to. One parameterised test runs every row against settings marked
 * beforehand, so that it can tell a call that filled them from one that refused and left them
 * alone.
 */
#include "copy/copy_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/dos_path.h"

namespace tremvale {
namespace {

// An output path that reaches 79 characters with its closing backslash,
// in names that DOS holds.
std::string FullLengthPath() {
  // The root takes 3 characters, the eight folders 9 each with their backslashes and the last name
  // 3, which makes 78; the closing backslash that MakeCopySettings adds is the 79th.
  std::string path = "D:\\";
  for (int level = 0; level < 8; ++level)
    path += "AAAAAAAA\\";
  return path + "AAA";
}

struct SettingsCase {
  std::string output;
  std::string includes;
  std::string excludes;
  CopySettingsProblem problem;
  std::string outputRoot;  // as the copy takes it, when made
  friend void PrintTo(const SettingsCase& c, std::ostream* out) { *out << "-o " << testing::PrintToString(c.output); }
};

class CopySettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(CopySettingsTest, TheOutputPathAndTheListsAreTakenOrRefusedOnce) {
  const SettingsCase& c = GetParam();
  CopySettings settings;
  // The marker root, and the flag passed as false against its default of true, show in either
  // branch whether the settings were written.
  settings.output = OutputRoot("UNTOUCHED\\");
  EXPECT_EQ(MakeCopySettings(c.output, c.includes, c.excludes, false, settings), c.problem);
  if (c.problem == SETTINGS_OK) {
    EXPECT_EQ(settings.output.Text(), c.outputRoot);
    EXPECT_FALSE(settings.copyDependencies);
    EXPECT_EQ(settings.excludes.Empty(), c.excludes.empty());
    EXPECT_EQ(settings.includes.Empty(), c.includes.empty());
  } else {
    EXPECT_EQ(settings.output.Text(), "UNTOUCHED\\");
    EXPECT_TRUE(settings.copyDependencies);
  }
}

// Some rows hold two faults and so pin the order of the checks: the last has a blank path too, yet
// its list is reported. The run of 'O's is no DOS name either, but its kMaxPathLength characters
// outgrow the limit by the added backslash, and length is judged first.
INSTANTIATE_TEST_SUITE_P(
    Given, CopySettingsTest,
    testing::Values(SettingsCase{"d:\\out", "", "", SETTINGS_OK, "D:\\OUT\\"},
                    SettingsCase{"\\", "", "*.OBJ", SETTINGS_OK, "\\"},
                    SettingsCase{"D:\\OUT\\", "A.C", "*.C", SETTINGS_OK, "D:\\OUT\\"},
                    SettingsCase{"", "", "", SETTINGS_OUTPUT_BLANK, ""},
                    SettingsCase{"D:\\O\x01T", "", "", SETTINGS_OUTPUT_INVALID, ""},
                    SettingsCase{"D:\\OUT\n", "", "", SETTINGS_OUTPUT_INVALID, ""},
                    SettingsCase{"D:\\OUT\\*.*", "", "", SETTINGS_OUTPUT_INVALID, ""},
                    SettingsCase{"D:\\A.B.C", "", "", SETTINGS_OUTPUT_INVALID, ""},
                    SettingsCase{"\\\\?\\D:\\", "", "", SETTINGS_OUTPUT_INVALID, ""},
                    SettingsCase{"D:\\LONGFOLDERNAME", "", "", SETTINGS_OUTPUT_INVALID, ""},
                    SettingsCase{"D:\\..\\OUT", "", "", SETTINGS_OK, "D:\\..\\OUT\\"},
                    SettingsCase{"D:\\" + std::string(kMaxPathLength - 3, 'O'), "", "", SETTINGS_OUTPUT_TOO_LONG, ""},
                    SettingsCase{FullLengthPath(), "", "", SETTINGS_OK, FullLengthPath() + "\\"},
                    SettingsCase{"D:\\", std::string(kMaxFileListLength + 1, 'I'), "", SETTINGS_INCLUDES_TOO_LONG, ""},
                    SettingsCase{"D:\\", "", std::string(kMaxFileListLength + 1, 'E'), SETTINGS_EXCLUDES_TOO_LONG, ""},
                    SettingsCase{"", "", std::string(kMaxFileListLength + 1, 'E'), SETTINGS_EXCLUDES_TOO_LONG, ""}));

}  // namespace
}  // namespace tremvale
