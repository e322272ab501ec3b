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
  EXPECT_EQ(paths.RelocateList("C:\\TC\\INCLUDE;;C:\\BC\\INCLUDE;c:\\tc;"), "D:\\TC\\INCLUDE;;C:\\BC\\INCLUDE;D:\\TC;");
  EXPECT_EQ(paths.RelocateList("C:\\BC\\LIB;STRICT"), std::nullopt);
  EXPECT_EQ(paths.RelocateList(""), std::nullopt);
}

}  // namespace
}  // namespace tremvale
