/*
 * Holds each text in a heap block of its own, sized to the text plus a terminator. Store replaces
 * the block for constructors and assignments, while joining fills a new one directly; both get it
 * from TakeBlock, which checks the limit before the length is narrowed to 16 bits. Only the case
 * conversions change a block in place.
 */
#include "switches/string_value.h"

#include <charconv>
#include <cstring>
#include <new>
#include <string>

#include "switches/fatal_stop.h"
#include "switches/letter_case.h"
#include "switches/switch_list.h"

namespace tremvale {

namespace {

[[noreturn]] void StopForOverlongText(size_t length) {
  StopWithMessage("A text of " + std::to_string(length) + " characters is too long; at most " +
                  std::to_string(StringValue::kMaxLength) + " can be held.\n");
}

}  // namespace

std::unique_ptr<char[]> StringValue::TakeBlock(size_t length) {
  if (length > static_cast<size_t>(kMaxLength))
    StopForOverlongText(length);
  // The nothrow form returns null instead of throwing, so a failure ends in the program's own
  // message.
  std::unique_ptr<char[]> block(new (std::nothrow) char[length + 1]);
  if (!block)
    StopForLackOfMemory();
  block[length] = '\0';
  return block;
}

void StringValue::Store(std::string_view text) {
  // Without a zero byte, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  // The new block is filled before the old one goes, so a text that lies
  // inside the old block is read while it is still there.
  std::unique_ptr<char[]> block = TakeBlock(text.size());
  std::memcpy(block.get(), text.data(), text.size());
  text_ = std::move(block);
  length_ = static_cast<int16_t>(text.size());
}

StringValue::StringValue(int16_t number) {
  // A minus sign and at most five digits.
  char digits[8];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
  Store(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
}

StringValue::StringValue(std::string_view text) { Store(text); }

StringValue::StringValue(const StringValue& source) {
  if (source.HasBlock())
    Store(source.View());
}

StringValue& StringValue::operator=(const StringValue& source) {
  if (&source != this)
    Store(source.View());
  return *this;
}

StringValue& StringValue::operator=(std::string_view text) {
  Store(text);
  return *this;
}

StringValue operator+(const StringValue& first, const StringValue& second) {
  const size_t firstLength = static_cast<size_t>(first.length_);
  // Added as size_t, two texts of 32767 give 65534, which TakeBlock refuses; in 16 bits the sum
  // would be -2.
  const size_t length = firstLength + static_cast<size_t>(second.length_);
  StringValue joined;
  joined.text_ = StringValue::TakeBlock(length);
  std::memcpy(joined.text_.get(), first.Text(), firstLength);
  std::memcpy(joined.text_.get() + firstLength, second.Text(), static_cast<size_t>(second.length_));
  joined.length_ = static_cast<int16_t>(length);
  return joined;
}

// The joined text is complete before the old block is replaced, so `tail` may be this same
// StringValue.
StringValue StringValue::operator+=(const StringValue& tail) {
  *this = *this + tail;
  return *this;
}

StringValue& StringValue::ToUpper() {
  // Without a block the length is 0, so the null pointer is not touched.
  for (int16_t i = 0; i < length_; ++i)
    text_[i] = UpperLetter(text_[i]);
  return *this;
}

StringValue& StringValue::ToLower() {
  for (int16_t i = 0; i < length_; ++i)
    text_[i] = LowerLetter(text_[i]);
  return *this;
}

std::ostream& operator<<(std::ostream& out, const StringValue& value) {
  return out.write(value.Text(), value.Length());
}

SwitchState SwitchList::GetString(char letter, StringValue& destination, std::string_view defaultText) const {
  const SwitchEntry* entry = Find(letter);
  // The default serves only when Find gives no entry; an entry's value is used even when empty.
  destination = entry ? entry->Value() : defaultText;
  return entry ? entry->State() : ARG_NOT_SPECIFIED;
}

}  // namespace tremvale
