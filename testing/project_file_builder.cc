/*
 * Turns calls into the bytes of a project file, one vector per builder. The payload builders make
 * the contents of records, and ProjectFileBuilder::Record wraps such a payload in a tag and a
 * length. Words and longs go out low byte first through AppendWord and AppendLong. Most calls
 * append at once, so the order of calls is the order in the file. NodeTableBuilder is the
 * exception: it collects slots and lays them out in Bytes, because the offsets in front depend on
 * the number of slots.
 */
#include "testing/project_file_builder.h"

#include <algorithm>

namespace tremvale {

namespace {

void AppendWord(ByteVector& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// The low word goes first: 0x00018000 becomes 00 80 01 00.
void AppendLong(ByteVector& bytes, uint32_t value) {
  AppendWord(bytes, static_cast<uint16_t>(value & 0xFFFF));
  AppendWord(bytes, static_cast<uint16_t>(value >> 16));
}

void AppendText(ByteVector& bytes, std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

constexpr size_t kMaxPayload = 0xFFFF;

}  // namespace

// ---- ProjectFileBuilder ----

ProjectFileBuilder& ProjectFileBuilder::Header(uint16_t version) {
  bytes_.insert(bytes_.end(), kSignatureText.begin(), kSignatureText.end());
  bytes_.insert(bytes_.end(), kBinarySignature.begin(), kBinarySignature.end());
  AppendWord(bytes_, version);
  return *this;
}

ProjectFileBuilder& ProjectFileBuilder::Record(uint16_t tag, const ByteVector& payload) {
  // The cap keeps the length word and the bytes behind it in step. A payload of 65,536 bytes would
  // otherwise claim a length of 0.
  size_t length = std::min(payload.size(), kMaxPayload);
  RecordHead(tag, static_cast<uint16_t>(length));
  bytes_.insert(bytes_.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length));
  return *this;
}

ProjectFileBuilder& ProjectFileBuilder::RecordHead(uint16_t tag, uint16_t length) {
  AppendWord(bytes_, tag);
  AppendWord(bytes_, length);
  return *this;
}

ProjectFileBuilder& ProjectFileBuilder::End() { return RecordHead(SECTION_END, 0); }

ProjectFileBuilder& ProjectFileBuilder::Raw(const ByteVector& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// ---- FileListBuilder ----

FileListBuilder& FileListBuilder::Entry(std::string_view path, uint16_t dependencyNode, bool endFlag) {
  ByteVector entry(kFileEntrySize, 0);
  entry[kFileEntryFlagsOffset] = endFlag ? kFileEntryEndFlag : 0;
  entry[kFileEntryDependencyNodeOffset] = static_cast<uint8_t>(dependencyNode & 0xFF);
  entry[kFileEntryDependencyNodeOffset + 1] = static_cast<uint8_t>(dependencyNode >> 8);
  // No NUL is written here: the entry starts as zeros, and stopping one byte short of the field
  // leaves the last one in place.
  path = path.substr(0, kFileEntryPathSize - 1);
  std::copy(path.begin(), path.end(), entry.begin() + kFileEntryPathOffset);
  bytes_.insert(bytes_.end(), entry.begin(), entry.end());
  return *this;
}

FileListBuilder& FileListBuilder::Trailing(const ByteVector& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// ---- NodeTableBuilder ----

ByteVector DependencyListNode(const std::vector<uint16_t>& cells, int16_t cellCount) {
  // The first cell takes 6 bytes (kind, 0, count, 0), and so does a later one: four zero bytes and
  // the node number. The count is written as given, so a test can make it disagree with the cells.
  ByteVector node;
  node.push_back(kDependencyListKind);
  node.push_back(0);
  AppendWord(node, static_cast<uint16_t>(cellCount));
  AppendWord(node, 0);
  for (uint16_t cell : cells) {
    AppendLong(node, 0);
    AppendWord(node, cell);
  }
  return node;
}

uint16_t NodeTableBuilder::NameNode(std::string_view path) {
  ByteVector node(kNameNodePathOffset, 0);
  node[kNodeKindOffset] = kNameNodeKind;
  AppendText(node, path);
  node.push_back(0);
  return RawNode(node);
}

uint16_t NodeTableBuilder::DependencyList(const std::vector<uint16_t>& nameNodes) {
  // Two names give a count of 3, since the first cell counts too. A kDependencyListEnd among the
  // names is counted like the others.
  return RawNode(DependencyListNode(nameNodes, static_cast<int16_t>(nameNodes.size() + 1)));
}

uint16_t NodeTableBuilder::RawNode(const ByteVector& bytes) { return Add(Slot{false, 0, bytes}); }

uint16_t NodeTableBuilder::EmptySlot(uint16_t slotValue) { return Add(Slot{true, slotValue, {}}); }

NodeTableBuilder& NodeTableBuilder::SlotCount(int16_t count) {
  // A flag of its own, not a special count, marks the override, so 0 and negative counts can be
  // written as well.
  countOverridden_ = true;
  count_ = count;
  return *this;
}

uint16_t NodeTableBuilder::Add(Slot slot) {
  slots_.push_back(std::move(slot));
  // The size after the push is the number of the new slot, so an empty slot uses up a number too.
  return static_cast<uint16_t>(slots_.size());
}

ByteVector NodeTableBuilder::Bytes() const {
  ByteVector bytes;
  AppendWord(bytes, static_cast<uint16_t>(countOverridden_ ? count_ : static_cast<int16_t>(slots_.size())));
  // Offsets count from the start of the payload, and the count word is as wide as a slot. Three
  // slots put the first node at 2 * (3 + 1) = 8; if it is 7 bytes long, the next starts at 15.
  size_t nodeOffset = kNodeSlotSize * (slots_.size() + 1);
  for (const Slot& slot : slots_) {
    AppendWord(bytes, slot.empty ? slot.emptyValue : static_cast<uint16_t>(nodeOffset));
    // An empty slot has no node bytes, so it leaves the offset where it was.
    nodeOffset += slot.node.size();
  }
  for (const Slot& slot : slots_)
    bytes.insert(bytes.end(), slot.node.begin(), slot.node.end());
  return bytes;
}

// ---- OptionChainBuilder ----

OptionChainBuilder& OptionChainBuilder::Item(uint16_t id, const ByteVector& value) {
  size_t length = std::min(value.size(), kMaxPayload);
  AppendWord(bytes_, id);
  AppendWord(bytes_, static_cast<uint16_t>(length));
  bytes_.insert(bytes_.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(length));
  return *this;
}

OptionChainBuilder& OptionChainBuilder::Byte(uint16_t id, uint8_t value) { return Item(id, {value}); }

OptionChainBuilder& OptionChainBuilder::Word(uint16_t id, uint16_t value) {
  ByteVector bytes;
  AppendWord(bytes, value);
  return Item(id, bytes);
}

OptionChainBuilder& OptionChainBuilder::Long(uint16_t id, uint32_t value) {
  ByteVector bytes;
  AppendLong(bytes, value);
  return Item(id, bytes);
}

OptionChainBuilder& OptionChainBuilder::Text(uint16_t id, std::string_view text, uint16_t valueLength) {
  ByteVector value(valueLength, 0);
  // The value starts as zeros. "AB" in 4 bytes gives A, B, 0, 0, while a text of 4 characters or
  // more fills the value and leaves no NUL.
  std::copy_n(text.begin(), std::min<size_t>(text.size(), valueLength), value.begin());
  return Item(id, value);
}

OptionChainBuilder& OptionChainBuilder::End() {
  AppendWord(bytes_, OPTION_END);
  AppendWord(bytes_, 0);
  return *this;
}

}  // namespace tremvale
