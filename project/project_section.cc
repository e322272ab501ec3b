#include "project/project_section.h"

#include <cstdint>
#include <new>
#include <utility>

#include "project/little_endian.h"

namespace tremvale {

ProjectSection::ProjectSection(TrackedFile& file, uint16_t wantedTag) : file_(&file) { Find(wantedTag); }

void ProjectSection::Find(uint16_t wantedTag) {
  file_->Seek(kFirstRecordOffset);
  for (;;) {
    uint32_t recordOffset = file_->Offset();
    uint8_t head[kRecordHeadSize];
    if (file_->Read(head, kRecordHeadSize) != 0)
      return;  // the file ended before a terminator: not found
    uint16_t tag = *ReadWord(head, kRecordTagOffset);
    uint16_t length = *ReadWord(head, kRecordLengthOffset);
    // A failed move does not end the scan: the next head read decides.
    file_->Skip(length);
    if (tag == wantedTag) {
      tag_ = tag;
      length_ = length;
      recordOffset_ = recordOffset;
      return;
    }
    if (tag == SECTION_END)
      return;
  }
}

std::span<uint8_t> ProjectSection::Payload() const {
  if (!payload_)
    return {};
  return {payload_.get(), length_};
}

int ProjectSection::Load() {
  if (!IsFound())
    return 0;
  payload_.reset();
  if (length_ == 0)
    return 0;
  return ReadPayload();
}

int ProjectSection::ReadPayload() {
  std::unique_ptr<uint8_t[]> payload(new (std::nothrow) uint8_t[length_]);
  if (!payload)
    return 1;
  // The payload's offset is computed in 32 bits and must not wrap.
  if (recordOffset_ > UINT32_MAX - kRecordHeadSize)
    return 1;
  if (file_->Seek(recordOffset_ + kRecordHeadSize) != 0 || file_->Read(payload.get(), length_) != 0)
    return 1;
  payload_ = std::move(payload);
  return 0;
}

int ProjectSection::Save(TrackedFile& output) {
  if (!IsFound())
    return 0;
  if (length_ != 0 && !payload_)
    return 1;
  uint8_t head[kRecordHeadSize];
  WriteWord(head, kRecordTagOffset, tag_);
  WriteWord(head, kRecordLengthOffset, length_);
  bool failed = output.Write(head + kRecordTagOffset, 2) != 0;
  failed |= output.Write(head + kRecordLengthOffset, 2) != 0;
  if (length_ != 0)
    failed |= output.Write(payload_.get(), length_) != 0;
  return failed ? 1 : 0;
}

}  // namespace tremvale
