/*
 * Checks the file list section and its entry views against project files assembled in memory. Most
 * section tests build a payload with FileListBuilder, wrap it in a file, attach that to a
 * TrackedFile and load the section before asking for entries. The view tests mostly lay a
 * FileEntryView straight over the builder's bytes. One test follows a changed byte from an entry
 * into the saved output.
 */
#include "project/file_list_section.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/project_file_builder.h"
#include "testing/memory_project_file.h"

namespace tremvale {
namespace {

// The option record stands in front of the file list, so a load has to find its record by tag and
// cannot just take the first.
ByteVector WithFileList(const ByteVector& payload) {
  return ProjectFileBuilder().Header().Record(kOptionTag, {0xFF, 0xFF, 0, 0}).Record(kFileListTag, payload).End().Bytes();
}

TEST(FileListSectionTest, CountsWholeEntriesAndIgnoresTrailingBytes) {
  FileListBuilder list;
  // Two entries of 108 bytes and 34 trailing bytes make 250; the remainder is too short to count
  // as a third entry.
  list.Entry("A.C").Entry("B.C").Trailing(ByteVector(34, 0x55));
  ASSERT_EQ(list.Bytes().size(), 250u);
  TrackedFile file;
  AttachBytes(file, WithFileList(list.Bytes()));
  FileListSection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(section.Count(), 2);
  struct {
    int index;
    const char* path;  // nullptr: none
  } const cases[] = {{-1, nullptr}, {0, "A.C"}, {1, "B.C"}, {2, nullptr}, {-32768, nullptr}, {32767, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    std::optional<FileEntryView> entry = section.GetEntry(c.index);
    ASSERT_EQ(entry.has_value(), c.path != nullptr);
    if (entry) {
      EXPECT_EQ(entry->Path(), c.path);
      EXPECT_EQ(entry->Bytes().size(), kFileEntrySize);
    }
  }
}

TEST(FileListSectionTest, GivesNoEntriesBeforeLoadOrWithoutARecord) {
  TrackedFile file;
  AttachBytes(file, WithFileList(FileListBuilder().Entry("A.C").Bytes()));
  FileListSection section(file);
  EXPECT_EQ(section.Count(), -1);
  EXPECT_FALSE(section.GetEntry(0).has_value());
  // -1 is also the count before a load, and must not pass as an index.
  EXPECT_FALSE(section.GetEntry(-1).has_value());

  TrackedFile empty;
  AttachBytes(empty, ProjectFileBuilder().Header().End().Bytes());
  FileListSection absent(empty);
  // A file without the record is no failure: the load returns 0 and the count moves from -1 to 0.
  EXPECT_EQ(absent.Load(), 0);
  EXPECT_EQ(absent.Count(), 0);
  EXPECT_FALSE(absent.GetEntry(0).has_value());
}

TEST(FileListSectionTest, AFailedLoadOffersNoEntries) {
  ProjectFileBuilder builder;
  // The head announces 216 bytes, two entries' worth, but only 108 follow. The load fails, and
  // even the entry that is wholly there is not offered.
  builder.Header().RecordHead(kFileListTag, 216).Raw(FileListBuilder().Entry("A.C").Bytes());
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  FileListSection section(file);
  EXPECT_NE(section.Load(), 0);
  EXPECT_EQ(section.Count(), 0);
  EXPECT_FALSE(section.GetEntry(0).has_value());
}

TEST(FileEntryViewTest, EndFlagIsBitSevenOfByteOne) {
  // 0x7F sets every flag bit except the tested one, and 0x81 shows that a lower bit does not
  // disturb it.
  struct {
    uint8_t flags;
    bool end;
  } const cases[] = {{0x00, false}, {0x7F, false}, {0x80, true}, {0x81, true}, {0xFF, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    ByteVector bytes = FileListBuilder().Entry("A.C").Bytes();
    bytes[1] = c.flags;
    EXPECT_EQ(FileEntryView(bytes).EndFlag(), c.end);
  }
}

TEST(FileEntryViewTest, ReadsTheDependencyNodeLittleEndian) {
  ByteVector bytes = FileListBuilder().Entry("A.C", 0x1234).Bytes();
  EXPECT_EQ(bytes[2], 0x34);
  EXPECT_EQ(FileEntryView(bytes).DependencyNode(), 0x1234);
  // The node word begins right behind the flags byte, so a node number must not leak into the end
  // flag.
  EXPECT_FALSE(FileEntryView(bytes).EndFlag());
}

TEST(FileEntryViewTest, PathEndsAtItsNulOrAtTheEndOfTheField) {
  ByteVector bytes = FileListBuilder().Entry("C:\\SRC\\MAIN.C").Bytes();
  // The 13 characters take bytes 20 to 32 and the NUL byte 33, which makes 34 the first byte after
  // it.
  bytes[20 + 14] = 'X';  // behind the NUL: not part of the path
  EXPECT_EQ(FileEntryView(bytes).Path(), "C:\\SRC\\MAIN.C");

  // Two entries, the first with no NUL in its path field: its path stops at
  // the field's end and does not run into the next entry.
  FileListBuilder list;
  list.Entry("FIRST").Entry("SECOND");
  ByteVector two = list.Bytes();
  // Bytes 20 to 107 are the first entry's whole path field, 88 bytes; byte 108 already belongs to
  // the second entry.
  std::fill(two.begin() + 20, two.begin() + 108, 'P');
  TrackedFile file;
  AttachBytes(file, WithFileList(two));
  FileListSection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(section.GetEntry(0)->Path(), std::string(88, 'P'));
  EXPECT_EQ(section.GetEntry(1)->Path(), "SECOND");
}

TEST(FileListSectionTest, ChangesThroughAnEntryAreWhatSaveWrites) {
  TrackedFile file;
  AttachBytes(file, WithFileList(FileListBuilder().Entry("A.C").Bytes()));
  FileListSection section(file);
  ASSERT_EQ(section.Load(), 0);
  section.GetEntry(0)->Bytes()[20] = 'Z';
  MemoryOutput output;
  ASSERT_EQ(section.Save(output.File()), DOS_OK);
  // The output is a 4-byte record head followed by the payload, so byte 20 of the entry lands at 4
  // + 20.
  ASSERT_EQ(output.Bytes().size(), 4 + kFileEntrySize);
  EXPECT_EQ(output.Bytes()[4 + 20], 'Z');
  EXPECT_EQ(section.GetEntry(0)->Path(), "Z.C");
}

}  // namespace
}  // namespace tremvale
