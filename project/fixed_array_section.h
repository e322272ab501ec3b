#ifndef TREMVALE_PROJECT_FIXED_ARRAY_SECTION_H_
#define TREMVALE_PROJECT_FIXED_ARRAY_SECTION_H_

#include <cstdint>
#include <optional>
#include <span>

#include "project/project_section.h"

namespace tremvale {

// The tag 10 record: an array of 323-byte elements that the program carries
// without interpreting them.
class FixedArraySection : public ProjectSection {
 public:
  explicit FixedArraySection(TrackedFile& file) : ProjectSection(file, kFixedArrayTag) {}

  int Load() override;

  // -1 before the first Load; then the number of whole elements (0 when
  // the record is absent or its load failed).
  int16_t Count() const { return count_; }
  // Element `index` (0 to Count() - 1), or none.
  std::optional<std::span<uint8_t>> GetElement(int index) const;

 private:
  int16_t count_ = -1;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_FIXED_ARRAY_SECTION_H_
