#ifndef TREMVALE_PROJECT_WORD_PAIR_SECTION_H_
#define TREMVALE_PROJECT_WORD_PAIR_SECTION_H_

#include <cstdint>

#include "project/project_section.h"

namespace tremvale {

// The tag 51 record: two 16-bit words at payload bytes 2-3 and 4-5; the
// rest is carried without being interpreted.
class WordPairSection : public ProjectSection {
 public:
  explicit WordPairSection(TrackedFile& file) : ProjectSection(file, kWordPairTag) {}

  int Load() override;

  // Copies of the two words; 0xFFFF before the first Load, and for a word
  // that the loaded payload does not hold.
  uint16_t FirstWord() const { return firstWord_; }
  uint16_t SecondWord() const { return secondWord_; }

 private:
  uint16_t firstWord_ = kWordPairAbsent;
  uint16_t secondWord_ = kWordPairAbsent;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_WORD_PAIR_SECTION_H_
