/*
 * Runs configuration texts through the mount reader and compares drives and refusals as plain
 * strings, then checks how environment variables take precedence over mounts and how control
 * characters appear in messages. Shown flattens a result into a list of strings, so each case of
 * the large table can state its whole expected outcome, including the line numbers in origins and
 * messages.
 */
#include "platform/dosbox_mounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tremvale {
namespace {

// Indices into the drive tables, which count from A as 0.
constexpr int kDriveC = 2, kDriveD = 3, kDriveE = 4;

// The drives a configuration mounts, as "C=folder@origin", and every
// refused line.
std::vector<std::string> Shown(const DosboxMounts& mounts) {
  std::vector<std::string> shown;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (mounts.drives[drive])
      shown.push_back(std::string(1, char('A' + drive)) + "=" + mounts.drives[drive]->folder + "@" +
                      mounts.drives[drive]->origin);
    if (!mounts.refused[drive].empty())
      shown.push_back(std::string(1, char('A' + drive)) + " refused: " + mounts.refused[drive]);
  }
  if (!mounts.refusedWithoutDrive.empty())
    shown.push_back("refused: " + mounts.refusedWithoutDrive);
  return shown;
}

TEST(DosboxMountsTest, TakesTheMountLinesOfTheAutoexecSection) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> shown;
  } cases[] = {
      {"the default layout, no mounts", "[sdl]\nfullscreen=false\n\n[autoexec]\n# Lines in this section will be "
                                        "run at startup.\n# You can put your MOUNT lines here.\n\n",
       {}},
      {"plain mounts", "[autoexec]\nmount c ~/dos/c\nMOUNT D: /srv/d\n",
       {"C=~/dos/c@d.conf line 2", "D=/srv/d@d.conf line 3"}},
      {"mounts of other sections", "[dos]\nmount c /x\n[autoexec]\nmount d /y\n[ipx]\nmount e /z\n",
       {"D=/y@d.conf line 4"}},
      {"a section head in any case and with blanks", "  [AutoExec]  \r\n  @mount c \"/with space/c\"\r\n",
       {"C=/with space/c@d.conf line 2"}},
      {"comments and other commands", "[autoexec]\n# mount c /x\n%mount c /y\nc:\ncd \\tc\nrem mount c /z\n", {}},
      {"options that keep the folder", "[autoexec]\nmount c . -t dir -label WORK -freesize 512\n"
                                       "mount a floppy -t floppy\n",
       {"A=floppy@d.conf line 3", "C=.@d.conf line 2"}},
      {"options before the letter and between letter and folder",
       "[autoexec]\nmount -t dir c /c\nmount -label X d -t floppy /d\nmount -t cdrom e /cd\nmount f -odd\n",
       {"C=/c@d.conf line 2", "D=/d@d.conf line 3",
        "E refused: d.conf line 4: a CD-ROM drive is not taken: mount -t cdrom e /cd\n", "F=-odd@d.conf line 5"}},
      {"a letter mounted twice keeps the first", "[autoexec]\nmount c /first\nmount c /second\n",
       {"C=/first@d.conf line 2"}},
      {"unmounted again", "[autoexec]\nmount c /first\nmount -u c\nmount d /d\n", {"D=/d@d.conf line 4"}},
      {"a CD-ROM", "[autoexec]\nmount d /media/cdrom -t cdrom -usecd 0\n",
       {"D refused: d.conf line 2: a CD-ROM drive is not taken: mount d /media/cdrom -t cdrom -usecd 0\n"}},
      {"an image", "[autoexec]\nimgmount e game.iso -t iso\n",
       {"E refused: d.conf line 2: a disk image cannot be a drive: imgmount e game.iso -t iso\n"}},
      {"an unknown option and type", "[autoexec]\nmount c /c -pr\nmount d /d -t overlay\n",
       {"C refused: d.conf line 2: the option -pr is not known: mount c /c -pr\n",
        "D refused: d.conf line 3: the drive type overlay is not known: mount d /d -t overlay\n"}},
      {"no letter or no folder", "[autoexec]\nmount\nmount 1 /x\nmount c\n",
       {"C refused: d.conf line 4: no folder: mount c\n",
        "refused: d.conf line 2: no drive letter: mount\nd.conf line 3: no drive letter: mount 1 /x\n"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shown(ReadDosboxMounts(c.text, "d.conf")), c.shown) << c.what;
}

TEST(DosboxMountsTest, VariablesWinOverTheConfigurationAndTheirLettersRefuseNothing) {
  // Each letter takes another way through the choice: C is set by both sources, D is refused here
  // but set by a variable, E comes from the configuration alone, and X is refused with no variable
  // to replace it.
  DosboxMounts mounts = ReadDosboxMounts("[autoexec]\nmount c /conf/c\nmount d /cd -t cdrom\nmount e /e\n"
                                         "imgmount x a.img\n",
                                         "d.conf");
  std::string problem;
  DriveFolders folders = ChooseDriveFolders(
      {{"TREMVALE_DRIVE_D", "/var/d"}, {"TREMVALE_DRIVE_C", "/var/c"}}, &mounts, problem);
  // An assertion that ends the test is needed here, since the lines below dereference these
  // folders.
  ASSERT_TRUE(folders[kDriveC] && folders[kDriveD] && folders[kDriveE]);
  EXPECT_EQ(folders[kDriveC]->folder, "/var/c");
  EXPECT_EQ(folders[kDriveC]->origin, "TREMVALE_DRIVE_C");
  EXPECT_EQ(folders[kDriveD]->folder, "/var/d");
  EXPECT_EQ(folders[kDriveE]->folder, "/e");
  EXPECT_EQ(problem, "d.conf line 5: a disk image cannot be a drive: imgmount x a.img\n");

  // A null pointer for the mounts stands for no configuration: only variables make drives, and no
  // message is added.
  std::string none;
  DriveFolders variables = ChooseDriveFolders({{"TREMVALE_DRIVE_C", "/var/c"}}, nullptr, none);
  EXPECT_TRUE(variables[kDriveC]);
  EXPECT_FALSE(variables[kDriveE]);
  EXPECT_EQ(none, "");
}

TEST(DosboxMountsTest, ControlCharactersInALineAreShownAsEscapes) {
  // Both inputs carry a control character, an escape in the line and a bell in the file name,
  // because a refusal message quotes both. The image line is refused under C, which is where the
  // checks look.
  DosboxMounts mounts = ReadDosboxMounts("[autoexec]\nimgmount c \x1b[2Jx\n", "d\x07.conf");
  EXPECT_EQ(mounts.refused[kDriveC].find('\x1b'), std::string::npos);
  EXPECT_EQ(mounts.refused[kDriveC].find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace tremvale
