/*
 * Packs calendar dates and clock times into single 16-bit numbers.
 */
#include "platform/dos/find_record.h"

namespace tremvale {

uint16_t PackDosDate(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
}

uint16_t PackDosTime(int hours, int minutes, int seconds) {
  // Integer division drops an odd second: 59 is stored as 29.
  return static_cast<uint16_t>(hours * 2048 + minutes * 32 + seconds / 2);
}

}  // namespace tremvale
