/*
 * Checks the DOS path functions on text alone, so no test touches a file or a drive of the host.
 * Splitting, merging, judging names and adding a default extension run over tables of cases, one
 * test body serving each row of its table, while making paths full uses a fixture that holds a
 * small drive map in memory and is built anew for each test. Some tests hold two functions to one
 * answer, SplitFullPath to SplitPath and FormFullPath to FullPath, so a rule changed in one has to
 * hold in the other as well.
 */
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tremvale {
namespace {

// Rows fill the fields by position, so their order must stay path, drive, directory, name,
// extension, cut. The path is a std::string rather than a literal pointer so that a row can hold a
// zero byte.
struct SplitCase {
  std::string path;
  std::string drive, directory, name, extension;
  // Defaults to false, so only the rows in which SplitPath loses text have to set it.
  bool cut = false;
};

class SplitPathTest : public testing::TestWithParam<SplitCase> {};

// The parts are views into the path of the case, so the split is given the parameter itself, which
// outlives the checks, and not a temporary copy.
TEST_P(SplitPathTest, GivesTheFourParts) {
  const SplitCase& c = GetParam();
  PathParts parts = SplitPath(c.path);
  EXPECT_EQ(parts.drive, c.drive);
  EXPECT_EQ(parts.directory, c.directory);
  EXPECT_EQ(parts.name, c.name);
  EXPECT_EQ(parts.extension, c.extension);
  EXPECT_EQ(parts.cut, c.cut);
}

// Long enough to overflow the directory field but not the path buffer: "C:\", 70 letters and
// "\N.E" make 77 characters, under the 80 that are read. The directory of 72 is then cut to 65, a
// backslash and 64 letters, so the cut comes from the field limit alone.
const std::string k70 = std::string(70, 'D');

// The last dot is looked for only after the directory is taken off, so "V1.0" keeps its dot and
// MAIN has no extension. Leading blanks do not count towards the 80 characters: two blanks, 78
// backslashes and "AB" are read whole, and only the directory is cut, from 78 to 65. With 76
// backslashes before "\NAME" there are 81 characters, so the E is lost and "NAM" remains. The
// final row fills directory, name and extension exactly, 79 characters in all, and must not report
// a cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPathTest,
    testing::Values(
        SplitCase{"C:\\SRC\\MAIN.C", "C:", "\\SRC\\", "MAIN", ".C"},
        SplitCase{"", "", "", "", ""},
        SplitCase{"MAIN", "", "", "MAIN", ""},
        SplitCase{"C:", "C:", "", "", ""},
        SplitCase{"d:main.c", "d:", "", "main", ".c"},
        SplitCase{"\\", "", "\\", "", ""},
        SplitCase{"\\OUT\\SRC", "", "\\OUT\\", "SRC", ""},
        SplitCase{"C:\\PROJ\\", "C:", "\\PROJ\\", "", ""},
        SplitCase{"SRC/SUB\\A.B", "", "SRC/SUB\\", "A", ".B"},
        SplitCase{"C:\\A/B/C.H", "C:", "\\A/B/", "C", ".H"},
        SplitCase{"   C:\\X.Y", "C:", "\\", "X", ".Y"},
        SplitCase{"  ", "", "", "", ""},
        SplitCase{"MAIN.", "", "", "MAIN", "."},
        SplitCase{".PRJ", "", "", "", ".PRJ"},
        SplitCase{"A.B.C", "", "", "A.B", ".C"},
        SplitCase{"C:\\V1.0\\MAIN", "C:", "\\V1.0\\", "MAIN", ""},
        SplitCase{"LONGPROJECT", "", "", "LONGPROJ", "", true},
        SplitCase{"A.LONGEXT", "", "", "A", ".LON", true},
        SplitCase{"*.PRJ", "", "", "*", ".PRJ"},
        SplitCase{"C:\\" + k70 + "\\N.E", "C:", "\\" + std::string(64, 'D'), "N", ".E", true},
        // Only 80 characters are read: the name behind them is lost.
        SplitCase{std::string(80, 'X') + "\\NAME", "", "", "XXXXXXXX", "", true},
        SplitCase{std::string(76, '\\') + "\\NAME", "", std::string(65, '\\'), "NAM", "", true},
        SplitCase{"  " + std::string(78, '\\') + "AB", "", std::string(65, '\\'), "AB", "", true},
        SplitCase{std::string("AB\0CD", 5), "", "", "AB", ""},
        // The longest parts that fit are not cut.
        SplitCase{"C:" + std::string(65, '\\') + "ABCDEFGH.XYZ", "C:", std::string(65, '\\'), "ABCDEFGH",
                  ".XYZ"}));

// A full path split by its known name start gives what SplitPath gives,
// cut parts included.
TEST(SplitFullPathTest, GivesWhatSplitPathGives) {
  // These keep to what SplitFullPath requires: at most 79 characters, with no leading blanks or
  // zero bytes, which it does not look for. The row with 63 letters is the boundary: its directory
  // is exactly 65 characters and the whole path 79, so nothing is cut.
  const std::string paths[] = {
      "C:\\SRC\\MAIN.C",
      "C:\\MAIN",
      "C:\\",
      "c:\\SRC\\SUB\\UTIL.H",
      "C:\\V1.0\\A.B.C",
      "C:\\SRC\\MAIN.",
      "C:\\SRC\\.PRJ",
      "C:\\SRC\\LONGPROJECT.C",
      "C:\\SRC\\A.LONGEXT",
      "C:\\" + k70 + "\\N.E",
      "C:\\" + std::string(62, 'D') + "\\ABCDEFGH.XYZ",
      "C:\\" + std::string(63, 'D') + "\\ABCDEFGH.XYZ",
  };
  for (const std::string& path : paths) {
    PathParts expected = SplitPath(path);
    // The name starts one past the last backslash. For "C:\" that is 3, the length of the path,
    // which substr accepts and answers with empty text.
    PathParts parts = SplitFullPath(path, path.rfind('\\') + 1);
    EXPECT_EQ(parts.drive, expected.drive) << path;
    EXPECT_EQ(parts.directory, expected.directory) << path;
    EXPECT_EQ(parts.name, expected.name) << path;
    EXPECT_EQ(parts.extension, expected.extension) << path;
    EXPECT_EQ(parts.cut, expected.cut) << path;
  }
}

class SplitPathAsWrittenTest : public testing::TestWithParam<SplitCase> {};

// The `cut` field of the case is not read here, because this split must leave it false even for
// parts that SplitPath would shorten.
TEST_P(SplitPathAsWrittenTest, GivesTheFourPartsUncut) {
  const SplitCase& c = GetParam();
  PathParts parts = SplitPathAsWritten(c.path);
  EXPECT_EQ(parts.drive, c.drive);
  EXPECT_EQ(parts.directory, c.directory);
  EXPECT_EQ(parts.name, c.name);
  EXPECT_EQ(parts.extension, c.extension);
  EXPECT_FALSE(parts.cut);
}

// In the row with a zero byte the backslash stands behind the zero. The text ends before it, so
// "AB" is a name and not part of a directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPathAsWrittenTest,
    testing::Values(
        SplitCase{"C:\\SRC\\MAIN.C", "C:", "\\SRC\\", "MAIN", ".C"},
        SplitCase{"   d:main.c", "d:", "", "main", ".c"},
        SplitCase{"LONGPROJECT.LONGEXT", "", "", "LONGPROJECT", ".LONGEXT"},
        SplitCase{"C:\\" + k70 + "\\N.E", "C:", "\\" + k70 + "\\", "N", ".E"},
        // Past the 80 characters that a split reads.
        SplitCase{std::string(80, 'X') + "\\NAME.C", "", std::string(80, 'X') + "\\", "NAME", ".C"},
        SplitCase{std::string("AB\0\\CD", 5), "", "", "AB", ""},
        SplitCase{"", "", "", "", ""}));

struct ComponentCase {
  std::string path;
  std::string parent, name;
};

class PathComponentTest : public testing::TestWithParam<ComponentCase> {};

TEST_P(PathComponentTest, ParentPathAndFileNameAreTheTextAroundTheLastSeparator) {
  const ComponentCase& c = GetParam();
  EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
  EXPECT_EQ(FileName(c.path), c.name) << c.path;
}

// The separator itself belongs to neither half, so "D:\MAIN.C" and "D:MAIN.C" both give the parent
// "D:", although one names the root and the other the drive's current directory. The result is cut
// from the text as written: a mixed "OUT\SRC/MAIN.C" splits at the slash and keeps its backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathComponentTest,
    testing::Values(ComponentCase{"D:\\OUT\\SRC\\MAIN.C", "D:\\OUT\\SRC", "MAIN.C"},
                    ComponentCase{"D:\\MAIN.C", "D:", "MAIN.C"},
                    ComponentCase{"D:MAIN.C", "D:", "MAIN.C"},
                    ComponentCase{"D:", "D:", ""},
                    ComponentCase{"D:\\", "D:", ""},
                    ComponentCase{"D:\\OUT\\", "D:\\OUT", ""},
                    ComponentCase{"\\MAIN.C", "", "MAIN.C"},
                    ComponentCase{"MAIN.C", "", "MAIN.C"},
                    ComponentCase{"OUT\\SRC/MAIN.C", "OUT\\SRC", "MAIN.C"},
                    ComponentCase{"C:\\A/B", "C:\\A", "B"},
                    ComponentCase{"", "", ""}));

struct MergeCase {
  std::string drive, directory, name, extension;
  std::string path;
};

class MergePathTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergePathTest, JoinsTheParts) {
  const MergeCase& c = GetParam();
  EXPECT_EQ(MergePath(c.drive, c.directory, c.name, c.extension), c.path);
}

// Joining adds only what is missing: "\SRC" gains a backslash and "C" a dot, while "SRC/" and ".C"
// gain nothing. An extension that is a lone dot already begins with one, so "MAIN" becomes "MAIN."
// and not "MAIN..". An empty name is no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergePathTest,
    testing::Values(
        MergeCase{"C:", "\\SRC\\", "MAIN", ".C", "C:\\SRC\\MAIN.C"},
        MergeCase{"C:", "\\SRC\\", "MAIN", "", "C:\\SRC\\MAIN"},
        MergeCase{"C:", "\\SRC", "MAIN", "C", "C:\\SRC\\MAIN.C"},
        MergeCase{"", "SRC/", "MAIN", ".C", "SRC/MAIN.C"},
        MergeCase{"", "", "MAIN", ".", "MAIN."},
        MergeCase{"", "", "DEMO", ".PRJ", "DEMO.PRJ"},
        MergeCase{"C:", "\\PROJ\\", "", ".PRJ", "C:\\PROJ\\.PRJ"},
        MergeCase{"D:", "\\OUT\\SRC\\", "", "", "D:\\OUT\\SRC\\"},
        MergeCase{"D:", "\\", "", "", "D:\\"},
        MergeCase{"D:", "", "", "", "D:"},
        MergeCase{"d", "", "X", "", "d:X"},  // only the drive's letter is taken
        MergeCase{"", "", "", "", ""}));

// Shared by the tests for single names and for whole paths; `text` is one component in the first
// and a path in the second.
struct DosNameCase {
  std::string text;
  DosNameFault fault;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DosNameCase. It makes a failing case show its text instead of the bytes of the struct.
void PrintTo(const DosNameCase& c, std::ostream* out) { *out << '\'' << c.text << '\''; }

class JudgeDosNameTest : public testing::TestWithParam<DosNameCase> {};

TEST_P(JudgeDosNameTest, HoldsEightDotThreeNamesOnly) {
  EXPECT_EQ(JudgeDosName(GetParam().text), GetParam().fault);
}

// Bytes above 0x7F are held, which depends on the index into the table being an unsigned char.
// Characters are judged before lengths: "PARSER+TABLE.C" is refused at the plus sign before its
// 12-character name is measured, while "PARSER_TABLE.C" gets as far as the measuring and is too
// long. The explicit length of 3 keeps the zero byte in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeDosNameTest,
    testing::Values(DosNameCase{"MAIN.C", DOS_NAME_HELD}, DosNameCase{"ABCDEFGH.XYZ", DOS_NAME_HELD},
                    DosNameCase{"inc", DOS_NAME_HELD}, DosNameCase{"A-B~1.$$$", DOS_NAME_HELD},
                    DosNameCase{"\x82T\xC9.\x99", DOS_NAME_HELD},
                    DosNameCase{"LONGDIRNAME", DOS_NAME_TOO_LONG}, DosNameCase{"MAIN.CPPX", DOS_NAME_TOO_LONG},
                    DosNameCase{"PARSER_TABLE.C", DOS_NAME_TOO_LONG}, DosNameCase{"A.B.C", DOS_NAME_INVALID},
                    DosNameCase{"A+B.C", DOS_NAME_INVALID}, DosNameCase{"A,B", DOS_NAME_INVALID},
                    DosNameCase{"A;B", DOS_NAME_INVALID}, DosNameCase{"A=B", DOS_NAME_INVALID},
                    DosNameCase{"A[B]", DOS_NAME_INVALID}, DosNameCase{"D:", DOS_NAME_INVALID},
                    DosNameCase{"?", DOS_NAME_INVALID}, DosNameCase{"*.C", DOS_NAME_INVALID},
                    DosNameCase{"MY FILE.C", DOS_NAME_INVALID}, DosNameCase{"A<B>|\"", DOS_NAME_INVALID},
                    DosNameCase{"A\x1B", DOS_NAME_INVALID}, DosNameCase{"A\x7F", DOS_NAME_INVALID},
                    DosNameCase{std::string("A\0B", 3), DOS_NAME_INVALID}, DosNameCase{"A/B", DOS_NAME_INVALID},
                    DosNameCase{"A\\B", DOS_NAME_INVALID}, DosNameCase{"A:B.C", DOS_NAME_INVALID},
                    DosNameCase{"MAIN.", DOS_NAME_INVALID},
                    DosNameCase{".PRJ", DOS_NAME_INVALID}, DosNameCase{"", DOS_NAME_INVALID},
                    DosNameCase{".", DOS_NAME_INVALID}, DosNameCase{"..", DOS_NAME_INVALID},
                    // A forbidden character makes a long name invalid, not long.
                    DosNameCase{"PARSER+TABLE.C", DOS_NAME_INVALID}));

class JudgeDosPathTest : public testing::TestWithParam<DosNameCase> {};

TEST_P(JudgeDosPathTest, GivesTheWorstFaultOfItsComponentsBehindTheDrive) {
  EXPECT_EQ(JudgeDosPath(GetParam().text), GetParam().fault);
}

// The worst fault is the largest enum value, so "LONGDIRNAME" (1) followed by "A+B.C" (2) gives 2.
// Only a letter and colon at the very start are taken as a drive; "1:" and a later "E:" are judged
// as components and fail on the colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeDosPathTest,
    testing::Values(DosNameCase{"D:\\", DOS_NAME_HELD}, DosNameCase{"\\", DOS_NAME_HELD},
                    DosNameCase{"D:\\OUT\\SRC\\", DOS_NAME_HELD}, DosNameCase{"d:out/src", DOS_NAME_HELD},
                    DosNameCase{"D:\\OUT\\..\\.\\X\\", DOS_NAME_HELD},
                    DosNameCase{"C:\\\\OUT", DOS_NAME_HELD},
                    DosNameCase{"D:\\LONGDIRNAME\\A.C", DOS_NAME_TOO_LONG},
                    DosNameCase{"D:\\LONGDIRNAME\\A+B.C", DOS_NAME_INVALID},
                    DosNameCase{"D:\\A.B.C\\", DOS_NAME_INVALID},
                    DosNameCase{"\\\\?\\D:\\", DOS_NAME_INVALID}, DosNameCase{"D:\\OUT\\E:\\", DOS_NAME_INVALID},
                    DosNameCase{"1:\\OUT", DOS_NAME_INVALID}, DosNameCase{"D:\\OUT\\*\\", DOS_NAME_INVALID}));

// The result indexes the 26 entries of WorkingDirectories::directory, so it runs from 0 to 25
// whatever the letter's case. A letter without its colon names no drive.
TEST(DriveOfPathTest, NamesTheLetterBeforeAColon) {
  EXPECT_EQ(DriveOfPath("A:\\X"), 0);
  EXPECT_EQ(DriveOfPath("c:"), 2);
  EXPECT_EQ(DriveOfPath("Z:FOO"), 25);
  EXPECT_EQ(DriveOfPath("\\SRC"), -1);
  EXPECT_EQ(DriveOfPath("1:X"), -1);
  EXPECT_EQ(DriveOfPath("C"), -1);
  EXPECT_EQ(DriveOfPath(""), -1);
}

class FullPathTest : public testing::Test {
 protected:
  FullPathTest() {
    directories.currentDrive = 2;
    // C: stands two folders deep, which lets ".." be followed up to the root and past it, and its
    // mixed case shows that letter case is kept. D: stands at its root, and every other drive
    // stays unmapped.
    directories.directory[2] = "\\Src\\SUB";
    directories.directory[3] = "\\";
  }
  WorkingDirectories directories;
};

TEST_F(FullPathTest, MakesPathsFullFromTheRightDrive) {
  // For "..\OTHER\.\A.C" the text starts as "C:\Src\SUB", ".." takes it back to "C:\Src", "." adds
  // nothing, and the two names are appended. "..\.." leaves just "C:", which gets its root
  // backslash back at the end. Only exactly "." and ".." are steps; "..Y" and "..." are kept as
  // names.
  struct Case {
    std::string path, full;
  } cases[] = {
      {"MAIN.C", "C:\\Src\\SUB\\MAIN.C"},
      {"main.c", "C:\\Src\\SUB\\main.c"},
      {"\\INC\\STDIO.H", "C:\\INC\\STDIO.H"},
      {"c:\\inc\\stdio.h", "c:\\inc\\stdio.h"},  // the drive letter as written
      {"D:X", "D:\\X"},
      {"d:x\\y", "d:\\x\\y"},
      {"d:", "d:\\"},
      {"C:X", "C:\\Src\\SUB\\X"},
      {"", "C:\\Src\\SUB"},
      {".", "C:\\Src\\SUB"},
      {"D:", "D:\\"},
      {"D:.", "D:\\"},
      {"..", "C:\\Src"},
      {"..\\..", "C:\\"},
      {"..\\OTHER\\.\\A.C", "C:\\Src\\OTHER\\A.C"},
      {"C:\\A\\..\\B", "C:\\B"},
      {"/INC/STDIO.H", "C:\\INC\\STDIO.H"},
      {"\\OUT\\", "C:\\OUT"},
      {"D:\\OUT\\SRC\\", "D:\\OUT\\SRC"},
      {"\\", "C:\\"},
      {"D:\\", "D:\\"},
      {"\\\\A\\\\B", "C:\\A\\B"},
      // Relative paths that are not plain components are taken apart.
      {"A\\.\\B", "C:\\Src\\SUB\\A\\B"},
      {"A\\\\B", "C:\\Src\\SUB\\A\\B"},
      {"A/B", "C:\\Src\\SUB\\A\\B"},
      {"A\\", "C:\\Src\\SUB\\A"},
      {"A\\..", "C:\\Src\\SUB"},
      {".X\\..Y\\...", "C:\\Src\\SUB\\.X\\..Y\\..."},
      {"D:SRC\\MAIN.C", "D:\\SRC\\MAIN.C"},
  };
  // Longer than any result below, so characters left over from an earlier path would show in the
  // comparison.
  std::string kept = "Z:\\AN\\EARLIER\\PATH\\LONGER\\THAN\\THE\\NEXT";
  for (const Case& c : cases) {
    EXPECT_EQ(FullPath(c.path, directories), c.full) << c.path;
    // Formed in a buffer that a run keeps from path to path.
    EXPECT_TRUE(FormFullPath(kept, c.path, directories)) << c.path;
    EXPECT_EQ(kept, c.full) << c.path;
  }
}

// A current directory that is not in the form a full path takes has its
// components joined anew under a plain relative path as under any other.
TEST_F(FullPathTest, ACurrentDirectoryIsTakenApartWhereItIsNotPlain) {
  // Each spelling breaks the plain form in one way: a doubled, trailing or forward slash, no
  // leading backslash, or two of them. Joined as it stands, "\A\\B" would carry its doubled
  // backslash into the result.
  for (const char* current : {"\\A\\\\B", "\\A\\B\\", "\\A/B", "A\\B", "\\\\A\\B"}) {
    directories.directory[3] = current;
    EXPECT_EQ(FullPath("D:X\\Y.C", directories), "D:\\A\\B\\X\\Y.C") << current;
  }
}

TEST_F(FullPathTest, GivesAFullPathBackAsItStands) {
  struct Case {
    std::string path;
    std::optional<std::string> full;
  } cases[] = {
      {"C:\\SRC\\MAIN.C", "C:\\SRC\\MAIN.C"},
      {"D:\\", "D:\\"},
      {"D:\\A", "D:\\A"},
      {"E:\\A", std::nullopt},  // not mapped
      {"C:\\SRC\\.", "C:\\SRC"},
      {"C:\\SRC\\..\\A", "C:\\A"},
      {"C:\\SRC\\\\A", "C:\\SRC\\A"},
      {"C:\\SRC/A", "C:\\SRC\\A"},
      {"C:\\SRC\\", "C:\\SRC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FullPath(c.path, directories), c.full) << c.path;
    // An empty optional never equals a string, so the unmapped "E:\A" is expected not to be full.
    // For the others, a path counts as full exactly when FullPath returns it unchanged.
    EXPECT_EQ(IsFullPath(c.path, directories), c.full == c.path) << c.path;
  }
  EXPECT_FALSE(IsFullPath("c:\\SRC\\MAIN.C", directories));  // a small letter is taken apart
  EXPECT_FALSE(IsFullPath("C:SRC", directories));
  EXPECT_FALSE(IsFullPath("C:\\SRC\\..", directories));
  EXPECT_FALSE(IsFullPath("C:\\SRC\\..\\A", directories));
  EXPECT_FALSE(IsFullPath("C:", directories));
  // A default WorkingDirectories maps no drive, so even a well-formed path is not full.
  EXPECT_FALSE(IsFullPath("C:\\SRC\\MAIN.C", WorkingDirectories{}));
  // The path has 13 characters and needs 14 bytes with its zero. A path that is already full
  // returns early, so this limit is checked apart from the one for paths that are built.
  EXPECT_EQ(FullPath("C:\\SRC\\MAIN.C", directories, 14), "C:\\SRC\\MAIN.C");
  EXPECT_EQ(FullPath("C:\\SRC\\MAIN.C", directories, 13), std::nullopt);
}

TEST_F(FullPathTest, FailsWhenItCannotBeMade) {
  // From "C:\Src\SUB" two steps up reach the root and the third fails. "D:.." fails at once, since
  // D: already stands at its root.
  const std::string cases[] = {
      "..\\..\\..",  // above the root
      "C:\\..",
      "D:..",
      "E:X",  // not mapped
      "e:\\",
      "1:X",
  };
  for (const std::string& path : cases)
    EXPECT_EQ(FullPath(path, directories), std::nullopt) << path;
}

TEST_F(FullPathTest, FailsForAnUnmappedCurrentDrive) {
  // Index 4 is E:, which has no directory. Only paths without a drive of their own depend on it,
  // so "C:X" still succeeds.
  directories.currentDrive = 4;
  EXPECT_EQ(FullPath("X", directories), std::nullopt);
  EXPECT_EQ(FullPath("C:X", directories), "C:\\Src\\SUB\\X");
}

TEST_F(FullPathTest, ResultMustFitTheBufferWithItsZero) {
  // Three characters of root and 76 letters make 79, or 80 with the zero. Only the total is
  // limited here: a single name of 76 characters is accepted, since FullPath does not judge names.
  std::string longest = "D:\\" + std::string(76, 'X');  // 79 characters
  EXPECT_EQ(FullPath(longest, directories), longest);
  EXPECT_EQ(FullPath(longest + "Y", directories), std::nullopt);
  // The limit applies to the result, not to the path as written.
  EXPECT_EQ(FullPath(longest + "\\..\\A", directories), "D:\\A");
  // The result has 17 characters and so needs a size of 18. This path takes the shortcut that
  // joins a plain relative path to a plain current directory, which has a size check of its own.
  EXPECT_EQ(FullPath("MAIN.C", directories, 18), "C:\\Src\\SUB\\MAIN.C");
  EXPECT_EQ(FullPath("MAIN.C", directories, 17), std::nullopt);
}

TEST(HasWildcardsTest, FindsStarOrQuestionMark) {
  EXPECT_TRUE(HasWildcards("*.PRJ"));
  EXPECT_TRUE(HasWildcards("A?C"));
  EXPECT_FALSE(HasWildcards("MAIN.C"));
  EXPECT_FALSE(HasWildcards(""));
}

struct ExtensionCase {
  const char* path;
  const char* expected;
};

class ApplyDefaultExtensionTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ApplyDefaultExtensionTest, AddsTheExtensionOnlyWhenThereIsNone) {
  EXPECT_EQ(ApplyDefaultExtension(GetParam().path, ".PRJ"), GetParam().expected);
}

// "DEMO." stays as it is because its lone dot counts as an extension. The path is split and merged
// even when nothing is added, so leading blanks go and "LONGPROJECT" is cut to eight characters. A
// path that ends in a backslash has an empty name and becomes "C:\PROJ\.PRJ".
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
