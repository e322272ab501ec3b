#ifndef TREMVALE_SWITCHES_SWITCH_STATE_H_
#define TREMVALE_SWITCHES_SWITCH_STATE_H_

#include <cstdint>

namespace tremvale {

// How a switch was written on the command line. The numbers are fixed:
// callers compare the getters' results with them, and 0 means the letter
// was not given at all.
enum SwitchState : int16_t {
  ARG_NOT_SPECIFIED = 0,  // no entry has the letter; never stored in an entry
  ARG_CLEAR = 1,          // the argument began with "-"
  ARG_SET = 2,            // the argument began with "+"
  ARG_NO_SWITCH = 3,      // any other first character, or an empty argument
};

}  // namespace tremvale

#endif  // TREMVALE_SWITCHES_SWITCH_STATE_H_
