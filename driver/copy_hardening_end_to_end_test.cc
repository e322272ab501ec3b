// Runs the built program on temporary trees that try to make it copy the
// wrong file, show a name raw, or keep a stale copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/copy_end_to_end_fixture.h"

namespace tremvale {
namespace {

using Files = std::vector<std::string>;

class CopyHardening : public CopyEndToEndFixture {};

// ---- Names that no DOS file has --------------------------------------------

TEST_F(CopyHardening, ANameWithControlCharactersIsRefusedAndShownEscapedEvenWhereTheHostHasIt) {
  const std::string hostile = "\x1B]0;owned\x07\x1B[2J.C";
  Source("proj/" + hostile, "a host file of that name");
  Source("proj/MAIN.C", "main");
  Project("proj/P.PRJ", {{{hostile, {}}, {"MAIN.C", {}}}});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kEndToEndBanner + "\n\nInvalid path, file not copied: \\x1B]0;owned\\x07\\x1B[2J.C\n" +
                               CopyingBlockOf("C:\\PROJ\\MAIN.C", "D:\\PROJ\\MAIN.C") + "\n\n1 File(s) copied.\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.Listing("d/PROJ"), "MAIN.C");
}

// Two host names that DOS would cut to one (PARSER_T.C) never share a
// copy, and a long name never lands on its sibling LONGNAME.C, even with
// the output at the sources' own root.
TEST_F(CopyHardening, NamesLongerThanDosHoldsAreRefusedAndNeverCutIntoAnotherName) {
  Source("proj/PARSER_TABLE.C", "table");
  Source("proj/PARSER_TOOLS.C", "tools");
  Source("proj/LONGNAME.C", "precious sibling", DaysAgo(800));
  Source("proj/LONGNAME1.C", "long name");
  Source("proj/MAIN.CPPX", "long extension");
  Project("proj/P.PRJ", {{{"PARSER_TABLE.C", {}}, {"PARSER_TOOLS.C", {}}, {"MAIN.CPPX", {}}}});
  ProgramResult result = Run({"-oD:\\"});
  EXPECT_EQ(result.output, kEndToEndBanner + "\n\nName too long, file not copied: C:\\PROJ\\PARSER_TABLE.C\n" +
                               "\n\nName too long, file not copied: C:\\PROJ\\PARSER_TOOLS.C\n" +
                               "\n\nName too long, file not copied: C:\\PROJ\\MAIN.CPPX\n" + kEndToEndUpToDate);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.Listing("d"), "");

  Project("proj/P.PRJ", {{{"LONGNAME1.C", {}}}});
  ProgramResult onRoot = Run({"-oC:\\"});
  EXPECT_EQ(onRoot.output, kEndToEndBanner + "\n\nName too long, file not copied: C:\\PROJ\\LONGNAME1.C\n" +
                               kEndToEndUpToDate);
  EXPECT_EQ(onRoot.status, 1);
  EXPECT_EQ(tree.ReadFile("c/proj/LONGNAME.C"), "precious sibling");
}

}  // namespace
}  // namespace tremvale
