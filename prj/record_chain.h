#ifndef TREMVALE_PRJ_RECORD_CHAIN_H_
#define TREMVALE_PRJ_RECORD_CHAIN_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tremvale {

// One record head of a project file, as the chain holds it.
struct RecordHead {
  uint32_t offset = 0;      // of its tag word, from the start of the file
  uint16_t tag = 0;
  uint16_t length = 0;      // the payload length its head claims
  uint32_t present = 0;     // payload bytes the file holds (less than length: cut short)
  bool behindEnd = false;   // lies behind the end record, where readers read nothing

  bool CutShort() const { return present < length; }
};

// Every record of a project file in file order: the chain from the first
// record to its end record, then whatever records follow it. The project
// library's sections stop at the end record; this list is for showing and
// checking what the file holds.
struct RecordChain {
  std::vector<RecordHead> records;  // the end record included
  bool endFound = false;            // a record with tag SECTION_END was met
  uint32_t cutHeadOffset = 0;       // where a head cut short by the end of the file begins
  uint32_t cutHeadBytes = 0;        // its bytes (1 to 3); 0 when every head is whole
  uint32_t zeroPadding = 0;         // zero bytes behind the end record, up to the end of the file
};

// Reads the record heads of `file` from behind its header. Zero bytes that
// fill the rest of the file behind the end record are counted as padding,
// not listed as empty records.
RecordChain ReadRecordChain(std::span<const uint8_t> file);

// What a record of `tag` holds, in a word or two: "options", "file list",
// "dependencies", ..., "end", or "unknown".
std::string_view SectionKindName(uint16_t tag);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_RECORD_CHAIN_H_
