/*
 * Checks the drive table built from given inputs instead of the process's own. The first tests
 * pass an empty environment and a made-up set of real drives, so they need no such drives on the
 * host. The WindowsFolderDrivesTest cases set variables that point into a temporary tree, whose
 * folders must exist because the table resolves them on disk. Problems are compared as whole text,
 * so an unexpected extra line fails a test too.
 */
#include "platform/windows_drive_table.h"

#include <gtest/gtest.h>

#include "platform/ascii.h"
#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

constexpr int kDriveC = 2, kDriveD = 3, kDriveE = 4, kDriveF = 5;

// Sets one bit per drive: C, D and F give 4 + 8 + 32 = 44.
uint32_t Drives(std::initializer_list<int> drives) {
  uint32_t mask = 0;
  for (int drive : drives)
    mask |= 1u << drive;
  return mask;
}

TEST(WindowsDriveTableTest, WithoutVariablesTheRealDrivesAreTheDrivesEachWithItsCurrentDirectory) {
  WindowsDriveTable::RealDrives real;
  real.mask = Drives({kDriveC, kDriveD, kDriveF});
  real.currentDirectory[kDriveC] = "C:\\Tools\\bin";
  real.currentDirectory[kDriveD] = "D:\\Work\\Src";
  real.currentDirectory[kDriveF] = "F:\\" + std::string(70, 'x');  // no DOS form: the root
  // The empty environment is what selects the real drives.
  WindowsDriveTable table({}, "C:\\Tools\\bin", real);
  EXPECT_EQ(table.Problem(), "");
  for (int drive = 0; drive < kDriveCount; ++drive)
    EXPECT_EQ(table.Root(drive).has_value(), drive == kDriveC || drive == kDriveD || drive == kDriveF)
        << char('A' + drive);
  EXPECT_EQ(*table.Root(kDriveD), "D:\\");
  EXPECT_EQ(table.Directories().currentDrive, kDriveC);
  EXPECT_EQ(*table.Directories().directory[kDriveC], "\\TOOLS\\BIN");
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\WORK\\SRC");
  EXPECT_EQ(*table.Directories().directory[kDriveF], "\\");
  // An unmapped drive has no directory at all, which differs from "\" for a drive at its root.
  EXPECT_FALSE(table.Directories().directory[kDriveE]);
}

TEST(WindowsDriveTableTest, AWorkingDirectoryOffTheRealDrivesIsReported) {
  WindowsDriveTable::RealDrives real;
  real.mask = Drives({kDriveC});
  // A share has no drive letter, so no root can hold it.
  EXPECT_EQ(WindowsDriveTable({}, "\\\\server\\share\\src", real).Problem(),
            "The current directory \\\\server\\share\\src lies on no drive (TREMVALE_DRIVE_<letter> maps a "
            "drive to a directory)\n");
  // Has a drive letter, but D: is missing from the mask.
  EXPECT_EQ(WindowsDriveTable({}, "D:\\src", real).Problem(),
            "The current directory D:\\src lies on no drive (TREMVALE_DRIVE_<letter> maps a drive to a "
            "directory)\n");
  // Drive C: does hold this directory, but 70 letters are too many. For the working directory that
  // is a problem, whereas drive F: in the test above quietly fell back to its root.
  EXPECT_EQ(WindowsDriveTable({}, "C:\\" + std::string(70, 'y'), real).Problem(),
            "The current directory C:\\" + std::string(70, 'y') +
                " is too deep for drive C: (more than 64 characters from its root)\n");
  // With no directory to look for, the search is left out and this is the only line.
  EXPECT_EQ(WindowsDriveTable({}, "", real).Problem(), "The current directory cannot be read\n");
  // A folder's control characters are shown as escapes, never raw.
  EXPECT_EQ(WindowsDriveTable({}, "D:\\x\x1B[2J", real).Problem(),
            "The current directory D:\\x\\x1B[2J lies on no drive (TREMVALE_DRIVE_<letter> maps a drive to a "
            "directory)\n");
}

// Offers every real drive, so that a test can show that folders displace them, and a temporary
// tree to map.
class WindowsFolderDrivesTest : public testing::Test {
 protected:
  WindowsDriveTable::RealDrives AllRealDrives() const {
    WindowsDriveTable::RealDrives real;
    // The low 26 bits, one for each letter from A: to Z:.
    real.mask = 0x03FFFFFF;
    return real;
  }
  HostTestDirectory tree;
};

TEST_F(WindowsFolderDrivesTest, VariablesMapDrivesInPlaceOfTheRealOnesAndTheDeepestRootIsCurrent) {
  tree.MakeDirectory("Src/Sub");
  tree.MakeDirectory("out");
  // The working directory lies below both D: (the tree) and E: (its Src folder). E: has the deeper
  // root, so it becomes current, with "\SUB" as the directory.
  WindowsDriveTable table({{"TREMVALE_DRIVE_D", tree.Path()},
                           {"TREMVALE_DRIVE_E", tree.PathOf("Src")},
                           {"TREMVALE_DRIVE_F", tree.PathOf("out")}},
                          tree.PathOf("Src/Sub"), AllRealDrives());
  EXPECT_EQ(table.Problem(), "");
  EXPECT_FALSE(table.Root(kDriveC)) << "a real drive is no drive once any variable is set";
  // Roots are stored with links resolved, so this holds only if the tree gives its path in that
  // form too.
  EXPECT_EQ(*table.Root(kDriveD), tree.Path());
  EXPECT_EQ(*table.Root(kDriveF), tree.PathOf("out"));
  EXPECT_EQ(table.Directories().currentDrive, kDriveE);
  EXPECT_EQ(*table.Directories().directory[kDriveE], "\\SUB");
  // D: holds the working directory as well, but only the current drive takes its directory from
  // it.
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\");
}

TEST_F(WindowsFolderDrivesTest, TheWorkingDirectoryIsFoundOnItsDriveWhateverItsLetterCase) {
  tree.MakeDirectory("src");
  // The whole path is upper-cased, the part above the tree included; the host still finds the
  // folder, and "\SRC" would be upper case in any event.
  WindowsDriveTable table({{"TREMVALE_DRIVE_D", tree.Path()}}, AsciiUpper(tree.PathOf("src")), {});
  EXPECT_EQ(table.Problem(), "");
  EXPECT_EQ(table.Directories().currentDrive, kDriveD);
  EXPECT_EQ(*table.Directories().directory[kDriveD], "\\SRC");
}

TEST_F(WindowsFolderDrivesTest, RelativeFoldersAreTakenFromTheWorkingDirectoryAndMissingOnesReported) {
  tree.MakeDirectory("c/proj");
  tree.MakeDirectory("d");
  // From "c\proj", ".." is "c" and "..\..\d" climbs to the tree and down into "d". E: names a
  // folder that does not exist, and F: is set but empty.
  WindowsDriveTable table({{"TREMVALE_DRIVE_C", ".."}, {"TREMVALE_DRIVE_D", "..\\..\\d"},
                           {"TREMVALE_DRIVE_E", tree.PathOf("none")}, {"TREMVALE_DRIVE_F", ""}},
                          tree.PathOf("c/proj"), {});
  EXPECT_EQ(*table.Root(kDriveC), tree.PathOf("c"));
  EXPECT_EQ(*table.Root(kDriveD), tree.PathOf("d"));
  EXPECT_FALSE(table.Root(kDriveE));
  // The lines come in the order of the drive letters, and the empty folder leaves nothing after
  // the colon. No line concerns the working directory, because C: holds it.
  EXPECT_EQ(table.Problem(), "TREMVALE_DRIVE_E names no existing directory: " + tree.PathOf("none") +
                                 "\nTREMVALE_DRIVE_F names no existing directory: \n");
  EXPECT_EQ(*table.Directories().directory[kDriveC], "\\PROJ");
}

TEST_F(WindowsFolderDrivesTest, AWorkingDirectoryOutsideEveryFolderIsReported) {
  tree.MakeDirectory("c");
  tree.MakeDirectory("elsewhere");
  // The two folders are siblings, so the one mapped drive cannot hold the working directory.
  WindowsDriveTable table({{"TREMVALE_DRIVE_C", tree.PathOf("c")}}, tree.PathOf("elsewhere"), {});
  EXPECT_EQ(table.Problem(), "The current directory " + tree.PathOf("elsewhere") +
                                 " lies on no drive (TREMVALE_DRIVE_<letter> maps a drive to a directory)\n");
}

TEST_F(WindowsFolderDrivesTest, AnEmulatorsConfigurationMountsTheFoldersThatNoVariableSets) {
  tree.MakeDirectory("dos/c/src");
  tree.MakeDirectory("var/d");
  tree.WriteFile("dosbox.conf", "[autoexec]\r\nmount c dos\\c\r\nmount d \\nowhere\r\nimgmount e x.img\r\n");
  // F: maps the tree itself so that the working directory lies on a drive; otherwise a second
  // problem would follow the one about the image.
  WindowsDriveTable fromTree({{"TREMVALE_DOSBOX_CONF", tree.PathOf("dosbox.conf")}, {"TREMVALE_DRIVE_D", tree.PathOf("var/d")},
                              {"TREMVALE_DRIVE_F", tree.Path()}},
                             tree.Path(), AllRealDrives());
  // The relative "dos\c" is completed from the working directory, here the tree.
  EXPECT_EQ(*fromTree.Root(kDriveC), tree.PathOf("dos/c"));
  EXPECT_EQ(*fromTree.Root(kDriveD), tree.PathOf("var/d"));
  EXPECT_EQ(fromTree.Problem(), tree.PathOf("dosbox.conf") + " line 4: a disk image cannot be a drive: imgmount e x.img\n");
}

}  // namespace
}  // namespace tremvale
