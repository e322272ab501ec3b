#include "copy/target_case.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/virtual_dos_system.h"

namespace tremvale {
namespace {

// The part below the output root "X:\" mirrors the source below "C:\".
TEST(TargetCaseTest, RespellsOnlyTheMirroredPart) {
  struct Case {
    const char* what;
    TargetCase letterCase;
    bool hostBehind;
    const char* target;
    const char* expected;
  } const cases[] = {
      {"as formed", TARGET_CASE_AS_FORMED, true, "OUT\\TC\\INCLUDE\\LVUP.H", "OUT\\TC\\INCLUDE\\LVUP.H"},
      {"the host's spelling", TARGET_CASE_HOST, true, "OUT\\TC\\INCLUDE\\LVUP.H", "OUT\\tc\\Include\\LVup.h"},
      {"capitals", TARGET_CASE_UPPER, true, "out\\tc\\include\\lvup.h", "out\\TC\\INCLUDE\\LVUP.H"},
      {"small letters", TARGET_CASE_LOWER, true, "OUT\\TC\\INCLUDE\\LVUP.H", "OUT\\tc\\include\\lvup.h"},
      {"no host behind the system", TARGET_CASE_HOST, false, "OUT\\TC\\INCLUDE\\LVUP.H", "OUT\\TC\\INCLUDE\\LVUP.H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualDosSystem system;
    system.AddFile("C:\\tc\\Include\\LVup.h", "");
    if (c.hostBehind)
      system.ShowHostPaths("/drives");
    std::string target = c.target;
    SpellMirroredPart(target, 4, "C:\\TC\\INCLUDE\\LVUP.H", c.letterCase, system);
    EXPECT_EQ(target, c.expected);
  }
}

// A missing name keeps the spelling it was given; the names on its way
// that exist take theirs.
TEST(TargetCaseTest, AMissingNameKeepsItsSpellingAndItsDirectoriesTakeTheHosts) {
  VirtualDosSystem dos;
  dos.AddDirectory("C:\\Src");
  dos.ShowHostPaths("/d");
  std::string target = "X:\\SRC\\NEW.C";
  SpellMirroredPart(target, 3, "C:\\SRC\\NEW.C", TARGET_CASE_HOST, dos);
  EXPECT_EQ(target, "X:\\Src\\NEW.C");
}

}  // namespace
}  // namespace tremvale
