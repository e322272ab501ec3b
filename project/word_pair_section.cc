/*
 * Load has the base class fetch the payload, then refreshes both words even when that failed.
 */
#include "project/word_pair_section.h"

#include "project/little_endian.h"

namespace tremvale {

int WordPairSection::Load() {
  int result = ProjectSection::Load();
  firstWord_ = ReadWord(Payload(), kWordPairFirstOffset).value_or(kWordPairAbsent);
  secondWord_ = ReadWord(Payload(), kWordPairSecondOffset).value_or(kWordPairAbsent);
  return result;
}

}  // namespace tremvale
