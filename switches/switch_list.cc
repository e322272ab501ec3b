/*
 * Builds a chain of parsed arguments and answers lookups from it. Find walks the chain from the
 * head, and GetText turns its result into a copied text and a state. The character and number
 * getters have GetText fill a fixed-size buffer on their stack, then convert that buffer or take
 * the default, depending on the state. Construction alone changes the chain, so the getters can be
 * called in any order.
 */
#include "switches/switch_list.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "switches/fatal_stop.h"
#include "switches/letter_case.h"

namespace tremvale {

namespace {

using ConversionBuffer = std::array<char, SwitchList::kConversionLength + 1>;

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Unsigned arithmetic wraps modulo 2^32 by definition; the conversion back
// to a signed number keeps the bits.
int32_t DecimalToLong(const char* text) {
  while (IsWhiteSpace(*text))
    ++text;
  // At most one sign is consumed: "+-3" leaves the text at '-', where the digit loop stops at
  // once, and the result is 0.
  bool negative = false;
  if (*text == '+' || *text == '-')
    negative = *text++ == '-';
  uint32_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    magnitude = magnitude * 10u + static_cast<uint32_t>(*text - '0');
  // For "-4294967295" the magnitude is 4294967295, and 0u - magnitude wraps to 1.
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

// The labels are padded to one width, so "value=" starts in the same column on each line. A state
// outside the four gives null, which makes Dump skip the entry.
const char* StateAndValueLabel(SwitchState state) {
  switch (state) {
    case ARG_NOT_SPECIFIED:
      return "  state=ARG_NOT_SPECIFIED   value=";
    case ARG_CLEAR:
      return "  state=ARG_CLEAR           value=";
    case ARG_SET:
      return "  state=ARG_SET             value=";
    case ARG_NO_SWITCH:
      return "  state=ARG_NO_SWITCH       value=";
  }
  return nullptr;
}

}  // namespace

SwitchList::SwitchList(int argc, const char* const* argv, int16_t caseSensitive) : caseSensitive_(caseSensitive) {
  // Putting each argument in front of the ones before it leaves the last
  // argument at the head.
  try {
    for (int i = 1; i < argc; ++i)
      head_ = std::make_unique<SwitchEntry>(argv[i], std::move(head_));
  } catch (const std::bad_alloc&) {
    StopForLackOfMemory();
  }
}

const SwitchEntry* SwitchList::Find(char letter) const {
  const char wanted = caseSensitive_ ? letter : UpperLetter(letter);
  for (const SwitchEntry* entry = head_.get(); entry; entry = entry->Next()) {
    const char candidate = caseSensitive_ ? entry->Letter() : UpperLetter(entry->Letter());
    if (candidate == wanted)
      return entry;
  }
  return nullptr;
}

SwitchState SwitchList::GetText(char letter, std::span<char> destination, std::string_view defaultText) const {
  const SwitchEntry* entry = Find(letter);
  if (!destination.empty()) {
    const std::string_view text = entry ? entry->Value() : defaultText;
    // The subtraction needs the check for an empty destination: with size 0 it would wrap to a
    // huge count. A destination of 10 takes the first 9 characters of "ABCDEFGHIJ".
    const size_t count = std::min(text.size(), destination.size() - 1);
    std::memcpy(destination.data(), text.data(), count);
    destination[count] = '\0';
  }
  return entry ? entry->State() : ARG_NOT_SPECIFIED;
}

// The empty default leaves a terminated text in the buffer even when the letter is absent.
SwitchState SwitchList::FetchForConversion(char letter, std::span<char, kConversionLength + 1> buffer) const {
  return GetText(letter, buffer, "");
}

SwitchState SwitchList::GetChar(char letter, char& destination, char defaultValue) const {
  ConversionBuffer buffer;
  const SwitchState state = FetchForConversion(letter, buffer);
  // The state picks the default, not the text, because a present but empty value also leaves 0 in
  // buffer[0].
  destination = state == ARG_NOT_SPECIFIED ? defaultValue : buffer[0];
  return state;
}

SwitchState SwitchList::GetInt(char letter, int16_t& destination, int16_t defaultValue) const {
  ConversionBuffer buffer;
  const SwitchState state = FetchForConversion(letter, buffer);
  // Going through uint16_t keeps the low 16 bits: 32768 is 0x8000 and becomes -32768, while 65537
  // becomes 1.
  destination = state == ARG_NOT_SPECIFIED
                    ? defaultValue
                    : static_cast<int16_t>(static_cast<uint16_t>(DecimalToLong(buffer.data())));
  return state;
}

SwitchState SwitchList::GetLong(char letter, int32_t& destination, int32_t defaultValue) const {
  ConversionBuffer buffer;
  const SwitchState state = FetchForConversion(letter, buffer);
  destination = state == ARG_NOT_SPECIFIED ? defaultValue : DecimalToLong(buffer.data());
  return state;
}

// std::strtof follows the C locale's decimal point; the program never
// changes the locale, so the point is ".".
SwitchState SwitchList::GetFloat(char letter, float& destination, float defaultValue) const {
  ConversionBuffer buffer;
  const SwitchState state = FetchForConversion(letter, buffer);
  destination = state == ARG_NOT_SPECIFIED ? defaultValue : std::strtof(buffer.data(), nullptr);
  return state;
}

void SwitchList::Dump(std::ostream& out) const {
  for (const SwitchEntry* entry = head_.get(); entry; entry = entry->Next()) {
    const char* label = StateAndValueLabel(entry->State());
    if (!label)
      continue;
    // An entry without a letter writes the byte 0 after "l=".
    out << "l=";
    out.put(entry->Letter());
    out << label << entry->Value() << '\n';
  }
  out << '\n';
}

}  // namespace tremvale
