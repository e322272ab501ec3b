/*
 * Checks which strings count as DOS 8.3 names and which names a search pattern selects. The first
 * two tests loop over lists of accepted and refused names; the pattern test runs once for each row
 * of the table at the end. The rows treat name and pattern as an eight-character base and a
 * three-character extension, padded and compared place by place without regard to case.
 */
#include "platform/dos/short_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tremvale {
namespace {

TEST(IsShortNameTest, AcceptsEightDotThreeNames) {
  const std::string names[] = {"MAIN.C", "A", "ABCDEFGH.XYZ", "main.c", "V1_0", "A-B~1.$$$",
                               "\x82T\xC9.\x99", "1.2", "{X}.!#%"};
  for (const std::string& name : names)
    EXPECT_TRUE(IsShortName(name)) << name;
}

TEST(IsShortNameTest, RejectsEverythingElse) {
  // The explicit length of 3 keeps the zero byte and the B in the string; built from the literal
  // alone it would end at "A", which is a valid name.
  const std::string names[] = {
      "", ".", "..", ".PRJ", "MAIN.", "ABCDEFGHI", "ABCDEFGHI.C", "A.CPPX", "A.B.C", "MY FILE",
      "A*.C", "A?", "A+B", "A,B", "A/B", "A:B", "A;B", "A<B", "A=B", "A>B", "A[B]", "A\\B", "A|B",
      "A\"B", std::string("A\tB"), std::string("A\x7F"), std::string("A\0B", 3), "MAIN.C ",
  };
  for (const std::string& name : names)
    EXPECT_FALSE(IsShortName(name)) << name;
}

struct PatternCase {
  std::string pattern;
  std::string name;
  bool matches;
};

class MatchesSearchPatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(MatchesSearchPatternTest, ComparesFieldByField) {
  const PatternCase& c = GetParam();
  // A case lists its pattern first, but the function takes the name first; both are std::string,
  // so keep the order in mind when adding cases.
  EXPECT_EQ(MatchesSearchPattern(c.name, c.pattern), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchesSearchPatternTest,
    testing::Values(
        PatternCase{"*.PRJ", "DEMO.PRJ", true},
        PatternCase{"*.PRJ", "demo.prj", true},
        PatternCase{"*.prj", "DEMO.PRJ", true},
        PatternCase{"*.PRJ", "DEMO.PR", false},
        PatternCase{"*.PRJ", "DEMO", false},
        PatternCase{"*.PRJ", "DEMO.PRJX", true},  // only three extension characters count
        PatternCase{"A?C.*", "ABC.H", true},
        PatternCase{"A?C.*", "ABC", true},
        PatternCase{"A?C.*", "AC.H", false},
        PatternCase{"A?C.*", "ABCD.H", false},
        PatternCase{"*", "MAKEFILE", true},
        PatternCase{"*", "MAIN.C", false},  // "*" leaves the extension field blank
        PatternCase{"*.*", "MAIN.C", true},
        PatternCase{"*.*", "MAKEFILE", true},
        PatternCase{"FO?", "FO", true},  // "?" matches the padding
        PatternCase{"FO?", "FOX", true},
        PatternCase{"FO?", "FOXY", false},
        PatternCase{"FO?", "F", false},
        PatternCase{"????????.???", "ABCDEFGH.XYZ", true},
        PatternCase{"????????.???", "A", true},
        PatternCase{"A*B.C", "AXYZ.C", true},  // after "*" the field is wildcards
        PatternCase{"MAIN.C", "main.c", true},
        PatternCase{"MAIN.C", "MAIN.CPP", false},
        PatternCase{"MAIN", "MAIN.C", false},
        PatternCase{"MAIN.", "MAIN", true},
        PatternCase{"MAIN.?", "MAIN", true},
        PatternCase{"LONGPROJECT.PRJ", "LONGPROJ.PRJ", true},  // cut to the field
        PatternCase{"", "MAIN", false}));

}  // namespace
}  // namespace tremvale
