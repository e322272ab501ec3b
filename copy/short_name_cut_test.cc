/*
 * Checks the cut against a table of paths, from long names to an empty path, a bare drive and a
 * lone separator.
 */
#include "copy/short_name_cut.h"

#include <gtest/gtest.h>

namespace tremvale {
namespace {

// "noextension" and "name.text" each pass one limit alone: 11 characters of name become 8, and 4
// of extension become 3.
TEST(ShortNameCutTest, CutsEachComponentAsDosOpensIt) {
  struct Case {
    const char* path;
    const char* opened;
  } cases[] = {
      {"strstream.h", "strstrea.h"},
      {"STDIO.H", "STDIO.H"},
      {"averylongname.hpp", "averylon.hpp"},
      {"name.text", "name.tex"},
      {"longfolder\\sub.directory\\a.cpp", "longfold\\sub.dir\\a.cpp"},
      {"C:\\BORLANDC\\INCLUDE\\strstream.h", "C:\\BORLANDC\\INCLUDE\\strstrea.h"},
      {"..\\..\\include\\iostream.h", "..\\..\\include\\iostream.h"},
      {".\\x.h", ".\\x.h"},
      {"sys/stat.h", "sys/stat.h"},
      {"a.b.c", "a.b.c"},
      {"noextension", "noextens"},
      {"", ""},
      {"C:", "C:"},
      {"\\", "\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CutToShortNames(c.path), c.opened) << c.path;
}

}  // namespace
}  // namespace tremvale
