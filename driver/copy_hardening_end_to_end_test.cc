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

}  // namespace
}  // namespace tremvale
