#include "prj/record_chain.h"

#include <algorithm>
#include <cstddef>

#include "project/little_endian.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

// Where the zero bytes that end the file begin.
size_t ZeroTailStart(std::span<const uint8_t> file) {
  size_t end = file.size();
  while (end > 0 && file[end - 1] == 0)
    --end;
  return end;
}

}  // namespace

RecordChain WalkRecordChain(std::span<const uint8_t> file, const std::function<void(const RecordHead&)>& visit) {
  RecordChain chain;
  size_t zeroTail = ZeroTailStart(file);
  size_t offset = kFirstRecordOffset;
  while (offset < file.size()) {
    if (chain.endFound && offset >= zeroTail) {
      chain.zeroPadding = uint32_t(file.size() - offset);
      break;
    }
    if (!FitsWithin(file.size(), offset, kRecordHeadSize)) {
      chain.cutHeadOffset = uint32_t(offset);
      chain.cutHeadBytes = uint32_t(file.size() - offset);
      break;
    }
    RecordHead head;
    head.offset = uint32_t(offset);
    head.tag = *ReadWord(file, offset + kRecordTagOffset);
    head.length = *ReadWord(file, offset + kRecordLengthOffset);
    size_t payload = offset + kRecordHeadSize;
    head.present = uint32_t(std::min<size_t>(head.length, file.size() - payload));
    head.behindEnd = chain.endFound;
    visit(head);
    if (head.tag == SECTION_END)
      chain.endFound = true;
    offset = payload + head.length;
  }
  return chain;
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
