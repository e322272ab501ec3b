#ifndef TREMVALE_PROJECT_SINGLE_RECORD_SECTION_H_
#define TREMVALE_PROJECT_SINGLE_RECORD_SECTION_H_

#include <cstdint>
#include <span>

#include "project/project_section.h"

namespace tremvale {

// The tag 52 record: one record filling the whole payload, carried without
// being interpreted.
class SingleRecordSection : public ProjectSection {
 public:
  explicit SingleRecordSection(TrackedFile& file) : ProjectSection(file, kSingleRecordTag) {}

  // The record, in place in the payload; empty (none) before the first
  // Load, when the payload is empty, absent, or its load failed.
  std::span<uint8_t> Record() const { return Payload(); }
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_SINGLE_RECORD_SECTION_H_
