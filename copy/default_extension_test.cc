/*
 * Runs ApplyDefaultExtension over a table of paths, always with '.PRJ' as the default, and
 * compares the whole merged path.
 */
#include "copy/default_extension.h"

#include <gtest/gtest.h>

namespace tremvale {
namespace {

struct ExtensionCase {
  const char* path;
  const char* expected;
};

class ApplyDefaultExtensionTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ApplyDefaultExtensionTest, AddsTheExtensionOnlyWhenThereIsNone) {
  EXPECT_EQ(ApplyDefaultExtension(GetParam().path, ".PRJ"), GetParam().expected);
}

// A path ending in a backslash has an empty name, so the extension alone follows the folder. The
// last row expects leading blanks to be dropped, and 'DEMO.' keeps its lone dot because that
// already counts as an extension.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyDefaultExtensionTest,
                         testing::Values(ExtensionCase{"DEMO", "DEMO.PRJ"},
                                         ExtensionCase{"DEMO.X", "DEMO.X"},
                                         ExtensionCase{"*.PRJ", "*.PRJ"},
                                         ExtensionCase{"DEMO.", "DEMO."},
                                         ExtensionCase{"C:\\PROJ\\", "C:\\PROJ\\.PRJ"},
                                         ExtensionCase{"LONGPROJECT", "LONGPROJ.PRJ"},
                                         ExtensionCase{"C:\\PROJ\\DEMO", "C:\\PROJ\\DEMO.PRJ"},
                                         ExtensionCase{"  DEMO", "DEMO.PRJ"}));

}  // namespace
}  // namespace tremvale
