/*
 * Loads a node table record and takes its signed slot count from the payload, or 0 when the count
 * word is not wholly there.
 */
#include "project/node_table_section.h"

#include "project/little_endian.h"

namespace tremvale {

int NodeTableSection::Load() {
  int result = ProjectSection::Load();
  count_ = static_cast<int16_t>(ReadWord(Payload(), kNodeCountOffset).value_or(0));
  return result;
}

}  // namespace tremvale
