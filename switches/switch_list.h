#ifndef TREMVALE_SWITCHES_SWITCH_LIST_H_
#define TREMVALE_SWITCHES_SWITCH_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>

#include "switches/switch_entry.h"
#include "switches/switch_state.h"

namespace tremvale {

class StringValue;

// The parsed command line: one entry per argument after the program name,
// in reverse command-line order, so that the first match of a letter is its
// last occurrence. The list never rejects an argument and knows no letters;
// it is complete once constructed and only read afterwards.
//
// Every getter writes its destination, from the entry's value when the
// letter is found and with the caller's default when it is not, and returns
// the entry's state, or ARG_NOT_SPECIFIED when the letter is absent. A
// letter given with an empty value converts the empty text; it never takes
// the default.
class SwitchList {
 public:
  // Reads the arguments 1 to argc - 1 of `argv`; nothing points into the
  // vector afterwards. With `caseSensitive` 0, letters are compared without
  // regard to the case of a to z. Ends the process with a message and
  // status 1 when memory runs out.
  SwitchList(int argc, const char* const* argv, int16_t caseSensitive);

  SwitchList(const SwitchList&) = delete;
  SwitchList& operator=(const SwitchList&) = delete;

  // The entry of the last occurrence of `letter`, or none. Letter 0 finds
  // the last argument that has no letter.
  const SwitchEntry* Find(char letter) const;

  // The first entry, for walking the list along SwitchEntry::Next.
  const SwitchEntry* Head() const { return head_.get(); }

  // Copies the value (or `defaultText`) with its terminator into
  // `destination`: at most destination.size() - 1 characters, the rest cut;
  // nothing is written to an empty destination. Callers that must not cut
  // check the value's length through Find first.
  SwitchState GetText(char letter, std::span<char> destination, std::string_view defaultText) const;

  // The value's first character; the character 0 for an empty value.
  SwitchState GetChar(char letter, char& destination, char defaultValue) const;

  // The GetLong conversion, keeping its low 16 bits as a signed number.
  SwitchState GetInt(char letter, int16_t& destination, int16_t defaultValue) const;

  // Decimal integer after leading white space, with at most one sign,
  // read up to the first non-digit and wrapped modulo 2^32; 0 without digits.
  SwitchState GetLong(char letter, int32_t& destination, int32_t defaultValue) const;

  // Decimal floating point as std::strtof reads it, 0 without a number.
  SwitchState GetFloat(char letter, float& destination, float defaultValue) const;

  // Assigns the value (or `defaultText`) to `destination`. Defined with
  // StringValue, in switches/string_value.cc.
  SwitchState GetString(char letter, StringValue& destination, std::string_view defaultText) const;

  // Writes one line per entry, in list order, then an empty line.
  void Dump(std::ostream& out) const;

  // The converting getters read at most this many characters of a value.
  static constexpr size_t kConversionLength = 100;

 private:
  // Fetches the value into the converting getters' working buffer.
  SwitchState FetchForConversion(char letter, std::span<char, kConversionLength + 1> buffer) const;

  std::unique_ptr<SwitchEntry> head_;
  int16_t caseSensitive_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_SWITCHES_SWITCH_LIST_H_
