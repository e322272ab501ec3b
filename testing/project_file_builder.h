#ifndef TREMVALE_TESTING_PROJECT_FILE_BUILDER_H_
#define TREMVALE_TESTING_PROJECT_FILE_BUILDER_H_

// Writers of project file bytes, for tests, fuzz seeds and the example
// project: a whole file, a file list payload, a node table payload and an
// option chain payload, each built one readable line at a time.
//
//   NodeTableBuilder deps;
//   uint16_t header = deps.NameNode("MAIN.H");
//   uint16_t list = deps.DependencyList({header});
//   ProjectFileBuilder file;
//   file.Header()
//       .Record(kOptionTag, OptionChainBuilder().Text(kOptionLibraryDirectories, "C:\\TC\\LIB", 128).End().Bytes())
//       .Record(kFileListTag, FileListBuilder().Entry("MAIN.C", list).Entry("", 0, true).Bytes())
//       .Record(kDependencyTag, deps.Bytes())
//       .End();

#include <cstdint>
#include <string_view>
#include <vector>

#include "project/project_format.h"

namespace tremvale {

using ByteVector = std::vector<uint8_t>;

// A whole project file: header, records, terminator, in the order called.
class ProjectFileBuilder {
 public:
  // The 32-byte header with both signatures and `version`.
  ProjectFileBuilder& Header(uint16_t version = kVersion7_1);
  // A record of `tag` holding `payload` (at most 65,535 bytes are kept).
  ProjectFileBuilder& Record(uint16_t tag, const ByteVector& payload);
  // A record head alone, claiming `length` payload bytes; the caller adds
  // as many of them as it wants (none, for a payload cut short).
  ProjectFileBuilder& RecordHead(uint16_t tag, uint16_t length);
  // The SECTION_END record (tag 0xFFFF, length 0).
  ProjectFileBuilder& End();
  // Bytes as they stand.
  ProjectFileBuilder& Raw(const ByteVector& bytes);

  const ByteVector& Bytes() const { return bytes_; }

 private:
  ByteVector bytes_;
};

// The tag 53 payload: 108-byte entries; bytes that the program does not
// interpret are 0.
class FileListBuilder {
 public:
  // An entry for `path` (cut to 87 characters so that its NUL fits).
  FileListBuilder& Entry(std::string_view path, uint16_t dependencyNode = kNoDependencyNode,
                         bool endFlag = false);
  // Bytes behind the last whole entry.
  FileListBuilder& Trailing(const ByteVector& bytes);

  const ByteVector& Bytes() const { return bytes_; }

 private:
  ByteVector bytes_;
};

// The payload of a node table (tags 54 and 55): the slot count, one slot
// per node added, then the nodes in the order added. Each adder returns
// the node's number (1 for the first).
class NodeTableBuilder {
 public:
  // A name node (first byte kNameNodeKind) holding `path` from byte 5,
  // with its NUL.
  uint16_t NameNode(std::string_view path);
  // A dependency list whose cells name `nameNodes` in order (a value of
  // kDependencyListEnd ends the list early); its cell count is the cells
  // plus the first.
  uint16_t DependencyList(const std::vector<uint16_t>& nameNodes);
  // A node of any bytes.
  uint16_t RawNode(const ByteVector& bytes);
  // A slot that holds `slotValue` (0 or 0xFFFF: no node) and no node.
  uint16_t EmptySlot(uint16_t slotValue = kEmptySlot);
  // Overrides the slot count word written at the start.
  NodeTableBuilder& SlotCount(int16_t count);

  ByteVector Bytes() const;

 private:
  struct Slot {
    bool empty;
    uint16_t emptyValue;
    ByteVector node;
  };
  uint16_t Add(Slot slot);

  std::vector<Slot> slots_;
  bool countOverridden_ = false;
  int16_t count_ = 0;
};

// The bytes of a dependency list node: the first cell with kind 0 and cell
// count `cellCount`, then one cell per entry of `cells`.
ByteVector DependencyListNode(const std::vector<uint16_t>& cells, int16_t cellCount);

// The tag 50 payload: option items in the order added.
class OptionChainBuilder {
 public:
  OptionChainBuilder& Item(uint16_t id, const ByteVector& value);
  OptionChainBuilder& Byte(uint16_t id, uint8_t value);
  OptionChainBuilder& Word(uint16_t id, uint16_t value);
  OptionChainBuilder& Long(uint16_t id, uint32_t value);
  // A text value of `valueLength` bytes: the text (cut to fit), then NULs.
  OptionChainBuilder& Text(uint16_t id, std::string_view text, uint16_t valueLength);
  // The OPTION_END item (id 0xFFFF, length 0).
  OptionChainBuilder& End();

  const ByteVector& Bytes() const { return bytes_; }

 private:
  ByteVector bytes_;
};

}  // namespace tremvale

#endif  // TREMVALE_TESTING_PROJECT_FILE_BUILDER_H_
