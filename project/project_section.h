#ifndef TREMVALE_PROJECT_PROJECT_SECTION_H_
#define TREMVALE_PROJECT_PROJECT_SECTION_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "project/project_format.h"
#include "project/tracked_file.h"

namespace tremvale {

// Whether a section's record could be read whole. An absent record is no
// fault: the section is empty. A fault leaves the section empty too, but
// says that the file is not what the section shows.
enum [[nodiscard]] SectionFault {
  SECTION_WHOLE = 0,       // found and read whole, or absent
  SECTION_CUT_SHORT = 1,   // a record met on the way, or the payload, runs past the end of the file
  SECTION_UNREADABLE = 2,  // the file could not be moved in or read, or the payload not held
};

// One record of a project file's record chain, found by its tag when the
// section is created. Load reads the payload into memory (each kind then
// derives its own view of it); Save writes the record, with the payload as
// it then stands, to a file open for writing.
//
// The section borrows the file: it must stay open while the section may be
// loaded. Views that the kinds hand out point into the payload and stay
// valid until the next Load or the section's end.
//
// The record offset is kept 32 bits wide, so that a record beginning
// anywhere in the file (also beyond 64 KiB, where a large project's
// dependency table can lie) is found and loads like any other.
class ProjectSection {
 public:
  // Scans the chain from the first record for the first record whose tag
  // is `wantedTag`; the scan stops at SECTION_END or when the file ends
  // before a whole record head. Not found: tag SECTION_NOT_FOUND, offset
  // and length 0. A record passed over whose payload runs past the end of
  // the file, or a failure to move or read, also ends the scan, and Fault
  // says so.
  ProjectSection(TrackedFile& file, uint16_t wantedTag);
  virtual ~ProjectSection() = default;
  ProjectSection(const ProjectSection&) = delete;
  ProjectSection& operator=(const ProjectSection&) = delete;

  // Reads the payload afresh. Returns Fault(): SECTION_WHOLE on success,
  // also for a section that was not found or whose payload is empty; the
  // fault when the payload could not be allocated, reached or read, or the
  // scan that looked for it failed, and then no payload is held.
  virtual SectionFault Load();

  // Why the record could not be read whole: from the scan, or from the
  // last Load.
  SectionFault Fault() const { return scanFault_ != SECTION_WHOLE ? scanFault_ : loadFault_; }

  // Writes tag, length and payload at `output`'s position; all three writes
  // are tried even after one fails. DOS_OK on success, else the first
  // write's failure; a section not found writes nothing and succeeds; a
  // found section with a payload length but no payload held (never loaded,
  // or its load failed) writes nothing and returns DOS_READ_FAULT, since
  // there is no record it could write.
  virtual DosError Save(TrackedFile& output);

  bool IsFound() const { return tag_ != SECTION_NOT_FOUND; }
  uint16_t Tag() const { return tag_; }
  uint16_t Length() const { return length_; }
  uint32_t RecordOffset() const { return recordOffset_; }

  // True when a payload is held (loaded, with a length above 0).
  bool HasPayload() const { return payload_ != nullptr; }
  // The held payload; empty when none is held.
  std::span<uint8_t> Payload() const {
    if (!payload_)
      return {};
    return {payload_.get(), length_};
  }

 private:
  void Find(uint16_t wantedTag);
  SectionFault ReadPayload();

  uint16_t length_ = 0;
  std::unique_ptr<uint8_t[]> payload_;
  TrackedFile* file_;
  uint32_t recordOffset_ = 0;
  uint16_t tag_ = SECTION_NOT_FOUND;
  SectionFault scanFault_ = SECTION_WHOLE;
  SectionFault loadFault_ = SECTION_WHOLE;
};

// The tag 52 record: one record filling the whole payload, carried without
// being interpreted.
class SingleRecordSection : public ProjectSection {
 public:
  explicit SingleRecordSection(TrackedFile& file) : ProjectSection(file, kSingleRecordTag) {}

  // The record, in place in the payload; empty (none) before the first
  // Load, when the payload is empty, absent, or its load failed.
  std::span<uint8_t> Record() const { return Payload(); }
};

// How many whole elements of `elementSize` bytes a payload holds; bytes
// behind the last whole element are not part of any.
int16_t ArrayElementCount(std::span<const uint8_t> payload, size_t elementSize);

// Element `index` of an array of `count` elements of `elementSize` bytes,
// or none when the index is outside 0 to count - 1 or the element would
// reach past the payload.
std::optional<std::span<uint8_t>> ArrayElement(std::span<uint8_t> payload, int count, size_t elementSize,
                                               int index);

// The tag 10 record: an array of 323-byte elements that the program carries
// without interpreting them.
class FixedArraySection : public ProjectSection {
 public:
  explicit FixedArraySection(TrackedFile& file) : ProjectSection(file, kFixedArrayTag) {}

  SectionFault Load() override;

  // -1 before the first Load; then the number of whole elements (0 when
  // the record is absent or its load failed).
  int16_t Count() const { return count_; }
  // Element `index` (0 to Count() - 1), or none.
  std::optional<std::span<uint8_t>> GetElement(int index) const;

 private:
  int16_t count_ = -1;
};

// The tag 51 record: two 16-bit words at payload bytes 2-3 and 4-5; the
// rest is carried without being interpreted.
class WordPairSection : public ProjectSection {
 public:
  explicit WordPairSection(TrackedFile& file) : ProjectSection(file, kWordPairTag) {}

  SectionFault Load() override;

  // Copies of the two words; 0xFFFF before the first Load, and for a word
  // that the loaded payload does not hold.
  uint16_t FirstWord() const { return firstWord_; }
  uint16_t SecondWord() const { return secondWord_; }

 private:
  uint16_t firstWord_ = kWordPairAbsent;
  uint16_t secondWord_ = kWordPairAbsent;
};

// One node of a node table (tags 54 and 55), seen in place: its bytes run
// from the node's offset to the end of the payload, since a node does not
// record its own size. In the dependency table a node is either a
// dependency list (kind 0) or a name node holding one include file's path.
//
// Reading a file's dependencies:
//   node = table.GetNode(entry.DependencyNode());
//   if node and node->IsDependencyList():
//     for i = 1 to node->CellCount() - 1:
//       cell = node->CellNode(i); stop when none or kDependencyListEnd;
//       name = table.GetNode(*cell); its path is name->NamePath().
// The three readers the dependency walk calls at every visit are defined
// here, where the walk can inline them.
class NodeView {
 public:
  explicit NodeView(std::span<uint8_t> bytes) : bytes_(bytes) {}

  // The node's first byte; none for a node without bytes.
  std::optional<uint8_t> Kind() const;
  // True when the first byte is kDependencyListKind.
  bool IsDependencyList() const;
  // C, the number of 6-byte cells including the first (signed; 1 or less
  // is an empty list); 0 when the node is too short to hold it.
  int16_t CellCount() const {
    return static_cast<int16_t>(ReadWord(bytes_, kDependencyCellCountOffset).value_or(0));
  }
  // The name node number that cell `i` holds, for 1 <= i < CellCount();
  // none outside that range or when the cell would reach past the payload.
  // kDependencyListEnd ends the list early.
  std::optional<uint16_t> CellNode(int i) const {
    if (i < 1 || i >= CellCount())
      return std::nullopt;
    return ReadWord(bytes_, kDependencyCellSize * static_cast<size_t>(i) + kDependencyCellNodeOffset);
  }
  // A name node's path, from byte 5 up to its NUL or the payload's end;
  // none when the node ends before byte 5.
  std::optional<std::string_view> NamePath() const { return ReadText(bytes_, kNameNodePathOffset); }

  std::span<uint8_t> Bytes() const { return bytes_; }

 private:
  std::span<uint8_t> bytes_;
};

// A record that holds a node table: a signed 16-bit slot count N, N slots
// of node offsets within the payload, and the nodes behind them. Nodes are
// numbered from 1, since the payload's first word holds the count.
class NodeTableSection : public ProjectSection {
 public:
  SectionFault Load() override;

  // -1 before the first Load; then N (0 when the payload is shorter than
  // 2 bytes, absent, or its load failed). N may be negative: no slots.
  int16_t Count() const { return count_; }
  // Node `number` (1 to Count()), or none: also when its slot lies outside
  // the payload, holds 0 or 0xFFFF, or points at or past the payload's end.
  // Defined here: the dependency walk looks a node up at every visit.
  std::optional<NodeView> GetNode(int number) const { return NodeIn(Payload(), count_, number); }
  // GetNode in `payload`, a table's payload of `count` slots: for a walk
  // that has both at hand.
  static std::optional<NodeView> NodeIn(std::span<uint8_t> payload, int count, int number) {
    if (number < 1 || number > count)
      return std::nullopt;
    std::optional<uint16_t> offset = ReadWord(payload, kNodeSlotSize * static_cast<size_t>(number));
    if (!offset || *offset == kEmptySlot || *offset == kEmptySlotAlso || *offset >= payload.size())
      return std::nullopt;
    return NodeView(payload.subspan(*offset));
  }

 protected:
  NodeTableSection(TrackedFile& file, uint16_t tag) : ProjectSection(file, tag) {}

 private:
  int16_t count_ = -1;
};

// The tag 55 record: a node table built like the dependency table, whose
// nodes the program carries without interpreting them.
class OffsetTableSection : public NodeTableSection {
 public:
  explicit OffsetTableSection(TrackedFile& file) : NodeTableSection(file, kOffsetTableTag) {}
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_PROJECT_SECTION_H_
