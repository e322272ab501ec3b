#ifndef TREMVALE_PROJECT_PROJECT_FORMAT_H_
#define TREMVALE_PROJECT_PROJECT_FORMAT_H_

// The layout of an IDE project file (.PRJ), in one place. Every integer in
// the file is little-endian; offsets count from the start of the file unless
// a name says they count within a payload, node, entry or item.

#include <array>
#include <cstddef>
#include <cstdint>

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

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_PROJECT_FORMAT_H_
