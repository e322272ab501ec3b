#ifndef TREMVALE_PRJ_RECORD_CHAIN_H_
#define TREMVALE_PRJ_RECORD_CHAIN_H_

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "prj/project_bytes.h"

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

}  // namespace tremvale

#endif  // TREMVALE_PRJ_RECORD_CHAIN_H_
