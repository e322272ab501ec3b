/*
 * Checks WriteByteFile on a real directory tree: replacing a file, writing an empty one and
 * failing.
 */
#include "testing/byte_file.h"

#include <gtest/gtest.h>

#include "testing/host_test_directory.h"

namespace tremvale {
namespace {

TEST(WriteByteFileTest, WritesTheWholeFileInPlaceOfALongerOneAndSaysWhenItCannot) {
  HostTestDirectory tree;
  tree.WriteFile("OUT.PRJ", "an earlier, longer file");
  EXPECT_TRUE(WriteByteFile(tree.PathOf("OUT.PRJ"), {'T', 0, 'x', 0xFF}));
  // The explicit length keeps the zero byte and what follows it; a plain C string would stop after
  // "T".
  EXPECT_EQ(tree.ReadFile("OUT.PRJ"), std::string("T\0x\xFF", 4));
  EXPECT_TRUE(WriteByteFile(tree.PathOf("EMPTY.PRJ"), {}));
  EXPECT_EQ(tree.ReadFile("EMPTY.PRJ"), "");
  testing::internal::CaptureStderr();
  // The directory MISSING was never made, so the file cannot be opened.
  EXPECT_FALSE(WriteByteFile(tree.PathOf("MISSING/OUT.PRJ"), {1, 2}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write "), std::string::npos);
}

}  // namespace
}  // namespace tremvale
