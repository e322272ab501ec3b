#include "copy/mirror_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tremvale {
namespace {

std::optional<std::string> Mirror(std::string_view output, std::string_view source) {
  std::string target;
  if (!FormMirrorPath(target, OutputRoot(output), SplitPath(source)))
    return std::nullopt;
  return target;
}

struct MirrorCase {
  const char* output;
  const char* source;
  std::optional<std::string> expected;
};

class MirrorPathTest : public testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorPathTest, PutsTheSourceUnderTheOutputPath) {
  const MirrorCase& c = GetParam();
  EXPECT_EQ(Mirror(c.output, c.source), c.expected) << c.output << " + " << c.source;
  // Formed in a buffer that still holds an earlier, longer path.
  std::string target = "D:\\LEFT\\OVER\\FROM\\AN\\EARLIER\\FILE.TXT";
  bool formed = FormMirrorPath(target, OutputRoot(c.output), SplitPath(c.source));
  EXPECT_EQ(formed, c.expected.has_value()) << c.output << " + " << c.source;
  if (formed && c.expected) {
    EXPECT_EQ(target, *c.expected) << c.output << " + " << c.source;
    // The copy takes a mirrored target that is full as it stands without
    // splitting it again: a split must leave it whole.
    EXPECT_FALSE(SplitPath(target).cut) << target;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorPathTest,
    testing::Values(MirrorCase{"D:\\OUT\\", "C:\\SRC\\SUB\\MAIN.C", "D:\\OUT\\SRC\\SUB\\MAIN.C"},
                    MirrorCase{"D:\\OUT\\", "C:\\MAIN.C", "D:\\OUT\\MAIN.C"},
                    MirrorCase{"D:\\", "E:\\INC\\STDIO.H", "D:\\INC\\STDIO.H"},
                    MirrorCase{"D:\\", "C:\\INC\\STDIO.H", "D:\\INC\\STDIO.H"},
                    MirrorCase{"OUT\\", "C:\\SRC\\MAIN.C", "OUT\\SRC\\MAIN.C"},
                    MirrorCase{"D:\\OUT\\OLD.TXT", "C:\\SRC\\MAIN.C", "D:\\OUT\\SRC\\MAIN.C"},
                    MirrorCase{"D:\\OUT\\", "C:\\SRC\\MAKEFILE", "D:\\OUT\\SRC\\MAKEFILE"},
                    // A name or extension that a split would cut names another file.
                    MirrorCase{"D:\\OUT\\", "C:\\SRC\\PARSER_TABLE.C", std::nullopt},
                    MirrorCase{"D:\\OUT\\", "C:\\SRC\\MAIN.CPPX", std::nullopt},
                    MirrorCase{"D:\\OUT\\", "C:\\SRC\\ABCDEFGH.ABC", "D:\\OUT\\SRC\\ABCDEFGH.ABC"}));

// Under an output path that says it mirrors full paths, every target of
// a full source is full as it stands, so that the copy need not check
// it; under any other, the targets are checked.
TEST(MirrorPathFullnessTest, AFullOutputPathMirrorsFullSourcesIntoFullTargets) {
  WorkingDirectories directories;
  directories.directory[2] = "\\";
  directories.directory[3] = "\\WORK";
  struct Case {
    const char* output;
    bool mirrorsFull;
  } cases[] = {
      {"D:\\", true},         {"D:\\OUT\\", true},      {"D:\\OUT\\SUB\\", true}, {"D:\\OUT\\OLD.TXT", true},
      {"D:OUT\\", false},     {"D:", false},             {"OUT\\", false},          {"\\OUT\\", false},
      {"D:/OUT/", false},      {"D:\\OUT/", false},       {"D:\\..\\", false},      {"D:\\OUT\\.\\", false},
      {"D:\\OUT\\\\", false}, {"Q:\\OUT\\", false},      {"d:\\OUT\\", false},
  };
  for (const Case& c : cases) {
    OutputRoot output(c.output);
    EXPECT_EQ(output.MirrorsFullPaths(directories), c.mirrorsFull) << c.output;
    for (const char* source : {"C:\\MAIN.C", "C:\\SRC\\MAIN.C", "c:\\SRC\\SUB\\MAKEFILE"}) {
      std::string target;
      if (output.MirrorsFullPaths(directories) && FormMirrorPath(target, output, SplitPath(source))) {
        EXPECT_TRUE(IsFullPath(target, directories)) << c.output << " + " << source;
      }
    }
  }
}

// 64 characters of directory after the drive: "\" and seven levels of
// eight characters with their backslashes.
const std::string kLongDirectory = "\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\";

TEST(MirrorPathLimitTest, AJoinedDirectoryOfUpTo65CharactersIsKept) {
  ASSERT_EQ(kLongDirectory.size(), 64u);
  // "D:" + 64 + "X\" makes a directory of 66 characters: too long.
  EXPECT_EQ(Mirror("D:" + kLongDirectory, "C:\\X\\A.C"), std::nullopt);
  EXPECT_EQ(Mirror("D:" + kLongDirectory, "C:\\A.C"), "D:" + kLongDirectory + "A.C");
  EXPECT_EQ(Mirror("D:" + kLongDirectory.substr(0, 62) + "\\", "C:\\X\\A.C"),
            "D:" + kLongDirectory.substr(0, 62) + "\\X\\A.C");
}

TEST(MirrorPathLimitTest, ASourceDirectoryLongerThanASplitKeepsIsNotCut) {
  std::string source = "C:" + kLongDirectory + "HHHHHHHH\\A.C";
  ASSERT_LE(source.size(), 79u);
  EXPECT_EQ(Mirror("D:\\", source), std::nullopt);
}

TEST(MirrorPathLimitTest, ATargetOfExactly79CharactersIsKept) {
  std::string output = "D:" + kLongDirectory.substr(0, 62) + "\\";
  std::string target = Mirror(output, "C:\\X\\ABCDEFGH.ABC").value_or("");
  EXPECT_EQ(target, output + "X\\ABCDEFGH.ABC");
  EXPECT_EQ(target.size(), 79u);
  // At the limits of directory and path a split still leaves it whole.
  EXPECT_FALSE(SplitPath(target).cut);
  EXPECT_FALSE(SplitPath(Mirror("D:" + kLongDirectory, "C:\\A.C").value_or("")).cut);
}

}  // namespace
}  // namespace tremvale
