/*
 * Checks how HostDriveTable turns TREMVALE_DRIVE_ variables and a working directory into drive
 * roots, a current drive and a DOS directory for each drive. Both inputs are handed to the
 * constructor, so the tests leave the environment and working directory of the process alone. Each
 * test lays out a real tree first, because roots are checked against the host and links are
 * followed, then reads the result through Root(), Directories() and Problem().
 */
#include "platform/host_drive_table.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

// Drives are indexed from A: as 0.
constexpr int kDriveC = 2, kDriveD = 3, kDriveE = 4, kDriveF = 5;

class HostDriveTableTest : public testing::Test {
 protected:
  HostTestDirectory tree;
};

TEST_F(HostDriveTableTest, WithoutVariablesDriveCIsTheHostRoot) {
  tree.MakeDirectory("Src/sub");
  HostDriveTable table({}, tree.PathOf("Src/sub"));
  EXPECT_EQ(table.Problem(), "");
  // Goes through all the letters, so that a root on a drive other than C: fails too.
  for (int drive = 0; drive < kDriveCount; ++drive)
    EXPECT_EQ(table.Root(drive).has_value(), drive == kDriveC) << char('A' + drive);
  EXPECT_EQ(*table.Root(kDriveC), "/");
  EXPECT_EQ(table.Directories().currentDrive, kDriveC);
  std::string expected;
  // With "/" as the root, the DOS directory is the whole host path, slashes turned and ASCII
  // letters in capitals: "/x/Src/sub" gives "\X\SRC\SUB".
  for (char c : tree.PathOf("Src/sub"))
    expected += c == '/' ? '\\' : (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  EXPECT_EQ(*table.Directories().directory[kDriveC], expected);
}

TEST_F(HostDriveTableTest, VariablesMapDrivesAndTheWorkingDirectoryChoosesTheCurrentOne) {
  tree.MakeDirectory("Src/Sub");
  tree.MakeDirectory("out");
  HostDriveTable table({{"TREMVALE_DRIVE_D", tree.Path()}, {"TREMVALE_DRIVE_F", tree.PathOf("out")}},
                       tree.PathOf("Src/Sub"));
  EXPECT_EQ(table.Problem(), "");
  // C: stands for the host root only while no variable maps a drive.
  EXPECT_FALSE(table.Root(kDriveC));
  EXPECT_EQ(*table.Root(kDriveD), tree.Path());
  EXPECT_EQ(*table.Root(kDriveF), tree.PathOf("out"));
  EXPECT_EQ(table.Directories().currentDrive, kDriveD);
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\SRC\\SUB");
  // A mapped drive that does not hold the working directory starts at its root; an unmapped one,
  // like C: below, has no directory at all.
  EXPECT_EQ(*table.Directories().directory[kDriveF], "\\");
  EXPECT_FALSE(table.Directories().directory[kDriveC]);
}

TEST_F(HostDriveTableTest, TheDeepestRootHoldingTheWorkingDirectoryWins) {
  tree.MakeDirectory("src/a");
  // Both roots hold src/a. E: is the deeper one, so the directory is "\A" there, not "\SRC\A" on
  // D:.
  HostDriveTable table({{"TREMVALE_DRIVE_D", tree.Path()}, {"TREMVALE_DRIVE_E", tree.PathOf("src")}},
                       tree.PathOf("src/a"));
  EXPECT_EQ(table.Directories().currentDrive, kDriveE);
  EXPECT_EQ(*table.Directories().directory[kDriveE], "\\A");
  // D: holds the working directory as well, but only the drive chosen as current takes its
  // position from it.
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\");
}

TEST_F(HostDriveTableTest, OnATieTheFirstLetterWins) {
  // F is given before D, so the win of D: comes from the letter and not from the order of the
  // variables.
  HostDriveTable table({{"TREMVALE_DRIVE_F", tree.Path()}, {"TREMVALE_DRIVE_D", tree.Path()}}, tree.Path());
  EXPECT_EQ(table.Directories().currentDrive, kDriveD);
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\");
}

TEST_F(HostDriveTableTest, RootsAreTakenWithoutLinksAndRelativeToTheWorkingDirectory) {
  tree.MakeDirectory("real/src");
  ASSERT_EQ(symlink(tree.PathOf("real").c_str(), tree.PathOf("link").c_str()), 0);
  // The working directory is itself given through the link, so "src/." has to be joined to it,
  // followed and tidied to become real/src.
  HostDriveTable table({{"TREMVALE_DRIVE_D", tree.PathOf("link")}, {"TREMVALE_DRIVE_E", "src/."}},
                       tree.PathOf("link"));
  EXPECT_EQ(table.Problem(), "");
  EXPECT_EQ(*table.Root(kDriveD), tree.PathOf("real"));
  EXPECT_EQ(*table.Root(kDriveE), tree.PathOf("real/src"));
  // The working directory is real itself, which lies above the root of E:, so D: is the one drive
  // that holds it.
  EXPECT_EQ(table.Directories().currentDrive, kDriveD);
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\");
}

TEST_F(HostDriveTableTest, ProblemsNameTheVariableOrTheDirectory) {
  tree.MakeDirectory("a");
  tree.MakeDirectory("b");
  tree.WriteFile("file", "");
  // The two paths fall on either side of the limit of 64, counted from the drive's root: 2 + 20 *
  // 3 + 2 = 64 for `fits`, 2 + 21 * 3 = 65 for `deep`. `fits` starts with "c" because a path under
  // "b" would run into the twin "B" made below.
  std::string fits = "c", deep = "b";
  for (int level = 0; level < 21; ++level) {
    fits += level < 20 ? "/dd" : "/d";  // "\C\DD...\D", 64 characters
    deep += "/dd";                       // "\B\DD...\DD", 65 characters
  }
  // Also makes b/dd/dd, which a later case uses as its working directory.
  tree.MakeDirectory(deep);
  tree.MakeDirectory(fits);
  // "B" comes before "b" in byte order, so a lookup that ignores case lands here. This needs a
  // host file system that tells case apart.
  tree.MakeDirectory("B/dd/dd");  // what D:\B\DD\DD names, rather than b/dd/dd
  // Most cases with a bad variable also map D: to the tree, so that the working directory lies on
  // a drive and the variable is the one problem. The last case leaves D: out and expects both
  // lines, the variable's first: a variable that names no directory still keeps C: from standing
  // for the host root.
  struct Case {
    HostDriveTable::Environment environment;
    std::string workingDirectory;
    // The whole text expected, one line for each problem.
    std::string problem;
  } cases[] = {
      {{{"TREMVALE_DRIVE_Q", tree.PathOf("missing")}, {"TREMVALE_DRIVE_D", tree.Path()}},
       tree.Path(),
       "TREMVALE_DRIVE_Q names no existing directory: " + tree.PathOf("missing") + "\n"},
      {{{"TREMVALE_DRIVE_R", tree.PathOf("file")}, {"TREMVALE_DRIVE_D", tree.Path()}},
       tree.Path(),
       "TREMVALE_DRIVE_R names no existing directory: " + tree.PathOf("file") + "\n"},
      {{{"TREMVALE_DRIVE_S", ""}, {"TREMVALE_DRIVE_D", tree.Path()}},
       tree.Path(),
       "TREMVALE_DRIVE_S names no existing directory: \n"},
      // A host path never reaches the terminal with its control characters.
      {{{"TREMVALE_DRIVE_T", "/nowhere\x1B[2J"}, {"TREMVALE_DRIVE_D", tree.Path()}},
       tree.Path(),
       "TREMVALE_DRIVE_T names no existing directory: /nowhere\\x1B[2J\n"},
      {{{"TREMVALE_DRIVE_D", tree.PathOf("a")}},
       tree.PathOf("b"),
       "The current directory " + tree.PathOf("b") +
           " lies on no drive (TREMVALE_DRIVE_<letter> maps a drive to a directory)\n"},
      {{{"TREMVALE_DRIVE_D", tree.Path()}},
       tree.PathOf(deep),
       "The current directory " + tree.PathOf(deep) +
           " is too deep for drive D: (more than 64 characters from its root)\n"},
      {{{"TREMVALE_DRIVE_D", tree.Path()}}, tree.PathOf(fits), ""},
      {{{"TREMVALE_DRIVE_D", tree.Path()}}, "", "The current directory cannot be read\n"},
      {{{"TREMVALE_DRIVE_D", tree.Path()}},
       tree.PathOf("b/dd/dd"),
       "The current directory " + tree.PathOf("b/dd/dd") + " has no DOS name of its own: D:\\B\\DD\\DD is " +
           tree.PathOf("B/dd/dd") + "\n"},
      {{{"TREMVALE_DRIVE_Q", tree.PathOf("missing")}},
       tree.Path(),
       "TREMVALE_DRIVE_Q names no existing directory: " + tree.PathOf("missing") + "\n" +
           "The current directory " + tree.Path() +
           " lies on no drive (TREMVALE_DRIVE_<letter> maps a drive to a directory)\n"},
  };
  for (const Case& c : cases) {
    HostDriveTable table(c.environment, c.workingDirectory);
    // Compares the full text, so a problem reported beyond those expected fails the case as well.
    EXPECT_EQ(table.Problem(), c.problem) << c.workingDirectory;
  }
}

}  // namespace
}  // namespace tremvale
