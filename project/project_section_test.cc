#include "project/project_section.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/host_file_stream.h"
#include "testing/host_test_directory.h"

#include "platform/memory_stream.h"
#include "testing/project_file_builder.h"
#include "project/single_record_section.h"
#include "testing/memory_project_file.h"

namespace tremvale {
namespace {

constexpr uint16_t kOtherTag = 99;

ByteVector Filled(size_t size, uint8_t first) {
  ByteVector bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

std::vector<uint8_t> PayloadOf(const ProjectSection& section) {
  auto payload = section.Payload();
  return {payload.begin(), payload.end()};
}

TEST(ProjectSectionTest, FindsTheRecordPassingOverOthersAndStandsBehindIt) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOptionTag, Filled(3, 1)).Record(kOtherTag, Filled(5, 10)).Record(kFileListTag, {}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());

  ProjectSection section(file, kOtherTag);
  EXPECT_TRUE(section.IsFound());
  EXPECT_EQ(section.Tag(), kOtherTag);
  EXPECT_EQ(section.RecordOffset(), 32u + 4 + 3);
  EXPECT_EQ(section.Length(), 5u);
  EXPECT_EQ(file.Offset(), 32u + 4 + 3 + 4 + 5);
  EXPECT_FALSE(section.HasPayload());
  EXPECT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), Filled(5, 10));
}

#ifndef _WIN32  // the padding is a sparse POSIX file
// A project file padded with 64 MiB of empty records (tag 0, length 0),
// held by the host as a sparse file of a few blocks: finding the records
// behind the padding, and finding that one is missing, takes a moment, not
// a move of the stream for each of the 16 million records.
TEST(ProjectSectionTest, AChainOfMillionsOfEmptyRecordsIsScannedQuickly) {
  constexpr off_t kPadding = 64 << 20;
  HostTestDirectory tree;
  tree.WriteFile("padded.prj", "");
  ByteVector head = ProjectFileBuilder().Header().Bytes();
  ByteVector tail = ProjectFileBuilder().Record(kOtherTag, Filled(3, 7)).End().Bytes();
  int descriptor = open(tree.PathOf("padded.prj").c_str(), O_WRONLY);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(pwrite(descriptor, head.data(), head.size(), 0), ssize_t(head.size()));
  ASSERT_EQ(ftruncate(descriptor, off_t(head.size()) + kPadding), 0);
  ASSERT_EQ(pwrite(descriptor, tail.data(), tail.size(), off_t(head.size()) + kPadding), ssize_t(tail.size()));
  close(descriptor);

  TrackedFile file;
  file.Attach(HostFileStream::Open(tree.PathOf("padded.prj"), "rb"));
  auto start = std::chrono::steady_clock::now();
  ProjectSection found(file, kOtherTag);
  ProjectSection missing(file, kFileListTag);
  auto elapsed = std::chrono::steady_clock::now() - start;

  EXPECT_TRUE(found.IsFound());
  EXPECT_EQ(found.RecordOffset(), head.size() + kPadding);
  EXPECT_EQ(found.Load(), 0);
  EXPECT_EQ(PayloadOf(found), Filled(3, 7));
  EXPECT_FALSE(missing.IsFound());
  // About 0.1 s in an optimized build and under 1 s with the sanitizers;
  // a system call per record took half a minute.
  EXPECT_LT(elapsed, std::chrono::seconds(3)) << "two scans of the padded chain";
}

#endif  // _WIN32

struct MissingCase {
  const char* name;
  ByteVector file;
};

// Each file lacks a findable record of tag 99; loading and saving such a
// section succeed with nothing to show.
TEST(ProjectSectionTest, ARecordThatTheChainDoesNotReachIsNotFound) {
  const MissingCase cases[] = {
      {"header and terminator only", ProjectFileBuilder().Header().End().Bytes()},
      {"behind the terminator", ProjectFileBuilder().Header().End().Record(kOtherTag, {1}).Bytes()},
      {"chain ends without terminator", ProjectFileBuilder().Header().Record(kOptionTag, {1, 2}).Bytes()},
      {"length word cut short", ProjectFileBuilder().Header().Record(kOptionTag, {1}).Raw({99, 0, 1}).Bytes()},
      {"tag word cut short", ProjectFileBuilder().Header().Raw({99}).Bytes()},
      {"header cut short", ByteVector(20, 0)},
      {"empty file", {}},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TrackedFile file;
    AttachBytes(file, c.file);
    ProjectSection section(file, kOtherTag);
    EXPECT_FALSE(section.IsFound());
    EXPECT_EQ(section.Tag(), SECTION_NOT_FOUND);
    EXPECT_EQ(section.RecordOffset(), 0u);
    EXPECT_EQ(section.Length(), 0u);
    EXPECT_EQ(section.Load(), 0);
    EXPECT_FALSE(section.HasPayload());
    EXPECT_EQ(section.Fault(), SECTION_WHOLE);  // an absent record is an empty one

    MemoryOutput output;
    EXPECT_EQ(section.Save(output.File()), 0);
    EXPECT_TRUE(output.Bytes().empty());
  }
}

TEST(ProjectSectionTest, OnlyTheFirstRecordOfATagCounts) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOptionTag, {1}).Record(kOptionTag, {2, 2}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOptionTag);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), ByteVector({1}));
}

TEST(ProjectSectionTest, ScansFromTheFirstRecordWhateverTheHeaderHolds) {
  ProjectFileBuilder builder;
  builder.Raw(ByteVector(32, 0xAB)).Record(kOtherTag, {5}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), ByteVector({5}));
}

TEST(ProjectSectionTest, APayloadCutShortIsFoundButDoesNotLoad) {
  ProjectFileBuilder builder;
  builder.Header().RecordHead(kOtherTag, 10).Raw({1, 2, 3});
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  EXPECT_TRUE(section.IsFound());
  EXPECT_EQ(section.Length(), 10u);
  EXPECT_NE(section.Load(), 0);
  EXPECT_FALSE(section.HasPayload());
  EXPECT_TRUE(section.Payload().empty());
  EXPECT_EQ(section.Fault(), SECTION_CUT_SHORT);

  MemoryOutput output;
  EXPECT_EQ(section.Save(output.File()), 1);
  EXPECT_TRUE(output.Bytes().empty());
}

TEST(ProjectSectionTest, LoadFailsWhenTheFileWasClosedAfterTheScan) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOtherTag, {1, 2}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  ASSERT_TRUE(section.IsFound());
  ASSERT_EQ(section.Load(), 0);
  file.Close();
  EXPECT_NE(section.Load(), 0);
  EXPECT_FALSE(section.HasPayload());  // the earlier payload is released
  EXPECT_EQ(section.Fault(), SECTION_UNREADABLE);
}

// A record passed over on the way whose payload runs past the end of the
// file hides whatever the file held behind it: the scan says so, where a
// file that ends right behind a whole record merely lacks its terminator.
TEST(ProjectSectionTest, ARecordOnTheWayCutShortOrAFailedReadIsAFaultNotAnAbsence) {
  ByteVector passedOverCutShort = ProjectFileBuilder().Header().RecordHead(kOptionTag, 10).Raw({1, 2, 3}).Bytes();
  ByteVector endsBehindAWholeRecord = ProjectFileBuilder().Header().Record(kOptionTag, {1, 2, 3}).Bytes();
  ByteVector whole = ProjectFileBuilder().Header().Record(kOptionTag, Filled(100, 1)).Record(kOtherTag, {7}).End().Bytes();
  struct {
    const char* name;
    ByteVector bytes;
    std::optional<uint64_t> readsFailAfter;
    SectionFault fault;
  } cases[] = {
      {"passed over, cut short", passedOverCutShort, std::nullopt, SECTION_CUT_SHORT},
      {"ends behind a whole record", endsBehindAWholeRecord, std::nullopt, SECTION_WHOLE},
      {"read fails in the chain", whole, 40, SECTION_UNREADABLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = std::make_unique<MemoryStream>(c.bytes);
    if (c.readsFailAfter)
      stream->FailReadsAfter(*c.readsFailAfter);
    TrackedFile file;
    file.Attach(std::move(stream));
    ProjectSection section(file, kOtherTag);
    EXPECT_FALSE(section.IsFound());
    EXPECT_EQ(section.Fault(), c.fault);
    EXPECT_EQ(section.Load() != 0, c.fault != SECTION_WHOLE);
  }
}

// A record beyond the first 64 KiB is found at its true offset and loads
// its own payload, not bytes at the offset's low 16 bits.
TEST(ProjectSectionTest, ARecordBeyondSixteenBitOffsetsLoadsLikeAnyOther) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOptionTag, ByteVector(0xFFFF, 0x11)).Record(kWordPairTag, ByteVector(0xFFF0, 0x22));
  builder.Record(kDependencyTag, {7, 8, 9}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kDependencyTag);
  ASSERT_TRUE(section.IsFound());
  EXPECT_EQ(section.RecordOffset(), 32u + 4 + 0xFFFF + 4 + 0xFFF0);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), ByteVector({7, 8, 9}));
}

TEST(ProjectSectionTest, SectionsOfOneFileFindAndLoadInAnyOrder) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOptionTag, {1}).Record(kFileListTag, {2, 2}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection fileList(file, kFileListTag);
  ProjectSection options(file, kOptionTag);
  ASSERT_EQ(fileList.Load(), 0);  // the file stands behind the option record now
  ASSERT_EQ(options.Load(), 0);
  EXPECT_EQ(PayloadOf(fileList), ByteVector({2, 2}));
  EXPECT_EQ(PayloadOf(options), ByteVector({1}));
}

TEST(ProjectSectionTest, LoadingAgainReadsThePayloadAfresh) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOtherTag, {1, 2, 3}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  ASSERT_EQ(section.Load(), 0);
  section.Payload()[0] = 9;
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), ByteVector({1, 2, 3}));
}

TEST(ProjectSectionTest, AnEmptyPayloadLoadsAsNoneAndSavesItsHead) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOtherTag, {}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  ASSERT_TRUE(section.IsFound());
  EXPECT_EQ(section.Load(), 0);
  EXPECT_FALSE(section.HasPayload());

  MemoryOutput output;
  EXPECT_EQ(section.Save(output.File()), 0);
  EXPECT_EQ(output.Bytes(), ByteVector({99, 0, 0, 0}));
}

TEST(ProjectSectionTest, SaveWritesTagLengthAndThePayloadAsItStands) {
  ProjectFileBuilder builder;
  builder.Header().Record(0x1234, {1, 2, 3}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, 0x1234);
  ASSERT_EQ(section.Load(), 0);
  section.Payload()[2] = 0x33;

  auto written = std::make_shared<MemoryStream::Bytes>(ByteVector{0xEE});
  TrackedFile output;
  output.Attach(std::make_unique<MemoryStream>(written));
  ASSERT_EQ(output.Seek(1), 0);
  EXPECT_EQ(section.Save(output), 0);
  EXPECT_EQ(*written, ByteVector({0xEE, 0x34, 0x12, 3, 0, 1, 2, 0x33}));
  EXPECT_EQ(output.Offset(), 8u);
}

TEST(ProjectSectionTest, SaveReportsAFailedWrite) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOtherTag, {1, 2, 3}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  ASSERT_EQ(section.Load(), 0);
  for (uint64_t room : {0, 2, 4, 6}) {
    SCOPED_TRACE(room);
    auto stream = std::make_unique<MemoryStream>();
    stream->FailWritesAfter(room);
    TrackedFile output;
    output.Attach(std::move(stream));
    EXPECT_NE(section.Save(output), 0);
  }
}

TEST(ProjectSectionTest, SaveOfAFoundSectionNeverLoadedWritesNothing) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOtherTag, {1}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  MemoryOutput output;
  EXPECT_EQ(section.Save(output.File()), 1);
  EXPECT_TRUE(output.Bytes().empty());
}

TEST(SingleRecordSectionTest, TheRecordIsThePayloadOnceLoaded) {
  ProjectFileBuilder builder;
  builder.Header().Record(kSingleRecordTag, {4, 5, 6}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  SingleRecordSection section(file);
  EXPECT_TRUE(section.Record().empty());
  ASSERT_EQ(section.Load(), 0);
  ASSERT_EQ(section.Record().size(), 3u);
  EXPECT_EQ(section.Record()[2], 6);
  EXPECT_EQ(section.Record().data(), section.Payload().data());
}

}  // namespace
}  // namespace tremvale
