#ifndef TREMVALE_SWITCHES_SWITCH_ENTRY_H_
#define TREMVALE_SWITCHES_SWITCH_ENTRY_H_

#include <memory>
#include <string>
#include <string_view>

#include "switches/switch_state.h"

namespace tremvale {

// One command-line argument, parsed. Only the first character decides:
// "-" or "+" followed by a letter (any character at all) and the value
// directly behind it; anything else is a bare argument whose value is the
// whole argument. An entry is a link of the switch list's chain and owns
// the rest of the chain behind it.
class SwitchEntry {
 public:
  // Parses `argument` and puts the entry in front of `next`.
  SwitchEntry(std::string_view argument, std::unique_ptr<SwitchEntry> next);
  ~SwitchEntry();

  SwitchEntry(const SwitchEntry&) = delete;
  SwitchEntry& operator=(const SwitchEntry&) = delete;

  const SwitchEntry* Next() const { return next_.get(); }

  // The letter in the case in which it was written; 0 when the argument
  // has none (a bare argument, or a lone "-" or "+").
  char Letter() const { return letter_; }

  // The rest of the argument after the prefix and the letter; possibly
  // empty. Zero-terminated, so ValueText() can be handed on as a C text.
  std::string_view Value() const { return value_; }
  const char* ValueText() const { return value_.c_str(); }

  // ARG_CLEAR, ARG_SET or ARG_NO_SWITCH.
  SwitchState State() const { return state_; }

 private:
  std::unique_ptr<SwitchEntry> next_;
  char letter_ = 0;
  std::string value_;
  SwitchState state_ = ARG_NO_SWITCH;
};

}  // namespace tremvale

#endif  // TREMVALE_SWITCHES_SWITCH_ENTRY_H_
