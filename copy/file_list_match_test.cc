#include "copy/file_list_match.h"

#include <gtest/gtest.h>

namespace tremvale {
namespace {

constexpr int kDriveC = 2;

struct ListCase {
  const char* list;
  const char* path;
  int16_t expected;
};

class MatchesFileListTest : public testing::TestWithParam<ListCase> {};

TEST_P(MatchesFileListTest, MatchesAsTheRulesSay) {
  const ListCase& c = GetParam();
  EXPECT_EQ(FileList(c.list).Matches(c.path, kDriveC), c.expected == 1)
      << "'" << c.path << "' in '" << c.list << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Items, MatchesFileListTest,
    testing::Values(
        // An item without a directory matches no full path.
        ListCase{"*.OBJ", "C:\\SRC\\MAIN.OBJ", 0},
        ListCase{"\\SRC\\*.OBJ", "C:\\SRC\\MAIN.OBJ", 1},
        ListCase{"c:\\src\\*.obj", "C:\\SRC\\MAIN.OBJ", 1},
        ListCase{"\\SRC\\*.OBJ", "C:\\SRC\\SUB\\MAIN.OBJ", 0},
        ListCase{"\\SRC\\*.OBJ", "D:\\SRC\\MAIN.OBJ", 0},
        ListCase{"D:\\SRC\\*.OBJ", "D:\\SRC\\MAIN.OBJ", 1},
        // A missing extension matches any extension, and none.
        ListCase{"C:\\SRC\\MAIN", "C:\\SRC\\MAIN.C", 1},
        ListCase{"C:\\SRC\\MAIN", "C:\\SRC\\MAIN.H", 1},
        ListCase{"C:\\SRC\\MAIN", "C:\\SRC\\MAIN", 1},
        ListCase{"C:\\SRC\\MAIN", "C:\\SRC\\MAINX.C", 0},
        // A lone dot matches only a path without an extension.
        ListCase{"C:\\SRC\\MAIN.", "C:\\SRC\\MAIN", 1},
        ListCase{"C:\\SRC\\MAIN.", "C:\\SRC\\MAIN.C", 0},
        // A directory alone: every file directly in it.
        ListCase{"C:\\SRC\\", "C:\\SRC\\MAIN.C", 1},
        ListCase{"C:\\SRC\\", "C:\\SRC\\README", 1},
        ListCase{"C:\\SRC\\", "C:\\SRC\\SUB\\MAIN.C", 0},
        ListCase{"C:\\SRC\\*.B*", "C:\\SRC\\A.B", 1},
        ListCase{"C:\\SRC\\*.B*", "C:\\SRC\\A.BAK", 1},
        ListCase{"C:\\SRC\\*.B*", "C:\\SRC\\A.C", 0},
        ListCase{"C:\\SRC\\M?IN.*", "C:\\SRC\\main.c", 1},
        // Wildcards in a directory are ordinary characters.
        ListCase{"C:\\*\\MAIN.C", "C:\\SRC\\MAIN.C", 0},
        ListCase{"C:\\*\\MAIN.C", "C:\\*\\MAIN.C", 1},
        // Blanks before an item are skipped; others belong to it.
        ListCase{"C:\\INC\\*.H;  C:\\SRC\\*.C", "C:\\SRC\\MAIN.C", 1},
        ListCase{"C:\\SRC\\*.C ", "C:\\SRC\\MAIN.C", 0},
        // Host names longer than 8.3 are compared whole, never by their cut parts.
        ListCase{"C:\\SRC\\PARSER_TABLE.C", "C:\\SRC\\PARSER_TOOLS.C", 0},
        ListCase{"C:\\SRC\\PARSER_TABLE.C", "C:\\SRC\\PARSER_TABLE.C", 1},
        ListCase{"C:\\SRC\\PARSER.CPP", "C:\\SRC\\PARSER.CPPX", 0},
        ListCase{"C:\\SRC\\PARSER_*.C", "C:\\SRC\\PARSER_TABLE.C", 1},
        ListCase{"C:\\SRC\\*.CPP", "C:\\SRC\\MAIN.CPPBAK", 0}));

INSTANTIATE_TEST_SUITE_P(
    Lists, MatchesFileListTest,
    testing::Values(ListCase{"C:\\SRC\\*.BAK;;C:\\INC\\*.TMP;", "C:\\SRC\\OLD.BAK", 1},
                    ListCase{"C:\\SRC\\*.BAK;;C:\\INC\\*.TMP;", "C:\\INC\\X.TMP", 1},
                    ListCase{"C:\\SRC\\*.BAK;;C:\\INC\\*.TMP;", "C:\\SRC\\X.TMP", 0},
                    ListCase{"", "C:\\SRC\\MAIN.C", 0}, ListCase{";;", "C:\\SRC\\MAIN.C", 0},
                    ListCase{";", "C:\\MAIN.C", 0}));

TEST(MatchesFileListDriveTest, AnItemWithoutADriveStandsForTheCurrentDrive) {
  FileList list("\\SRC\\*.C");
  EXPECT_TRUE(list.Matches("D:\\SRC\\MAIN.C", 3));
  EXPECT_FALSE(list.Matches("C:\\SRC\\MAIN.C", 3));
}

}  // namespace
}  // namespace tremvale
