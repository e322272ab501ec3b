/*
 * Builds small project files in memory and checks the words a section gives before and after Load.
 * A word that does not fit whole in the payload reads as 0xFFFF.
 */
#include "project/word_pair_section.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dos/memory_stream.h"
#include "testing/project_file_builder.h"

namespace tremvale {
namespace {

// The low byte comes first: bytes 2, 1 give 0x102. With five payload bytes the second word lacks
// its high byte and counts as absent.
TEST(WordPairSectionTest, ReadsBytesTwoToFiveAsTwoWords) {
  struct {
    const char* name;
    ByteVector payload;
    uint16_t first;
    uint16_t second;
  } const cases[] = {
      {"six bytes", {0, 0, 2, 1, 4, 3}, 0x102, 0x304},
      {"longer payload", {9, 9, 0xFF, 0, 0, 0, 7, 7}, 0xFF, 0},
      {"empty payload", {}, 0xFFFF, 0xFFFF},
      {"second word cut short", {0, 0, 2, 1, 4}, 0x102, 0xFFFF},
      {"both cut short", {0, 0, 2}, 0xFFFF, 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackedFile file;
    file.Attach(std::make_unique<MemoryStream>(
        ProjectFileBuilder().Header().Record(kWordPairTag, c.payload).End().Bytes()));
    WordPairSection section(file);
    EXPECT_EQ(section.FirstWord(), 0xFFFF);  // before loading
    EXPECT_EQ(section.SecondWord(), 0xFFFF);
    ASSERT_EQ(section.Load(), 0);
    EXPECT_EQ(section.FirstWord(), c.first);
    EXPECT_EQ(section.SecondWord(), c.second);
  }
}

TEST(WordPairSectionTest, AbsentOrFailedRecordGivesNoWords) {
  for (bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort ? "payload cut short" : "no record");
    ProjectFileBuilder builder;
    builder.Header();
    // The head announces six bytes but four follow, so Load fails and even the first word, whose
    // bytes are there, is not given. A missing record is no failure: Load returns 0.
    if (cutShort)
      builder.RecordHead(kWordPairTag, 6).Raw({0, 0, 2, 1});
    else
      builder.End();
    TrackedFile file;
    file.Attach(std::make_unique<MemoryStream>(builder.Bytes()));
    WordPairSection section(file);
    EXPECT_EQ(section.Load() != 0, cutShort);
    EXPECT_EQ(section.FirstWord(), 0xFFFF);
    EXPECT_EQ(section.SecondWord(), 0xFFFF);
  }
}

}  // namespace
}  // namespace tremvale
