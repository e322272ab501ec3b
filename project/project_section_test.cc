/*
 * Builds project files in memory and checks how ProjectSection finds, loads, hands out and saves
 * one tagged record, and how the classes on top of it read the loaded bytes. A section scans the
 * record chain in its constructor, so the file must be attached before the section is made; Load
 * then fetches the payload and Save writes tag, length and payload at the output's position.
 * Sections made on one TrackedFile share its stream position. The node table tests go one step
 * further, from the payload to slots, nodes, list cells and path names, and expect an absent value
 * wherever the bytes run out.
 */
#include "project/project_section.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/dos/memory_stream.h"
#include "platform/posix/file_stream.h"
#include "project/dependency_section.h"
#include "testing/failing_stream.h"
#include "testing/host_test_directory.h"
#include "testing/memory_project_file.h"
#include "testing/project_file_builder.h"
#include "testing/processor_time.h"

namespace tremvale {

#ifndef _WIN32
#endif

namespace {

// The value fits in one byte, and cases that spell a record out by hand rely on that: {99, 0, 1}
// is the whole tag, low byte first, and half of the length word, and {99, 0, 0, 0} is the head of
// an empty record.
constexpr uint16_t kOtherTag = 99;

// Counts up from `first`, wrapping past 255, so that Filled(3, 7) is 7, 8, 9. Neighbouring bytes
// differ, which makes a payload read from one byte too early or too late compare unequal.
ByteVector Filled(size_t size, uint8_t first) {
  ByteVector bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

// Copies the bytes, so the result does not depend on what a later Load does to the section's own
// buffer. An empty payload gives an empty vector.
std::vector<uint8_t> PayloadOf(const ProjectSection& section) {
  auto payload = section.Payload();
  return {payload.begin(), payload.end()};
}

// Puts a record of another tag on each side of the sought one, so the scan has to step over a
// payload by its length and stop at the right tag.
TEST(ProjectSectionTest, FindsTheRecordPassingOverOthersAndStandsBehindIt) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOptionTag, Filled(3, 1)).Record(kOtherTag, Filled(5, 10)).Record(kFileListTag, {}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());

  ProjectSection section(file, kOtherTag);
  EXPECT_TRUE(section.IsFound());
  EXPECT_EQ(section.Tag(), kOtherTag);
  // 32 bytes of header, then the option record's 4-byte head and 3-byte payload, make 39: the
  // offset is that of the record's head, not of its payload.
  EXPECT_EQ(section.RecordOffset(), 32u + 4 + 3);
  EXPECT_EQ(section.Length(), 5u);
  // The scan also steps over the found record, 4 bytes of head and 5 of payload, and leaves the
  // file at 48 although no payload is held yet.
  EXPECT_EQ(file.Offset(), 32u + 4 + 3 + 4 + 5);
  EXPECT_FALSE(section.HasPayload());
  // The file stands behind the record here, so Load has to go back to the payload by itself.
  EXPECT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), Filled(5, 10));
}

#ifndef _WIN32  // the padding is a sparse POSIX file
// A project file padded with 64 MiB of empty records (tag 0, length 0),
// held by the host as a sparse file of a few blocks: finding the records
// behind the padding, and finding that one is missing, takes a moment, not
// a move of the stream for each of the 16 million records.
TEST(ProjectSectionTest, AChainOfMillionsOfEmptyRecordsIsScannedQuickly) {
  // 67108864 bytes at 4 bytes a record make 16777216 records. The size has to stay a multiple of
  // 4, or the scan would meet the tail's tag in the middle of a head.
  constexpr off_t kPadding = 64 << 20;
  HostTestDirectory tree;
  tree.WriteFile("padded.prj", "");
  // Head and tail come from separate builders, because the padding goes between them in the file
  // on disk and not through memory.
  ByteVector head = ProjectFileBuilder().Header().Bytes();
  ByteVector tail = ProjectFileBuilder().Record(kOtherTag, Filled(3, 7)).End().Bytes();
  // Without O_CREAT the open needs a file that exists already, hence the empty one written just
  // before.
  int descriptor = open(tree.PathOf("padded.prj").c_str(), O_WRONLY);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(pwrite(descriptor, head.data(), head.size(), 0), ssize_t(head.size()));
  // Growing the file makes the new range read as zeros without writing it, and four zero bytes are
  // one record of tag 0 and length 0.
  ASSERT_EQ(ftruncate(descriptor, off_t(head.size()) + kPadding), 0);
  ASSERT_EQ(pwrite(descriptor, tail.data(), tail.size(), off_t(head.size()) + kPadding), ssize_t(tail.size()));
  close(descriptor);

  TrackedFile file;
  file.Attach(FileStream::Open(tree.PathOf("padded.prj"), "rb"));
  double start = ProcessorSeconds();
  ProjectSection found(file, kOtherTag);
  // This scan goes through the padding a second time and over the record found before, up to the
  // terminator, so the time measured covers a hit and a miss.
  ProjectSection missing(file, kFileListTag);
  double seconds = ProcessorSeconds() - start;

  EXPECT_TRUE(found.IsFound());
  EXPECT_EQ(found.RecordOffset(), head.size() + kPadding);
  EXPECT_EQ(found.Load(), 0);
  EXPECT_EQ(PayloadOf(found), Filled(3, 7));
  EXPECT_FALSE(missing.IsFound());
  // About 0.1 s of processor time in an optimized build and under 1 s with
  // the sanitizers; a system call per record took half a minute. Processor
  // time, so that a busy machine does not count.
  EXPECT_LT(seconds, 8.0) << "two scans of the padded chain";
}

#endif  // _WIN32

// One file image in which the scan for kOtherTag comes to nothing; `name` appears in the trace of
// a failing case.
struct MissingCase {
  const char* name;
  ByteVector file;
};

// Each file lacks a findable record of tag 99; loading and saving such a
// section succeed with nothing to show.
TEST(ProjectSectionTest, ARecordThatTheChainDoesNotReachIsNotFound) {
  // The cases end the chain in different places: at a terminator, at the end of the file between
  // two records, inside a head, and before the first record. In "length word cut short" the tag 99
  // is there in full, yet a head with 3 of its 4 bytes is no record.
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
    // Tag() tells what was found and not what was asked for, so it does not give back 99 here.
    EXPECT_EQ(section.Tag(), SECTION_NOT_FOUND);
    EXPECT_EQ(section.RecordOffset(), 0u);
    EXPECT_EQ(section.Length(), 0u);
    EXPECT_EQ(section.Load(), 0);
    EXPECT_FALSE(section.HasPayload());
    EXPECT_EQ(section.Fault(), SECTION_WHOLE);  // an absent record is an empty one

    // Saving an absent section succeeds and adds no byte, not even a head, so a section that was
    // never in the file does not appear in the copy.
    MemoryOutput output;
    EXPECT_EQ(section.Save(output.File()), DOS_OK);
    EXPECT_TRUE(output.Bytes().empty());
  }
}

// The two option records differ in length and content: a scan that went on to the last match would
// give {2, 2}.
TEST(ProjectSectionTest, OnlyTheFirstRecordOfATagCounts) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOptionTag, {1}).Record(kOptionTag, {2, 2}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOptionTag);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), ByteVector({1}));
}

// Read as a record head, the header's bytes would give tag 0xABAB and length 0xABAB, or 43947, and
// lead far past the end of this small file. The record is found only when the scan starts at
// offset 32 without interpreting what lies before it.
TEST(ProjectSectionTest, ScansFromTheFirstRecordWhateverTheHeaderHolds) {
  ProjectFileBuilder builder;
  builder.Raw(ByteVector(32, 0xAB)).Record(kOtherTag, {5}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), ByteVector({5}));
}

// The head promises 10 bytes and 3 follow. Finding needs only the complete head, so the shortage
// shows at Load, which keeps none of the 3 bytes.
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
  // Save refuses before it writes the head. A head stating 10 bytes with no payload behind it
  // would make a reader take whatever follows for the payload.
  EXPECT_EQ(section.Save(output.File()), DOS_READ_FAULT);
  EXPECT_TRUE(output.Bytes().empty());
}

// A section goes back to its file on every Load, so the file has to stay open for as long as the
// section may be loaded. The first Load succeeds, which shows that a later failure also drops a
// payload already held.
TEST(ProjectSectionTest, LoadFailsWhenTheFileWasClosedAfterTheScan) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOtherTag, {1, 2}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  ASSERT_TRUE(section.IsFound());
  ASSERT_EQ(section.Load(), SECTION_WHOLE);
  ASSERT_EQ(file.Close(), DOS_OK);
  EXPECT_EQ(section.Load(), SECTION_UNREADABLE);
  EXPECT_FALSE(section.HasPayload());  // the earlier payload is released
  EXPECT_EQ(section.Fault(), SECTION_UNREADABLE);
}

// A record passed over on the way whose payload runs past the end of the
// file hides whatever the file held behind it: the scan says so, where a
// file that ends right behind a whole record merely lacks its terminator.
TEST(ProjectSectionTest, ARecordOnTheWayCutShortOrAFailedReadIsAFaultNotAnAbsence) {
  ByteVector passedOverCutShort = ProjectFileBuilder().Header().RecordHead(kOptionTag, 10).Raw({1, 2, 3}).Bytes();
  ByteVector endsBehindAWholeRecord = ProjectFileBuilder().Header().Record(kOptionTag, {1, 2, 3}).Bytes();
  // The sought record stands at 32 + 4 + 100 = 136. The last case sets a read limit of 40, so
  // reading gives out before the scan gets there.
  ByteVector whole = ProjectFileBuilder().Header().Record(kOptionTag, Filled(100, 1)).Record(kOtherTag, {7}).End().Bytes();
  struct {
    const char* name;
    ByteVector bytes;
    // Without a value the stream reads normally, and the fault, if there is one, comes from the
    // bytes alone.
    std::optional<uint64_t> readsFailAfter;
    SectionFault fault;
  } cases[] = {
      {"passed over, cut short", passedOverCutShort, std::nullopt, SECTION_CUT_SHORT},
      {"ends behind a whole record", endsBehindAWholeRecord, std::nullopt, SECTION_WHOLE},
      {"read fails in the chain", whole, 40, SECTION_UNREADABLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is set up before Attach, since the file takes over its ownership and the pointer
    // here is empty afterwards.
    auto stream = std::make_unique<FailingStream>(c.bytes);
    if (c.readsFailAfter)
      stream->FailReadsAfter(*c.readsFailAfter);
    TrackedFile file;
    file.Attach(std::move(stream));
    ProjectSection section(file, kOtherTag);
    EXPECT_FALSE(section.IsFound());
    EXPECT_EQ(section.Fault(), c.fault);
    // A scan that ended in a fault makes Load fail too, so a caller that looks only at Load's
    // result does not take a damaged file for one without the record.
    EXPECT_EQ(section.Load() != 0, c.fault != SECTION_WHOLE);
  }
}

// A record beyond the first 64 KiB is found at its true offset and loads
// its own payload, not bytes at the offset's low 16 bits.
TEST(ProjectSectionTest, ARecordBeyondSixteenBitOffsetsLoadsLikeAnyOther) {
  ProjectFileBuilder builder;
  // 0xFFFF is the largest length a 16-bit length word can state, so it takes two records to push
  // the third one past 128 KiB.
  builder.Header().Record(kOptionTag, ByteVector(0xFFFF, 0x11)).Record(kWordPairTag, ByteVector(0xFFF0, 0x22));
  builder.Record(kDependencyTag, {7, 8, 9}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kDependencyTag);
  ASSERT_TRUE(section.IsFound());
  // The sum is 131095, or 0x20017. Cut to 16 bits it would be 23, which lies inside the header.
  EXPECT_EQ(section.RecordOffset(), 32u + 4 + 0xFFFF + 4 + 0xFFF0);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), ByteVector({7, 8, 9}));
}

// Both sections use the one file and its position, so Load must seek to its own record instead of
// reading on from wherever the last scan or load ended. The second scan likewise has to start at
// the first record again, since the first one left the file further on.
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
  // Payload() hands out the section's own bytes for writing; the change stays in memory, and the
  // next Load replaces it with what the file holds.
  section.Payload()[0] = 9;
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(PayloadOf(section), ByteVector({1, 2, 3}));
}

// HasPayload is false for an empty record as it is for an absent one, so only IsFound tells them
// apart. The difference matters in Save: the empty record yields its 4-byte head, the absent one
// nothing.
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
  EXPECT_EQ(section.Save(output.File()), DOS_OK);
  EXPECT_EQ(output.Bytes(), ByteVector({99, 0, 0, 0}));
}

TEST(ProjectSectionTest, SaveWritesTagLengthAndThePayloadAsItStands) {
  ProjectFileBuilder builder;
  builder.Header().Record(0x1234, {1, 2, 3}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, 0x1234);
  ASSERT_EQ(section.Load(), 0);
  // Changes one loaded byte, so that the saved record shows whether Save writes the bytes held in
  // memory or copies them from the source file.
  section.Payload()[2] = 0x33;

  // The bytes are shared with the stream, so they can still be read here after the stream has gone
  // to `output`. The 0xEE in front has to survive the save.
  auto written = std::make_shared<MemoryStream::Bytes>(ByteVector{0xEE});
  TrackedFile output;
  output.Attach(std::make_unique<MemoryStream>(written));
  // Save writes where the output stands and does not seek: starting at 1, the 4-byte head and
  // 3-byte payload end at offset 8.
  ASSERT_EQ(output.Seek(1), 0);
  EXPECT_EQ(section.Save(output), DOS_OK);
  // Words go out low byte first: tag 0x1234 as 0x34, 0x12 and length 3 as 3, 0.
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
  // The whole record takes 4 + 3 = 7 bytes. The limits stop the writing at the tag, at the length,
  // at the payload, and one byte before the end, so an error at any of these places has to reach
  // the caller.
  for (uint64_t room : {0, 2, 4, 6}) {
    SCOPED_TRACE(room);
    auto stream = std::make_unique<FailingStream>();
    stream->FailWritesAfter(room);
    TrackedFile output;
    output.Attach(std::move(stream));
    EXPECT_NE(section.Save(output), DOS_OK);
  }
}

// Save does not load on demand. Writing the head alone would state a length of 1 with no byte
// behind it, so the call fails before any output.
TEST(ProjectSectionTest, SaveOfAFoundSectionNeverLoadedWritesNothing) {
  ProjectFileBuilder builder;
  builder.Header().Record(kOtherTag, {1}).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  ProjectSection section(file, kOtherTag);
  MemoryOutput output;
  EXPECT_EQ(section.Save(output.File()), DOS_READ_FAULT);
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
  // Equal addresses, not just equal bytes: Record() is a view of the payload and no copy, so a
  // change through Payload() shows in it.
  EXPECT_EQ(section.Record().data(), section.Payload().data());
}

}  // namespace

namespace {

// Elements are 323 bytes each and numbered from 0. The payload of 2 * 323 + 100 = 746 bytes holds
// two, and the 100 bytes left over belong to none.
TEST(FixedArraySectionTest, HandsOutWholeElementsOnly) {
  ByteVector payload(2 * 323 + 100);
  // Offset 323 is the first byte of element 1, so the mark proves where that element starts.
  payload[323] = 0x42;
  TrackedFile file;
  AttachBytes(file, ProjectFileBuilder().Header().Record(kFixedArrayTag, payload).End().Bytes());
  FixedArraySection section(file);
  // -1 means not loaded yet, as distinct from the 0 of a loaded payload without a whole element.
  EXPECT_EQ(section.Count(), -1);
  EXPECT_FALSE(section.GetElement(0).has_value());
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(section.Count(), 2);
  EXPECT_FALSE(section.GetElement(-1).has_value());
  EXPECT_FALSE(section.GetElement(2).has_value());
  ASSERT_TRUE(section.GetElement(1).has_value());
  EXPECT_EQ(section.GetElement(1)->size(), 323u);
  EXPECT_EQ((*section.GetElement(1))[0], 0x42);
}

// 322 bytes are one short of an element. The load itself succeeds, and the count is 0, not -1.
TEST(FixedArraySectionTest, APayloadShorterThanAnElementHoldsNone) {
  TrackedFile file;
  AttachBytes(file, ProjectFileBuilder().Header().Record(kFixedArrayTag, ByteVector(322)).End().Bytes());
  FixedArraySection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(section.Count(), 0);
  EXPECT_FALSE(section.GetElement(0).has_value());
}

}  // namespace

namespace {

// Bytes 0 and 1 are passed over; the words follow low byte first, so 2, 1 reads as 0x102. Each
// word needs both of its own bytes: with five bytes the first word is there and the second gives
// 0xFFFF, the same value a stored 0xFFFF would give.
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

// In the cut short case the file does hold bytes 2 and 3, which would make 0x102, but a failed
// Load leaves no payload, so not even the first word is handed out.
TEST(WordPairSectionTest, AbsentOrFailedRecordGivesNoWords) {
  for (bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort ? "payload cut short" : "no record");
    ProjectFileBuilder builder;
    builder.Header();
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

namespace {

// Wraps `payload` as the only record of an otherwise complete file, so that what a node table test
// sees depends on these bytes alone.
ByteVector WithDependencies(const ByteVector& payload) {
  return ProjectFileBuilder().Header().Record(kDependencyTag, payload).End().Bytes();
}

// The include files that node `nodeNumber` lists, as the copy walk reads them.
std::vector<std::string> DependenciesOf(const DependencySection& table, uint16_t nodeNumber) {
  // GetNode's optional goes on unchecked: for a number without a node DependencyPaths gives an
  // empty range.
  DependencyPathRange paths = table.DependencyPaths(table.GetNode(nodeNumber));
  return std::vector<std::string>(paths.begin(), paths.end());
}

// The same walk taking the nodes in `known` as handed over before, as
// the copy walk takes the nodes it marked: their paths read only when
// asked for.
std::vector<std::string> DependenciesKnowing(const DependencySection& table, uint16_t nodeNumber,
                                             const std::set<uint16_t>& known) {
  DependencyPathRange paths = table.DependencyPaths(table.GetNode(nodeNumber));
  // Answers from the set alone, whether or not the table has such a node. The walk must therefore
  // recognize the end mark before it relies on the answer, which the set holding
  // kDependencyListEnd checks.
  auto isKnown = [&](uint16_t node) { return known.count(node) == 1; };
  std::vector<std::string> walked;
  for (auto at = paths.begin(); at != paths.end(); at.AdvanceKnowing(isKnown))
    walked.emplace_back(*at);
  return walked;
}

// Node numbers start at 1, so 0 and negative numbers must give none instead of reaching in front
// of the first slot, and numbers above the count must not read node bytes as slots.
TEST(NodeTableSectionTest, GetNodeNumbersSlotsFromOne) {
  NodeTableBuilder table;
  uint16_t first = table.NameNode("A.H");
  uint16_t second = table.NameNode("B.H");
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 2);
  TrackedFile file;
  AttachBytes(file, WithDependencies(table.Bytes()));
  DependencySection section(file);
  ASSERT_EQ(section.Load(), 0);
  ASSERT_EQ(section.Count(), 2);
  struct {
    int number;
    const char* path;  // nullptr: none
  } const cases[] = {{-1, nullptr}, {0, nullptr}, {1, "A.H"}, {2, "B.H"}, {3, nullptr}, {32767, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    std::optional<NodeView> node = section.GetNode(c.number);
    ASSERT_EQ(node.has_value(), c.path != nullptr);
    if (node) {
      EXPECT_EQ(node->NamePath(), c.path);
    }
  }
}

// A node carries no length of its own, so its view runs from the slot's offset to the payload's
// end. Offset 39 thus gives a node of one byte, which is also the last byte of node 6; 40 leaves
// nothing and gives none, as do 0 and 0xFFFF.
TEST(NodeTableSectionTest, SlotsThatHoldNoNodeOrPointOutsideGiveNone) {
  NodeTableBuilder table;
  table.EmptySlot(0);
  table.EmptySlot(0xFFFF);
  table.EmptySlot(40);  // at the payload's end
  table.EmptySlot(41);  // beyond it
  table.EmptySlot(39);  // the payload's last byte
  table.RawNode(ByteVector(26, 7));
  ByteVector payload = table.Bytes();
  // 2 bytes of slot count, 6 slots of 2 bytes and a node of 26 make 40. The offsets 39, 40 and 41
  // are chosen for this size, so adding a slot or changing the node means changing them as well.
  ASSERT_EQ(payload.size(), 40u);
  TrackedFile file;
  AttachBytes(file, WithDependencies(payload));
  DependencySection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_FALSE(section.GetNode(1).has_value());
  EXPECT_FALSE(section.GetNode(2).has_value());
  EXPECT_FALSE(section.GetNode(3).has_value());
  EXPECT_FALSE(section.GetNode(4).has_value());
  ASSERT_TRUE(section.GetNode(5).has_value());
  EXPECT_EQ(section.GetNode(5)->Bytes().size(), 1u);
  ASSERT_TRUE(section.GetNode(6).has_value());
  EXPECT_EQ(section.GetNode(6)->Bytes().size(), 26u);
}

// The slot count word may claim more slots than the payload holds, or be
// negative; slots are read only inside the payload.
TEST(NodeTableSectionTest, SlotCountIsTrustedOnlyAsFarAsThePayloadGoes) {
  // Count() gives the count word as it stands, even 100 or 0xFFFB, which is -5; a payload without
  // a whole word counts 0. In "slot half there" slot 1 holds offset 6, past the 5 bytes of
  // payload, and slot 2 has only its low byte.
  struct {
    const char* name;
    ByteVector payload;
    int16_t count;
    int present;  // highest node number that is found
  } const cases[] = {
      {"count beyond the slots", NodeTableBuilder().SlotCount(100).Bytes(), 100, 0},
      {"negative count", ByteVector{0xFB, 0xFF, 6, 0, 1, 2, 3, 4}, -5, 0},
      {"one byte", ByteVector{5}, 0, 0},
      {"slot count only", ByteVector{1, 0}, 1, 0},
      {"slot half there", ByteVector{2, 0, 6, 0, 6}, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackedFile file;
    AttachBytes(file, WithDependencies(c.payload));
    DependencySection section(file);
    ASSERT_EQ(section.Load(), 0);
    EXPECT_EQ(section.Count(), c.count);
    for (int k = -2; k <= c.count + 2 && k < 200; ++k)
      EXPECT_FALSE(section.GetNode(k).has_value()) << k;
  }
}

// A caller can tell a table not loaded yet (-1) from one that is loaded but has no record behind
// it (0).
TEST(NodeTableSectionTest, CountIsMinusOneBeforeLoadAndZeroWithoutARecord) {
  NodeTableBuilder table;
  table.NameNode("A.H");
  TrackedFile file;
  AttachBytes(file, WithDependencies(table.Bytes()));
  DependencySection section(file);
  EXPECT_EQ(section.Count(), -1);
  EXPECT_FALSE(section.GetNode(1).has_value());

  TrackedFile empty;
  AttachBytes(empty, ProjectFileBuilder().Header().End().Bytes());
  DependencySection absent(empty);
  EXPECT_EQ(absent.Load(), 0);
  EXPECT_EQ(absent.Count(), 0);
}

TEST(NodeTableSectionTest, OffsetTableIsReadLikeTheDependencyTable) {
  NodeTableBuilder table;
  table.RawNode({1, 2, 3});
  ProjectFileBuilder builder;
  // The dependency table in front is empty, so a count of 1 and a node of 3 bytes can come only
  // from the record of the offset table's own tag.
  builder.Header().Record(kDependencyTag, NodeTableBuilder().Bytes()).Record(kOffsetTableTag, table.Bytes()).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  OffsetTableSection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(section.Count(), 1);
  ASSERT_TRUE(section.GetNode(1).has_value());
  EXPECT_EQ(section.GetNode(1)->Bytes().size(), 3u);
}

TEST(DependencyListTest, CellsNameTheNameNodesInOrder) {
  NodeTableBuilder table;
  uint16_t a = table.NameNode("..\\INCLUDE\\STDIO.H");
  uint16_t b = table.NameNode("DRAW.H");
  // Names b before a, so that the result shows the order of the cells and not that of the node
  // numbers.
  uint16_t list = table.DependencyList({b, a});
  uint16_t none = table.DependencyList({});
  TrackedFile file;
  AttachBytes(file, WithDependencies(table.Bytes()));
  DependencySection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(DependenciesOf(section, list), (std::vector<std::string>{"DRAW.H", "..\\INCLUDE\\STDIO.H"}));
  EXPECT_TRUE(section.GetNode(list)->IsDependencyList());
  // Cells are numbered from 1 and the count is one more than the last number, so two dependencies
  // make a count of 3.
  EXPECT_EQ(section.GetNode(list)->CellCount(), 3);
  EXPECT_TRUE(DependenciesOf(section, none).empty());
  EXPECT_TRUE(DependenciesOf(section, kNoDependencyNode).empty());
  // A name node is not a dependency list: a file naming one has none.
  EXPECT_FALSE(section.GetNode(a)->IsDependencyList());
  EXPECT_TRUE(DependenciesOf(section, a).empty());
}

// The walk takes cells 1 up to, but not including, the count, and stops earlier at an end mark or
// the payload's end. With cells {1, 2} a count of 1 gives nothing, 2 gives A.H, and 30 gives both
// names. A cell that names a missing node, such as 9, is passed over and does not end the list.
TEST(DependencyListTest, CellCountAndEndMarkBoundTheList) {
  struct {
    const char* name;
    std::vector<uint16_t> cells;
    int16_t cellCount;
    std::vector<std::string> expected;
  } const cases[] = {
      {"end mark in cell 2 of 5", {1, kDependencyListEnd, 2, 2}, 5, {"A.H"}},
      {"one cell: empty", {1, 2}, 1, {}},
      {"zero cells", {1}, 0, {}},
      {"negative count", {1}, -3, {}},
      {"count below the cells", {1, 2}, 2, {"A.H"}},
      {"count beyond the payload", {1, 2}, 30, {"A.H", "B.H"}},
      {"name node number missing", {1, 9, 2}, 4, {"A.H", "B.H"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NodeTableBuilder table;
    table.NameNode("A.H");
    table.NameNode("B.H");
    // The list comes last, so that cells past its end run off the payload.
    uint16_t list = table.RawNode(DependencyListNode(c.cells, c.cellCount));
    TrackedFile file;
    AttachBytes(file, WithDependencies(table.Bytes()));
    DependencySection section(file);
    ASSERT_EQ(section.Load(), 0);
    EXPECT_EQ(DependenciesOf(section, list), c.expected);
    // Known nodes end the list where it ends, the end mark too.
    for (const std::set<uint16_t>& known : {std::set<uint16_t>{1}, std::set<uint16_t>{2}, std::set<uint16_t>{1, 2},
                                            std::set<uint16_t>{1, 2, kDependencyListEnd}})
      EXPECT_EQ(DependenciesKnowing(section, list, known), c.expected) << known.size();
  }
}

// The count of 3 allows cells 1 and 2, but the second has lost a byte. The byte left is 1, so a
// read that took it for the whole number would list A.H twice.
TEST(DependencyListTest, ACellCutShortByThePayloadEndIsAbsent) {
  NodeTableBuilder table;
  table.NameNode("A.H");
  ByteVector node = DependencyListNode({1, 1}, 3);
  node.pop_back();  // the second cell's node word loses its high byte
  uint16_t list = table.RawNode(node);
  TrackedFile file;
  AttachBytes(file, WithDependencies(table.Bytes()));
  DependencySection section(file);
  ASSERT_EQ(section.Load(), 0);
  std::optional<NodeView> view = section.GetNode(list);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->CellNode(1), 1);
  EXPECT_FALSE(view->CellNode(2).has_value());
  EXPECT_FALSE(view->CellNode(0).has_value());
  EXPECT_FALSE(view->CellNode(3).has_value());
  // The walk ends where the bytes end, as at the count.
  EXPECT_EQ(DependenciesOf(section, list), std::vector<std::string>{"A.H"});
}

// The path starts at byte 5. A NUL right there is an empty path, while a node that ends before
// byte 5 has no path at all, and the two must stay distinct.
TEST(NodeViewTest, NamePathEndsAtTheNulOrThePayloadEnd) {
  struct {
    const char* name;
    ByteVector node;
    std::optional<std::string> path;
  } const cases[] = {
      {"with NUL", {9, 9, 9, 9, 9, 'A', '.', 'H', 0, 'X'}, "A.H"},
      {"without NUL", {9, 9, 9, 9, 9, 'A', '.', 'H'}, "A.H"},
      {"empty path", {9, 9, 9, 9, 9, 0}, ""},
      {"ends before byte 5", {9, 9, 9, 9, 9}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteVector bytes = c.node;
    // The path is a view that is used after the temporary NodeView is gone, so the bytes it points
    // into need a variable that lives through the checks.
    std::optional<std::string_view> path = NodeView(bytes).NamePath();
    ASSERT_EQ(path.has_value(), c.path.has_value());
    if (path) {
      EXPECT_EQ(*path, *c.path);
    }
  }
}

// Three bytes are enough to tell a dependency list but not to hold its cell count, which then
// reads as 0, so no cell is looked for. A node without any bytes is not even a list.
TEST(NodeViewTest, ANodeTooShortForItsHeadIsAnEmptyList) {
  ByteVector bytes = {0, 0, 5};
  NodeView node(bytes);
  EXPECT_TRUE(node.IsDependencyList());
  EXPECT_EQ(node.CellCount(), 0);
  EXPECT_FALSE(node.CellNode(1).has_value());
  EXPECT_FALSE(NodeView({}).IsDependencyList());
}

}  // namespace

}  // namespace tremvale
