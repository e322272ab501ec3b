/*
 * Checks how DriveTable turns an environment and a working directory into drive roots, a current
 * drive and a problem text. The tests first build real directories, then construct the table,
 * because the constructor does all the file system lookups and the accessors only return what it
 * stored. The environment is passed as a map rather than set in the process, so a test states its
 * variables in full. Expected roots are compared as strings with paths of the test tree, while
 * DriveTable resolves symbolic links, so the tree's own path must contain none.
 */
#include "platform/posix/drive_table.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

// Drive numbers count from 0 for A:, so G: appears below as a plain 6.
constexpr int kDriveC = 2, kDriveD = 3, kDriveE = 4, kDriveF = 5;

class DriveTableTest : public testing::Test {
 protected:
  HostTestDirectory tree;
};

TEST_F(DriveTableTest, WithoutVariablesDriveCIsTheHostRoot) {
  tree.MakeDirectory("Src/sub");
  DriveTable table({}, tree.PathOf("Src/sub"));
  EXPECT_EQ(table.Problem(), "");
  // An unmapped drive must have no root at all, so each letter is checked, not just C:.
  for (int drive = 0; drive < kDriveCount; ++drive)
    EXPECT_EQ(table.Root(drive).has_value(), drive == kDriveC) << char('A' + drive);
  EXPECT_EQ(*table.Root(kDriveC), "/");
  EXPECT_EQ(table.Directories().currentDrive, kDriveC);
  // With C: rooted at "/", the DOS directory spells out the whole host path of the tree:
  // "/x/Src/sub" becomes "\X\SRC\SUB". That path must therefore fit the limit of 64 characters, or
  // the table reports a problem and sets no current drive.
  std::string expected;
  for (char c : tree.PathOf("Src/sub"))
    expected += c == '/' ? '\\' : (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  EXPECT_EQ(*table.Directories().directory[kDriveC], expected);
}

TEST_F(DriveTableTest, VariablesMapDrivesAndTheWorkingDirectoryChoosesTheCurrentOne) {
  tree.MakeDirectory("Src/Sub");
  tree.MakeDirectory("out");
  DriveTable table({{"TREMVALE_DRIVE_D", tree.Path()}, {"TREMVALE_DRIVE_F", tree.PathOf("out")}},
                   tree.PathOf("Src/Sub"));
  EXPECT_EQ(table.Problem(), "");
  // The default C: exists only when neither a variable nor a configuration gives a folder; one
  // variable is enough to drop it.
  EXPECT_FALSE(table.Root(kDriveC));
  EXPECT_EQ(*table.Root(kDriveD), tree.Path());
  EXPECT_EQ(*table.Root(kDriveF), tree.PathOf("out"));
  EXPECT_EQ(table.Directories().currentDrive, kDriveD);
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\SRC\\SUB");
  // Only the current drive takes its directory from the working directory; every other mapped
  // drive stays at its root.
  EXPECT_EQ(*table.Directories().directory[kDriveF], "\\");
  EXPECT_FALSE(table.Directories().directory[kDriveC]);
}

TEST_F(DriveTableTest, TheDeepestRootHoldingTheWorkingDirectoryWins) {
  tree.MakeDirectory("src/a");
  // Both roots hold src/a. E: is deeper, so only "a" remains below it, which gives "\A".
  DriveTable table({{"TREMVALE_DRIVE_D", tree.Path()}, {"TREMVALE_DRIVE_E", tree.PathOf("src")}},
                   tree.PathOf("src/a"));
  EXPECT_EQ(table.Directories().currentDrive, kDriveE);
  EXPECT_EQ(*table.Directories().directory[kDriveE], "\\A");
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\");
}

TEST_F(DriveTableTest, OnATieTheFirstLetterWins) {
  // F: is written first on purpose: the environment is a sorted map and roots are stored by drive
  // number, so the order given here has no effect.
  DriveTable table({{"TREMVALE_DRIVE_F", tree.Path()}, {"TREMVALE_DRIVE_D", tree.Path()}}, tree.Path());
  EXPECT_EQ(table.Directories().currentDrive, kDriveD);
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\");
}

TEST_F(DriveTableTest, RootsAreTakenWithoutLinksAndRelativeToTheWorkingDirectory) {
  tree.MakeDirectory("real/src");
  // An assertion that ends the test, since without the link D: would have no root and
  // dereferencing it below would be undefined.
  ASSERT_EQ(symlink(tree.PathOf("real").c_str(), tree.PathOf("link").c_str()), 0);
  // The constructor resolves the working directory before it maps drives, so "src/." is joined to
  // real, not link, and becomes real/src. The working directory then equals the root of D: and
  // lies above that of E:, which leaves D: current at "\".
  DriveTable table({{"TREMVALE_DRIVE_D", tree.PathOf("link")}, {"TREMVALE_DRIVE_E", "src/."}},
                   tree.PathOf("link"));
  EXPECT_EQ(table.Problem(), "");
  EXPECT_EQ(*table.Root(kDriveD), tree.PathOf("real"));
  EXPECT_EQ(*table.Root(kDriveE), tree.PathOf("real/src"));
  EXPECT_EQ(table.Directories().currentDrive, kDriveD);
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\");
}

TEST_F(DriveTableTest, ProblemsNameTheVariableOrTheDirectory) {
  tree.MakeDirectory("a");
  tree.MakeDirectory("b");
  // A path that exists but is not a directory must be refused just like a missing one.
  tree.WriteFile("file", "");
  std::string fits = "c", deep = "b";
  for (int level = 0; level < 21; ++level) {
    // Counts with the leading "\": 1 + 1 + 20 * 3 + 2 = 64 for fits, the longest directory
    // accepted, and 1 + 1 + 21 * 3 = 65 for deep.
    fits += level < 20 ? "/dd" : "/d";  // "\C\DD...\D", 64 characters
    deep += "/dd";                       // "\B\DD...\DD", 65 characters
  }
  tree.MakeDirectory(deep);
  tree.MakeDirectory(fits);
  // "B" sorts before "b" in byte order, so the DOS name leads here. The two can only exist side by
  // side on a case-sensitive file system; b/dd/dd itself comes from making deep.
  tree.MakeDirectory("B/dd/dd");  // what D:\B\DD\DD names, rather than b/dd/dd
  // An empty working directory stands for one that could not be read. Most cases also map D: to
  // the tree, so that a bad variable is the only problem; the last leaves D: out and gets two
  // lines, the drive's first, because a variable that fails still suppresses the default C:.
  struct Case {
    DriveTable::Environment environment;
    std::string workingDirectory;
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
    DriveTable table(c.environment, c.workingDirectory);
    // The whole text is compared, so an extra problem line fails the case too.
    EXPECT_EQ(table.Problem(), c.problem) << c.workingDirectory;
  }
}

TEST_F(DriveTableTest, AnEmulatorsConfigurationMountsTheDrivesThatNoVariableSets) {
  tree.MakeDirectory("dos/c/src");
  tree.MakeDirectory("dos/d");
  tree.MakeDirectory("home/games");
  tree.MakeDirectory("var/e");
  // The mount of e names a missing directory, yet no problem is expected: the variable for E:
  // replaces that line before its folder is looked up.
  tree.WriteFile("dosbox.conf", "[sdl]\nfullscreen=false\n[autoexec]\n# Lines in this section will be run at startup.\n"
                                "mount c dos/c\nmount d \"" + tree.PathOf("dos/d") + "\" -t dir\nmount f ~/games\n"
                                "mount e /nowhere\nmount g .\n");
  DriveTable fromTree({{"TREMVALE_DOSBOX_CONF", tree.PathOf("dosbox.conf")}, {"HOME", tree.PathOf("home")},
                       {"TREMVALE_DRIVE_E", tree.PathOf("var/e")}},
                      tree.Path());
  EXPECT_EQ(fromTree.Problem(), "");
  EXPECT_EQ(*fromTree.Root(kDriveC), tree.PathOf("dos/c"));  // relative: from the working directory
  EXPECT_EQ(*fromTree.Root(kDriveD), tree.PathOf("dos/d"));
  EXPECT_EQ(*fromTree.Root(kDriveE), tree.PathOf("var/e"));  // the variable wins
  EXPECT_EQ(*fromTree.Root(kDriveF), tree.PathOf("home/games"));
  EXPECT_EQ(*fromTree.Root(6), tree.Path());
  EXPECT_FALSE(fromTree.Root(0));
  // "mount g ." roots G: at the working directory itself. The other roots lie below or beside it,
  // so G: alone holds it.
  EXPECT_EQ(fromTree.Directories().currentDrive, 6);
}

TEST_F(DriveTableTest, AConfigurationThatGivesNoUsableDriveIsAProblemNamingTheLine) {
  tree.MakeDirectory("c");
  tree.WriteFile("none.conf", "[autoexec]\n# You can put your MOUNT lines here.\n");
  tree.WriteFile("cd.conf", "[autoexec]\nmount c " + tree.PathOf("c") + "\nimgmount d cd.iso -t iso\n");
  tree.WriteFile("gone.conf", "[autoexec]\nmount c " + tree.PathOf("gone") + "\n");
  struct Case {
    std::string configuration;
    std::string problem;
  } cases[] = {
      {tree.PathOf("none.conf"), tree.PathOf("none.conf") + " mounts no drive in its [autoexec] section\n"},
      {tree.PathOf("cd.conf"), tree.PathOf("cd.conf") + " line 3: a disk image cannot be a drive: imgmount d cd.iso -t iso\n"},
      {tree.PathOf("gone.conf"), tree.PathOf("gone.conf") + " line 2 names no existing directory: " + tree.PathOf("gone") + "\n"},
      {tree.PathOf("missing.conf"), "TREMVALE_DOSBOX_CONF names no readable configuration file of at most 1048576 bytes: " +
                                        tree.PathOf("missing.conf") + "\n"},
  };
  for (const Case& c : cases) {
    DriveTable table({{"TREMVALE_DOSBOX_CONF", c.configuration}}, tree.PathOf("c"));
    // Only the start is compared, because further lines may follow: in gone.conf no drive gets a
    // root, so the working directory also lies on no drive.
    EXPECT_EQ(table.Problem().substr(0, c.problem.size()), c.problem) << c.configuration;
    EXPECT_FALSE(table.Root(kDriveD)) << c.configuration;
  }
  // A variable for D: overrides the imgmount line, so the disk image that was a problem above is
  // no longer reported.
  DriveTable cd({{"TREMVALE_DOSBOX_CONF", tree.PathOf("cd.conf")}, {"TREMVALE_DRIVE_D", tree.PathOf("c")}},
                tree.PathOf("c"));
  EXPECT_EQ(cd.Problem(), "");
}

}  // namespace
}  // namespace tremvale
