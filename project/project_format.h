#ifndef TREMVALE_PROJECT_PROJECT_FORMAT_H_
#define TREMVALE_PROJECT_PROJECT_FORMAT_H_

// The layout of an IDE project file (.PRJ), in one place. Every integer in
// the file is little-endian; offsets count from the start of the file unless
// a name says they count within a payload, node, entry or item.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos/binary_stream.h"
#include "project/tracked_file.h"

namespace tremvale {

// ---- Header ---------------------------------------------------------------

inline constexpr size_t kHeaderSize = 32;

// "Turbo C Project File " followed by 0x1A and a NUL.
inline constexpr size_t kSignatureTextSize = 23;
inline constexpr std::array<uint8_t, kSignatureTextSize> kSignatureText = {
    'T', 'u', 'r', 'b', 'o', ' ', 'C', ' ', 'P', 'r', 'o', 'j',
    'e', 'c', 't', ' ', 'F', 'i', 'l', 'e', ' ', 0x1A, 0x00};

inline constexpr size_t kBinarySignatureSize = 7;
inline constexpr std::array<uint8_t, kBinarySignatureSize> kBinarySignature = {0x01, 0x0D, 0x12, 0x17,
                                                                               0x01, 0x1A, 0x00};

inline constexpr size_t kVersionOffset = 30;   // the 16-bit version word
inline constexpr uint8_t kVersionMajor7 = 7;   // high byte the format check knows
inline constexpr uint8_t kVersionMinor1 = 1;   // low byte it tells apart under 7
inline constexpr uint16_t kVersion7_1 = 0x0701;

// How CheckProjectFormat judges a header.
enum ProjectFormat {
  FORMAT_OTHER_VERSION = 0,    // signatures match, high version byte is not 7
  FORMAT_VERSION_7_1 = 1,      // signatures match, version 7.1
  FORMAT_VERSION_7_OTHER = 2,  // signatures match, high byte 7, low byte not 1
  FORMAT_NOT_PROJECT_FILE = 3  // the header could not be read or a signature differs
};

// ---- Record chain ----------------------------------------------------------

// The first record begins right behind the header; each record is a 16-bit
// tag, a 16-bit payload length and the payload.
inline constexpr uint32_t kFirstRecordOffset = kHeaderSize;
inline constexpr size_t kRecordTagOffset = 0;
inline constexpr size_t kRecordLengthOffset = 2;
inline constexpr size_t kRecordHeadSize = 4;

// Tags that are not sections: the end of the chain, and what a section
// object holds when its record is not in the file.
enum SectionTag : uint16_t {
  SECTION_NOT_FOUND = 0xFFFE,  // -2 as a signed 16-bit tag
  SECTION_END = 0xFFFF
};

inline constexpr uint16_t kFixedArrayTag = 10;
inline constexpr uint16_t kOptionTag = 50;
inline constexpr uint16_t kWordPairTag = 51;
inline constexpr uint16_t kSingleRecordTag = 52;
inline constexpr uint16_t kFileListTag = 53;
inline constexpr uint16_t kDependencyTag = 54;
inline constexpr uint16_t kOffsetTableTag = 55;

// ---- Tag 10: array of elements that are carried, not interpreted -----------

inline constexpr size_t kFixedArrayElementSize = 323;

// ---- Tag 51: two words -------------------------------------------------------

inline constexpr size_t kWordPairFirstOffset = 2;
inline constexpr size_t kWordPairSecondOffset = 4;
inline constexpr uint16_t kWordPairAbsent = 0xFFFF;

// ---- Tag 53: the file list, an array of FileEntry records --------------------

inline constexpr size_t kFileEntrySize = 108;
inline constexpr size_t kFileEntryFlagsOffset = 1;
inline constexpr uint8_t kFileEntryEndFlag = 0x80;
inline constexpr size_t kFileEntryDependencyNodeOffset = 2;
inline constexpr size_t kFileEntryPathOffset = 20;
inline constexpr size_t kFileEntryPathSize = 88;
inline constexpr uint16_t kNoDependencyNode = 0;

// ---- Tags 54 and 55: node tables ----------------------------------------------

// The payload begins with the signed 16-bit slot count N; slot k (1 to N)
// is the word 2 * k bytes in and holds node k's offset within the payload.
inline constexpr size_t kNodeCountOffset = 0;
inline constexpr size_t kNodeSlotSize = 2;
inline constexpr uint16_t kEmptySlot = 0;
inline constexpr uint16_t kEmptySlotAlso = 0xFFFF;

// A dependency list node: 6-byte cells, the first holding the kind and the
// signed 16-bit cell count C; cell i (1 to C - 1) names a name node.
inline constexpr size_t kNodeKindOffset = 0;
inline constexpr uint8_t kDependencyListKind = 0;
inline constexpr size_t kDependencyCellSize = 6;
inline constexpr size_t kDependencyCellCountOffset = 2;
inline constexpr size_t kDependencyCellNodeOffset = 4;  // within a cell
inline constexpr uint16_t kDependencyListEnd = 0xFFFF;

// A name node: the path of one include file from byte 5 up to its NUL.
// The IDE writes 0xFF as its first byte; any first byte but 0 marks a
// node that is no dependency list.
inline constexpr size_t kNameNodePathOffset = 5;
inline constexpr uint8_t kNameNodeKind = 0xFF;

// ---- Tag 50: the option item chain -----------------------------------------------

inline constexpr size_t kOptionIdOffset = 0;
inline constexpr size_t kOptionLengthOffset = 2;
inline constexpr size_t kOptionHeadSize = 4;

enum OptionChainMark : uint16_t { OPTION_END = 0xFFFF };

inline constexpr uint16_t kOptionFlag206 = 206;
inline constexpr uint16_t kOptionLong246 = 246;
inline constexpr uint16_t kOptionByte252 = 252;
inline constexpr uint16_t kOptionLong279 = 279;
inline constexpr uint16_t kOptionText301 = 301;
inline constexpr uint16_t kOptionText302 = 302;
inline constexpr uint16_t kOptionLibraryDirectories = 303;
inline constexpr uint16_t kOptionText307 = 307;
inline constexpr uint16_t kOptionFlag3004 = 3004;
inline constexpr uint16_t kOptionChoice3005 = 3005;
inline constexpr uint16_t kOptionChoice3006 = 3006;
inline constexpr uint16_t kOptionChoice3007 = 3007;

// The library directories (option 303) are separated by this character.
inline constexpr char kLibraryDirectorySeparator = ';';

// Bounds-checked little-endian access to the bytes of a project file,
// assembled byte by byte so that it reads the same on any host. A value
// that would reach past the end of the bytes is absent (none), and a write
// that would is refused; nothing outside the span is ever touched.

// True when `size` bytes from `offset` lie wholly inside `total` bytes.
constexpr bool FitsWithin(size_t total, size_t offset, size_t size) {
  return offset <= total && size <= total - offset;
}

// Defined here, since the dependency walk reads a few words at every
// visit and a call would cost more than the read.
inline std::optional<uint8_t> ReadByte(std::span<const uint8_t> bytes, size_t offset) {
  if (!FitsWithin(bytes.size(), offset, 1))
    return std::nullopt;
  return bytes[offset];
}

inline std::optional<uint16_t> ReadWord(std::span<const uint8_t> bytes, size_t offset) {
  if (!FitsWithin(bytes.size(), offset, 2))
    return std::nullopt;
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::optional<uint32_t> ReadLong(std::span<const uint8_t> bytes, size_t offset) {
  if (!FitsWithin(bytes.size(), offset, 4))
    return std::nullopt;
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Each returns false, writing nothing, when the value does not fit.
bool WriteByte(std::span<uint8_t> bytes, size_t offset, uint8_t value);
bool WriteWord(std::span<uint8_t> bytes, size_t offset, uint16_t value);
bool WriteLong(std::span<uint8_t> bytes, size_t offset, uint32_t value);

// The text that begins `offset` bytes in and ends before the first NUL, or
// at the end of the bytes when there is none; none when `offset` lies at
// or beyond the end.
std::optional<std::string_view> ReadText(std::span<const uint8_t> bytes, size_t offset);

// The bytes of a project file as the walk over its record chain reads
// them: its size, a word at an offset, and where the zero bytes that end
// it begin. Held in memory, or read from the file a window at a time.
class ProjectBytes {
 public:
  virtual ~ProjectBytes() = default;

  virtual uint64_t Size() const = 0;
  // The little-endian word at `offset`; none where fewer than two bytes
  // are there.
  virtual std::optional<uint16_t> Word(uint64_t offset) = 0;
  // Where the zero bytes that end the file begin: Size() when it ends in
  // another byte.
  virtual uint64_t ZeroTailStart() const = 0;
};

// Bytes held in memory.
class HeldProjectBytes : public ProjectBytes {
 public:
  explicit HeldProjectBytes(std::span<const uint8_t> bytes);

  uint64_t Size() const override { return bytes_.size(); }
  std::optional<uint16_t> Word(uint64_t offset) override;
  uint64_t ZeroTailStart() const override { return zeroTail_; }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t zeroTail_;
};

// Bytes read from a stream: one pass finds the size and the zero tail,
// then words come from a window of the file that moves as the walk does,
// so that a file of any size is walked in little memory.
class StreamedProjectBytes : public ProjectBytes {
 public:
  explicit StreamedProjectBytes(std::unique_ptr<BinaryStream> stream);

  // False when a read failed: the file could not be read to its end.
  bool IsReadable() const { return readable_; }

  uint64_t Size() const override { return size_; }
  std::optional<uint16_t> Word(uint64_t offset) override;
  uint64_t ZeroTailStart() const override { return zeroTail_; }

 private:
  bool Fill(uint64_t offset);

  std::unique_ptr<BinaryStream> stream_;
  bool readable_ = true;
  uint64_t size_ = 0;
  uint64_t zeroTail_ = 0;
  std::vector<uint8_t> window_;
  uint64_t windowStart_ = 0;
};

// One record head of a project file, as the chain holds it.
struct RecordHead {
  uint32_t offset = 0;      // of its tag word, from the start of the file
  uint16_t tag = 0;
  uint16_t length = 0;      // the payload length its head claims
  uint32_t present = 0;     // payload bytes the file holds (less than length: cut short)
  bool behindEnd = false;   // lies behind the end record, where readers read nothing

  bool CutShort() const { return present < length; }
};

// How the record chain of a project file ends, as a walk over every
// record in file order finds it: the chain from the first record to its
// end record, then whatever records follow it. The project library's
// sections stop at the end record; the walk is for showing and checking
// what the file holds.
struct RecordChain {
  bool endFound = false;            // a record with tag SECTION_END was met
  uint32_t cutHeadOffset = 0;       // where a head cut short by the end of the file begins
  uint32_t cutHeadBytes = 0;        // its bytes (1 to 3); 0 when every head is whole
  uint32_t zeroPadding = 0;         // zero bytes behind the end record, up to the end of the file
};

// Hands each record head of `file`, from behind its header and in file
// order, to `visit`, one at a time: a file of millions of records is
// walked without holding them. Zero bytes that fill the rest of the file
// behind the end record are counted as padding, not handed over as empty
// records.
RecordChain WalkRecordChain(ProjectBytes& file, const std::function<void(const RecordHead&)>& visit);
// The same over bytes held in memory.
RecordChain WalkRecordChain(std::span<const uint8_t> file, const std::function<void(const RecordHead&)>& visit);

// What a record of `tag` holds, in a word or two: "options", "file list",
// "dependencies", ..., "end", or "unknown".
std::string_view SectionKindName(uint16_t tag);

// Judges the header of an open project file: both signatures and the
// version word. Leaves the file rewound to its start (offset 0). The
// section objects never look at the header; call this before them when the
// header matters. `unreadable`, when given, is set to whether the file
// could not be moved in or read (a header cut short by the end of the file
// is merely no project file's).
ProjectFormat CheckProjectFormat(TrackedFile& file, bool* unreadable = nullptr);

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_PROJECT_FORMAT_H_
