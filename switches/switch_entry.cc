#include "switches/switch_entry.h"

#include <utility>

namespace tremvale {

namespace {

SwitchState StateOfPrefix(char first) {
  switch (first) {
    case '-':
      return ARG_CLEAR;
    case '+':
      return ARG_SET;
    default:
      return ARG_NO_SWITCH;
  }
}

}  // namespace

SwitchEntry::SwitchEntry(std::string_view argument, std::unique_ptr<SwitchEntry> next)
    : next_(std::move(next)), state_(argument.empty() ? ARG_NO_SWITCH : StateOfPrefix(argument[0])) {
  if (state_ == ARG_NO_SWITCH) {
    value_ = argument;
    return;
  }
  // A lone "-" or "+" has neither letter nor value.
  if (argument.size() >= 2) {
    letter_ = argument[1];
    value_ = argument.substr(2);
  }
}

// Releases the chain behind this entry one link at a time, so that a long
// command line does not nest one destructor call per argument.
SwitchEntry::~SwitchEntry() {
  std::unique_ptr<SwitchEntry> rest = std::move(next_);
  while (rest)
    rest = std::move(rest->next_);
}

}  // namespace tremvale
