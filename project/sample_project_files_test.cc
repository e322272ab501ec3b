// Reads project files that the IDE itself wrote and checks them against
// what their listing (LISTING.md beside them) records, read independently
// of this program. The files are not part of the repository: they are read
// from TREMVALE_SAMPLES_DIR, which the build points at shared/samples
// beside the checkout, and the tests are skipped when it is not there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/memory_stream.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/project_section.h"
#include "project/option_section.h"
#include "project/project_format.h"
#include "testing/memory_project_file.h"

namespace tremvale {
namespace {

namespace fs = std::filesystem;
using ByteVector = std::vector<uint8_t>;

// No dependencies can mean two things here: NUM.C has node number 0, which finds no node, while
// DATA.C has a node, number 2, that yields no paths.
struct ListedFile {
  const char* path;
  uint16_t dependencyNode;
  std::vector<std::string> dependencies;
};

// `valueLength` is the size of the stored value, not of its text: item 301 has an empty text in a
// value of 68 bytes.
struct ListedText {
  uint16_t id;
  std::string text;
  uint16_t valueLength;
};

// The chain stands in file order, since offsets are summed along it, and the texts stand in the
// order 301, 302, 303, 307, since the option test picks them by index.
struct ListedProject {
  const char* name;
  size_t size;
  std::vector<std::pair<uint16_t, uint16_t>> chain;  // tag, length
  int entries;                                       // whole entries in the tag 53 payload
  std::vector<ListedFile> files;                     // those before the end flag
  std::vector<ListedText> texts;
  uint8_t byte252;
  uint32_t long279, long246;
  int16_t flag206, flag3004, choice3005, choice3006, choice3007;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListedProject. A failing case then prints the project's name in place of its raw bytes.
void PrintTo(const ListedProject& project, std::ostream* os) { *os << project.name; }

// std::string and not a character array, so that the listing can join a directory and a file name
// with +.
const std::string kInc = "..\\..\\INCLUDE\\";
const std::string kTc = "C:\\TC\\INCLUDE\\";

std::vector<ListedText> BorlandTexts() {
  return {{301, "", 68},
          {302, "C:\\BORLANDC\\INCLUDE;C:\\BC\\INCLUDE", 128},
          {303, "C:\\BORLANDC\\LIB;C:\\BC\\LIB", 128},
          {307, "", 127}};
}

// The numbers of a row have to agree with each other. For GTCHR.PRJ the header's 32 bytes, three
// heads of 4, payloads of 2130 + 6 + 2261 and the terminator's 4 make the size, 4445.
std::vector<ListedProject> Listing() {
  return {
      {"NUMBERS.PRJ", 4833, {{50, 2130}, {51, 6}, {10, 2261}, {53, 324}, {54, 28}, {55, 24}}, 3,
       {{"NUM.C", 0, {}}, {"TEXT.C", 0, {}}}, BorlandTexts(), 2, 0x8000, 0x8000, 1, 0, 0, 0, 1},
      {"DRAW6.PRJ", 5623, {{50, 2130}, {51, 6}, {10, 2261}, {53, 432}, {54, 701}, {55, 33}}, 4,
       {{"DATA.C", 2, {}},
        {"DRAW.C", 13,
         {"DRAW.H", kInc + "DOS.H", kInc + "_DEFS.H", kInc + "BIOS.H", kInc + "STDIO.H", kInc + "_NFILE.H",
          kInc + "_NULL.H", kInc + "STDLIB.H", kInc + "ALLOC.H", kInc + "MEMORY.H", kInc + "MEM.H",
          kInc + "STRING.H", kInc + "TIME.H", kInc + "MATH.H", kInc + "CONIO.H"}},
        {"TEXT.C", 4,
         {kInc + "CONIO.H", kInc + "_DEFS.H", kInc + "STDIO.H", kInc + "_NFILE.H", kInc + "_NULL.H",
          kInc + "DOS.H", kInc + "BIOS.H"}}},
       BorlandTexts(), 4, 0x8000, 0x8000, 1, 0, 0, 0, 1},
      {"FADEDEMO.PRJ", 4726, {{50, 2118}, {51, 6}, {10, 1615}, {53, 432}, {54, 456}, {55, 39}}, 4,
       {{"FADE_C.C", 18, {kTc + "ALLOC.H", kTc + "_DEFS.H", kTc + "_NULL.H", "FADE.H"}},
        {"FADEDEMO.C", 17,
         {kTc + "ALLOC.H", kTc + "_DEFS.H", kTc + "_NULL.H", kTc + "IO.H", kTc + "FCNTL.H", kTc + "CONIO.H",
          kTc + "SYS\\STAT.H", "FADE.H"}},
        {"FADE.OBJ", 16, {"MODEL.INC"}}},
       {{301, "", 68}, {302, "C:\\TC\\INCLUDE;C:\\PROG\\INCLUDE", 128}, {303, "C:\\TC\\LIB", 128}, {307, "", 127}},
       4, 0x8000, 0x8000, 0, 0, 0, 0, 1},
      {"GTCHR.PRJ", 4445, {{50, 2130}, {51, 6}, {10, 2261}}, 0, {}, BorlandTexts(), 2, 0x8000, 0x8000, 1, 0, 0, 0,
       1},
  };
}

std::optional<fs::path> SamplesDirectory() {
  const char* dir = std::getenv("TREMVALE_SAMPLES_DIR");
  // The null test has to come first, because is_directory would build a path from the pointer. An
  // unset variable and a folder that is not there come to the same: no samples.
  if (!dir || !fs::is_directory(dir))
    return std::nullopt;
  return fs::path(dir);
}

std::optional<ByteVector> ReadSample(const char* name) {
  std::optional<fs::path> dir = SamplesDirectory();
  if (!dir)
    return std::nullopt;
  // Binary mode keeps the library from translating line ends on systems where text mode does so;
  // sizes and offsets are compared exactly.
  std::ifstream in(*dir / name, std::ios::binary);
  if (!in)
    return std::nullopt;
  // istreambuf_iterator takes the bytes as they are, where istream_iterator would skip those that
  // look like white space.
  return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> DependenciesOf(const DependencySection& table, uint16_t nodeNumber) {
  DependencyPathRange paths = table.DependencyPaths(table.GetNode(nodeNumber));
  return std::vector<std::string>(paths.begin(), paths.end());
}

class SampleProjectFileTest : public ::testing::TestWithParam<ListedProject> {
 protected:
  // A skip in SetUp keeps the test body from running, so the bodies can dereference bytes_ without
  // asking whether the sample was there.
  void SetUp() override {
    bytes_ = ReadSample(GetParam().name);
    if (!bytes_)
      GTEST_SKIP() << "Sample project file " << GetParam().name
                   << " not found: set TREMVALE_SAMPLES_DIR to the folder of the IDE's sample project files.";
    file_.Attach(std::make_unique<MemoryStream>(*bytes_));
  }

  std::optional<ByteVector> bytes_;
  TrackedFile file_;
};

// Sums the chain by hand next to the scan. In NUMBERS.PRJ tag 50 stands at 32, and tag 51 has to
// follow at 32 + 4 + 2130 = 2166. A wrong length in one record therefore shows in the offsets of
// those behind it.
TEST_P(SampleProjectFileTest, HeaderAndRecordChainAreAsListed) {
  const ListedProject& listed = GetParam();
  EXPECT_EQ(bytes_->size(), listed.size);
  EXPECT_EQ(CheckProjectFormat(file_), FORMAT_VERSION_7_1);
  uint32_t offset = kFirstRecordOffset;
  for (auto [tag, length] : listed.chain) {
    SCOPED_TRACE(tag);
    ProjectSection section(file_, tag);
    ASSERT_TRUE(section.IsFound());
    EXPECT_EQ(section.RecordOffset(), offset);
    EXPECT_EQ(section.Length(), length);
    offset += kRecordHeadSize + length;
  }
  // The terminator can be looked up like a record, with its own tag and length 0, which gives the
  // place where the chain really ends.
  ProjectSection end(file_, SECTION_END);
  ASSERT_TRUE(end.IsFound());
  EXPECT_EQ(end.RecordOffset(), offset);
  EXPECT_EQ(end.Length(), 0);
  EXPECT_EQ(offset + kRecordHeadSize, bytes_->size());  // nothing behind the terminator
}

TEST_P(SampleProjectFileTest, FileListAndDependenciesAreAsListed) {
  const ListedProject& listed = GetParam();
  FileListSection fileList(file_);
  DependencySection dependencies(file_);
  ASSERT_EQ(fileList.Load(), 0);
  ASSERT_EQ(dependencies.Load(), 0);
  // Counts each whole entry, the one with the end flag included: a payload of 324 bytes with 3
  // entries makes 108 bytes an entry, yet NUMBERS.PRJ lists only 2 files. GTCHR.PRJ has no such
  // record, loads all the same and counts 0.
  EXPECT_EQ(fileList.Count(), listed.entries);
  size_t before = 0;
  // Ends at the entry with the end flag or, without one, where GetEntry gives none, so a missing
  // flag cannot keep the loop going.
  while (fileList.GetEntry(static_cast<int>(before)) && !fileList.GetEntry(static_cast<int>(before))->EndFlag())
    ++before;
  ASSERT_EQ(before, listed.files.size());
  for (size_t i = 0; i < before; ++i) {
    SCOPED_TRACE(listed.files[i].path);
    // The loop above has met an entry at every index below `before`, so the optional holds a value
    // here.
    FileEntryView entry = *fileList.GetEntry(static_cast<int>(i));
    EXPECT_EQ(entry.Path(), listed.files[i].path);
    EXPECT_EQ(entry.DependencyNode(), listed.files[i].dependencyNode);
    EXPECT_EQ(DependenciesOf(dependencies, entry.DependencyNode()), listed.files[i].dependencies);
  }
}

TEST_P(SampleProjectFileTest, OptionsAreAsListed) {
  const ListedProject& listed = GetParam();
  OptionSection options(file_);
  ASSERT_EQ(options.Load(), 0);
  for (const ListedText& text : listed.texts) {
    SCOPED_TRACE(text.id);
    std::optional<OptionItem> item = options.FindItem(text.id);
    ASSERT_TRUE(item.has_value());
    // Compares the whole stored value, which is longer than the text that the getters below return
    // from it.
    EXPECT_EQ(item->value.size(), text.valueLength);
  }
  // These indexes rely on the order of the listed texts; a row that left one out would compare the
  // wrong items.
  EXPECT_EQ(options.GetText301(), listed.texts[0].text);
  EXPECT_EQ(options.GetText302(), listed.texts[1].text);
  EXPECT_EQ(options.GetLibraryDirectories(), listed.texts[2].text);
  EXPECT_EQ(options.GetText307(), listed.texts[3].text);
  EXPECT_EQ(options.GetByte252(), listed.byte252);
  EXPECT_EQ(options.GetLong279(), listed.long279);
  EXPECT_EQ(options.GetLong246(), listed.long246);
  EXPECT_EQ(options.GetFlag206(), listed.flag206);
  EXPECT_EQ(options.GetFlag3004(), listed.flag3004);
  EXPECT_EQ(options.GetChoice3005(), listed.choice3005);
  EXPECT_EQ(options.GetChoice3006(), listed.choice3006);
  EXPECT_EQ(options.GetChoice3007(), listed.choice3007);
}

// The IDE's own examples read as what they are: DOS programs, in the
// models their code is written for, linking the graphics library where it
// draws and the static run-time library.
TEST_P(SampleProjectFileTest, OptionsReadAsTheProgramsTheyBuild) {
  const ListedProject& listed = GetParam();
  OptionSection options(file_);
  ASSERT_EQ(options.Load(), 0);
  // at() throws for a name that is not here, so a project added to Listing() needs its model in
  // this map too.
  const std::map<std::string, std::string> models = {
      {"NUMBERS.PRJ", "medium"}, {"DRAW6.PRJ", "large"}, {"FADEDEMO.PRJ", "large"}, {"GTCHR.PRJ", "medium"}};
  std::optional<MemoryModel> model = MemoryModelOf(options.GetByte252());
  ASSERT_TRUE(model);
  EXPECT_EQ(MemoryModelName(*model), models.at(listed.name));
  EXPECT_EQ(ProgramKindOf(options.GetLong246(), options.GetLong279()), PROGRAM_DOS);
  EXPECT_EQ(WordOf(*FindKnownOption(kOptionFlag206), uint32_t(options.GetFlag206())),
            std::string(listed.name) == "FADEDEMO.PRJ" ? "no" : "yes");
  EXPECT_EQ(WordOf(*FindKnownOption(kOptionFlag3004), uint32_t(options.GetFlag3004())), "no");
  EXPECT_EQ(WordOf(*FindKnownOption(kOptionChoice3006), uint32_t(options.GetChoice3006())), "none");
  EXPECT_EQ(WordOf(*FindKnownOption(kOptionChoice3007), uint32_t(options.GetChoice3007())), "static");
}

// Loading every section and saving the header, the sections in chain
// order and a terminator gives the file back byte for byte.
TEST_P(SampleProjectFileTest, SavingEverySectionReproducesTheFile) {
  // Each record gets the class that reads its tag, so the test covers what those classes load and
  // save. A tag without a class of its own goes through plain ProjectSection, which carries the
  // payload along unread.
  const ListedProject& listed = GetParam();
  std::vector<std::unique_ptr<ProjectSection>> sections;
  for (auto [tag, length] : listed.chain) {
    switch (tag) {
      case kFixedArrayTag: sections.push_back(std::make_unique<FixedArraySection>(file_)); break;
      case kOptionTag: sections.push_back(std::make_unique<OptionSection>(file_)); break;
      case kWordPairTag: sections.push_back(std::make_unique<WordPairSection>(file_)); break;
      case kSingleRecordTag: sections.push_back(std::make_unique<SingleRecordSection>(file_)); break;
      case kFileListTag: sections.push_back(std::make_unique<FileListSection>(file_)); break;
      case kDependencyTag: sections.push_back(std::make_unique<DependencySection>(file_)); break;
      case kOffsetTableTag: sections.push_back(std::make_unique<OffsetTableSection>(file_)); break;
      default: sections.push_back(std::make_unique<ProjectSection>(file_, tag)); break;
    }
  }
  // All sections are loaded before the first one is saved, since Save does not fetch a payload
  // itself.
  for (auto& section : sections)
    ASSERT_EQ(section->Load(), 0);

  MemoryOutput output;
  // No section covers the header, so it is taken from the original bytes; it has to go first, as
  // the sections write one behind the other from the output's position.
  ASSERT_EQ(output.File().Write(bytes_->data(), kHeaderSize), 0);
  for (auto& section : sections)
    ASSERT_EQ(section->Save(output.File()), DOS_OK);
  // Tag 0xFFFF and length 0. The terminator is not in the listed chain, so no section writes it.
  const uint8_t end[kRecordHeadSize] = {0xFF, 0xFF, 0, 0};
  ASSERT_EQ(output.File().Write(end, kRecordHeadSize), 0);
  EXPECT_EQ(output.File().Close(), DOS_OK);
  // Compares inside EXPECT_TRUE, so that a mismatch reports the project's name and not the
  // contents of two files.
  EXPECT_TRUE(output.Bytes() == *bytes_) << "the saved file differs from " << listed.name;
}

INSTANTIATE_TEST_SUITE_P(IdeSamples, SampleProjectFileTest, ::testing::ValuesIn(Listing()),
                         [](const ::testing::TestParamInfo<ListedProject>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so DRAW6.PRJ becomes DRAW6. The part before the dot has to be
                           // unique among the samples.
                           std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace tremvale
