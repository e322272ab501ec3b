#include "prj/source_spellings.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/virtual_dos_system.h"

namespace tremvale {
namespace {

NeededFile Named(std::string path, std::string by, int line) {
  NeededFile file;
  file.dosPath = std::move(path);
  file.found = true;
  NeedOrigin origin;
  origin.kind = NEED_NAMED_INCLUDE;
  origin.by = std::move(by);
  origin.line = line;
  file.origins.push_back(origin);
  return file;
}

// Each component that an include line names takes the line's spelling,
// the first line's where two differ; what DOS cut, what the line reaches
// through "..", and a file that is missing spell nothing.
TEST(SourceSpellingsTest, TheFirstIncludeLineThatNamesAComponentSpellsIt) {
  VirtualDosSystem dos;
  dos.AddFile("C:\\DEMO\\MAIN.C",
              "#include \"gfx\\draw.h\"\n"
              "#include <strstream.h>\n"
              "#include \"..\\demo\\Demo.h\"\n"
              "#include \"GFX/DRAW.H\"\n"
              "#include \"gone.h\"\n");
  NeededFileSet set;
  NeededFile main;
  main.dosPath = "C:\\DEMO\\MAIN.C";
  main.found = true;
  main.scanned = true;
  main.includes = {1, 2, 3, 4};
  set.files.push_back(main);
  set.files.push_back(Named("C:\\DEMO\\GFX\\DRAW.H", "C:\\DEMO\\MAIN.C", 1));
  set.files.back().origins.push_back(set.files.back().origins.front());
  set.files.back().origins.back().line = 4;
  set.files.push_back(Named("C:\\INC\\STRSTREA.H", "C:\\DEMO\\MAIN.C", 2));
  set.files.push_back(Named("C:\\DEMO\\DEMO.H", "c:\\demo\\main.c", 3));
  set.files.push_back(Named("C:\\DEMO\\GONE.H", "C:\\DEMO\\MAIN.C", 5));
  set.files.back().found = false;

  TargetSpellings expected = {{"C:\\DEMO\\GFX", "gfx"},
                              {"C:\\DEMO\\GFX\\DRAW.H", "draw.h"},
                              {"C:\\DEMO", "demo"},
                              {"C:\\DEMO\\DEMO.H", "Demo.h"}};
  EXPECT_EQ(SpellingsOfIncludes(dos, set), expected);
}

// The spellings reach the copy's path: a file-list source in a directory
// that an include spells otherwise lands in that spelling too.
TEST(SourceSpellingsTest, ACopysPathTakesTheSpellingOfEveryComponent) {
  VirtualDosSystem dos;
  dos.AddFile("C:\\DEMO\\GFX\\DRAW.C", "");
  dos.ShowHostPaths("/drive");
  TargetSpellings spellings = {{"C:\\DEMO\\GFX", "gfx"}, {"C:\\DEMO", "Demo"}};
  std::string target = "X:\\DEMO\\GFX\\DRAW.C";
  SpellMirroredPart(target, 3, "C:\\DEMO\\GFX\\DRAW.C", TARGET_CASE_HOST, dos, &spellings);
  EXPECT_EQ(target, "X:\\Demo\\gfx\\DRAW.C");
}

}  // namespace
}  // namespace tremvale
