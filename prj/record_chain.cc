/*
 * Steps through a project file by adding each claimed length to a running offset, and passes the
 * heads to a callback while noting how the chain ends. No head is kept, so a caller that needs the
 * records must store them.
 */
#include "prj/record_chain.h"

#include <algorithm>
#include <cstddef>

#include "project/little_endian.h"
#include "project/project_format.h"

namespace tremvale {

RecordChain WalkRecordChain(ProjectBytes& file, const std::function<void(const RecordHead&)>& visit) {
  RecordChain chain;
  uint64_t size = file.Size();
  uint64_t zeroTail = file.ZeroTailStart();
  uint64_t offset = kFirstRecordOffset;
  while (offset < size) {
    // Both conditions matter: zeros before the end record are walked as empty records, and zeros
    // behind it are padding only once nothing else follows them.
    if (chain.endFound && offset >= zeroTail) {
      chain.zeroPadding = uint32_t(size - offset);
      break;
    }
    if (size - offset < kRecordHeadSize) {
      chain.cutHeadOffset = uint32_t(offset);
      chain.cutHeadBytes = uint32_t(size - offset);
      break;
    }
    RecordHead head;
    head.offset = uint32_t(offset);
    head.tag = file.Word(offset + kRecordTagOffset).value_or(SECTION_END);
    head.length = file.Word(offset + kRecordLengthOffset).value_or(0);
    uint64_t payload = offset + kRecordHeadSize;
    head.present = uint32_t(std::min<uint64_t>(head.length, size - payload));
    // Taken before endFound is updated, so the first end record is not itself marked as behind the
    // end.
    head.behindEnd = chain.endFound;
    visit(head);
    if (head.tag == SECTION_END)
      chain.endFound = true;
    // Steps by the claimed length, not the present one, so a record cut short carries the offset
    // past the size and ends the loop.
    offset = payload + head.length;
  }
  return chain;
}

RecordChain WalkRecordChain(std::span<const uint8_t> file, const std::function<void(const RecordHead&)>& visit) {
  HeldProjectBytes bytes(file);
  return WalkRecordChain(bytes, visit);
}

std::string_view SectionKindName(uint16_t tag) {
  switch (tag) {
    case kFixedArrayTag:
      return "fixed array";
    case kOptionTag:
      return "options";
    case kWordPairTag:
      return "word pair";
    case kSingleRecordTag:
      return "single record";
    case kFileListTag:
      return "file list";
    case kDependencyTag:
      return "dependencies";
    case kOffsetTableTag:
      return "offset table";
    case SECTION_END:
      return "end";
    default:
      return "unknown";
  }
}

}  // namespace tremvale
