#ifndef TREMVALE_PRJ_OPTION_CHANGE_H_
#define TREMVALE_PRJ_OPTION_CHANGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "project/option_section.h"

namespace tremvale {

// One option to change: its id and the new value as the user wrote it.
struct OptionAssignment {
  uint16_t id = 0;
  std::string value;
};

// "ID=VALUE" for an option that the project library can set; none, with
// `error` set, for another text or id.
std::optional<OptionAssignment> ParseAssignment(std::string_view text, std::string& error);

// The outcome of one change.
struct OptionChange {
  bool changed = false;  // the setter wrote the value
  std::string before;    // the value before and after, as show prints them
  std::string after;
  std::string refusal;   // why the value was not written; empty when it was
  bool usageError = false;  // the value is no value of the option at all
};

// Writes `assignment` through the option's own setter. A text too long
// for its item, a number outside the setter's accepted set and an option
// that the file does not hold are refused with a message, and then
// nothing has changed.
OptionChange ApplyAssignment(OptionSection& options, const OptionAssignment& assignment);

// "301 (output directory)", "252": how messages name an option.
std::string OptionName(uint16_t id);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_OPTION_CHANGE_H_
