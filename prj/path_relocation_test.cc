/*
 * Checks PathRelocation against tables of two prefixes, a recorded path and the expected result,
 * where nullopt means that nothing moved. The first table gives no project folder, so prefixes
 * match only as written. The last one adds a folder, so that paths without a drive are also
 * matched by their full form; they come back relative or from the root as they were, unless the
 * new place is on another drive.
 */
#include "prj/path_relocation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tremvale {
namespace {

TEST(PathRelocation, MovesWholeLeadingComponentsIgnoringCase) {
  struct Case {
    std::string from, to, path;
    std::optional<std::string> moved;
  } cases[] = {
      {"C:\\OLD", "D:\\NEW", "C:\\OLD\\A.C", "D:\\NEW\\A.C"},
      {"C:\\OLD", "D:\\NEW", "c:\\old\\sub\\a.c", "D:\\NEW\\sub\\a.c"},
      {"C:\\OLD", "D:\\NEW", "C:\\OLD", "D:\\NEW"},
      {"C:\\OLD\\", "D:\\NEW", "C:\\OLD\\A.C", "D:\\NEW\\A.C"},
      {"C:\\OLD", "D:\\NEW\\", "C:\\OLD\\A.C", "D:\\NEW\\A.C"},
      {"C:\\OLD", "D:\\NEW", "C:\\OLDER\\A.C", std::nullopt},
      {"C:\\OLD", "D:\\NEW", "A.C", std::nullopt},
      {"C:\\OLD", "D:\\NEW", "X:\\C:\\OLD\\A.C", std::nullopt},
      {"C:\\", "D:\\", "C:\\TC\\STDIO.H", "D:\\TC\\STDIO.H"},
      {"C:\\", "D:\\X", "C:\\TC\\STDIO.H", "D:\\X\\TC\\STDIO.H"},
      {"C:\\TC", "D:\\", "C:\\TC\\STDIO.H", "D:\\STDIO.H"},
      {"C:\\", "D:\\", "C:STDIO.H", std::nullopt},
      {"..\\..\\INCLUDE", "C:\\BC\\INCLUDE", "..\\..\\INCLUDE\\DOS.H", "C:\\BC\\INCLUDE\\DOS.H"},
      {"", "D:\\", "C:\\A.C", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathRelocation(c.from, c.to).Relocate(c.path), c.moved) << c.from << " " << c.to << " " << c.path;
}

TEST(PathRelocation, ListsMoveItemByItemKeepingSeparators) {
  PathRelocation paths("C:\\TC", "D:\\TC");
  // Two separators in a row and the one at the end stand for empty items, which are copied as they
  // are.
  EXPECT_EQ(paths.RelocateList("C:\\TC\\INCLUDE;;C:\\BC\\INCLUDE;c:\\tc;"), "D:\\TC\\INCLUDE;;C:\\BC\\INCLUDE;D:\\TC;");
  EXPECT_EQ(paths.RelocateList("C:\\BC\\LIB;STRICT"), std::nullopt);
  EXPECT_EQ(paths.RelocateList(""), std::nullopt);
}

// A project in C:\PROJ\GAME, with drives C: and D:.
WorkingDirectories ProjectFolder() {
  WorkingDirectories folder;
  // Drives count from 0 for A:, so 2 is C: and 3 is D:.
  folder.currentDrive = 2;
  folder.directory[2] = "\\PROJ\\GAME";
  folder.directory[3] = std::string(1, '\\');
  return folder;
}

TEST(PathRelocation, NamesRelativeToTheProjectMoveByTheirFullPathAndKeepTheirForm) {
  // For MAIN.C with C:\PROJ moved to C:\WORK, the full path C:\PROJ\GAME\MAIN.C becomes
  // C:\WORK\GAME\MAIN.C, which shares no folder with C:\PROJ\GAME; hence two steps up and then
  // WORK\GAME\MAIN.C.
  struct Case {
    std::string from, to, path;
    std::optional<std::string> moved;
  } cases[] = {
      {"C:\\BORLANDC", "C:\\BC", "..\\..\\BORLANDC\\INCLUDE\\DOS.H", "..\\..\\BC\\INCLUDE\\DOS.H"},
      {"C:\\BORLANDC", "C:\\BC", "..\\..\\borlandc\\include\\dos.h", "..\\..\\BC\\include\\dos.h"},
      {"C:\\BORLANDC", "C:\\BC", "\\BORLANDC\\INCLUDE\\DOS.H", "\\BC\\INCLUDE\\DOS.H"},
      {"C:\\BORLANDC", "D:\\BC", "..\\..\\BORLANDC\\INCLUDE\\DOS.H", "D:\\BC\\INCLUDE\\DOS.H"},
      {"C:\\BORLANDC", "D:\\BC", "\\BORLANDC\\INCLUDE\\DOS.H", "D:\\BC\\INCLUDE\\DOS.H"},
      {"C:\\BORLANDC", "C:\\PROJ\\GAME\\BC", "..\\..\\BORLANDC\\A.H", "BC\\A.H"},
      {"C:\\PROJ\\GAME\\INC", "C:\\PROJ\\INC", "INC\\A.H", "..\\INC\\A.H"},
      {"C:\\PROJ", "C:\\WORK", "MAIN.C", "..\\..\\WORK\\GAME\\MAIN.C"},
      {"C:\\PROJ\\GAME", "C:\\PROJ\\GAME", "MAIN.C", "MAIN.C"},
      {"C:\\BORLANDC", "C:\\BC", "MAIN.C", std::nullopt},
      {"C:\\BORLANDC", "C:\\BC", "..\\..\\..\\BORLANDC\\A.H", std::nullopt},  // above the root
      {"C:\\BORLANDC", "C:\\BC", "D:..\\BORLANDC\\A.H", std::nullopt},          // another drive's own
      // A prefix as written moves what is written so, and nothing else.
      {"..\\..\\INCLUDE", "C:\\BC\\INCLUDE", "..\\..\\INCLUDE\\DOS.H", "C:\\BC\\INCLUDE\\DOS.H"},
      {"..\\..\\INCLUDE", "C:\\BC\\INCLUDE", "..\\..\\..\\INCLUDE\\DOS.H", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathRelocation(c.from, c.to, ProjectFolder()).Relocate(c.path), c.moved)
        << c.from << " " << c.to << " " << c.path;
  // Without the folder, a name moves only as it is written.
  EXPECT_EQ(PathRelocation("C:\\BORLANDC", "C:\\BC").Relocate("..\\..\\BORLANDC\\A.H"), std::nullopt);
  // Formed from the folder alone; the prefixes play no part.
  EXPECT_EQ(PathRelocation("C:\\BORLANDC", "C:\\BC", ProjectFolder()).FullPathOf("..\\X\\A.H"), "C:\\PROJ\\X\\A.H");
}

}  // namespace
}  // namespace tremvale
