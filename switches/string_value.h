#ifndef TREMVALE_SWITCHES_STRING_VALUE_H_
#define TREMVALE_SWITCHES_STRING_VALUE_H_

#include <cstdint>
#include <memory>
#include <ostream>
#include <string_view>

namespace tremvale {

// An owning, zero-terminated text on the heap with a 16-bit length, copied
// deeply on every copy and assignment. A StringValue made by default
// construction (or copied from one) has no block; it reads as the empty
// text wherever it is a source.
//
// A text cannot be longer than kMaxLength characters: storing or joining a
// longer one ends the process with a message and status 1, as running out
// of memory does, rather than wrap the length.
class StringValue {
 public:
  static constexpr int32_t kMaxLength = INT16_MAX;

  StringValue() = default;

  // The number's decimal text: a minus sign when negative, no leading zeros.
  explicit StringValue(int16_t number);

  // A copy of the text up to its first zero byte.
  explicit StringValue(std::string_view text);

  // A source without a block gives a StringValue without a block.
  StringValue(const StringValue& source);

  // Nothing changes when `source` is this StringValue; otherwise the block is
  // replaced by a copy of the source's text (the empty text for a source
  // without a block).
  StringValue& operator=(const StringValue& source);

  // The block is replaced by a copy of `text`, which may lie inside it.
  StringValue& operator=(std::string_view text);

  ~StringValue() = default;

  // This StringValue becomes itself followed by `tail`. The result is a copy of
  // the new text, independent of this StringValue.
  StringValue operator+=(const StringValue& tail);

  // Convert the 26 ASCII letters in place; every other character stays.
  StringValue& ToUpper();
  StringValue& ToLower();

  int16_t Length() const { return length_; }
  bool HasBlock() const { return text_ != nullptr; }

  // The zero-terminated text; the empty text when there is no block.
  const char* Text() const { return text_ ? text_.get() : ""; }
  std::string_view View() const { return {Text(), static_cast<size_t>(length_)}; }

 private:
  // Takes a fresh block for `length` characters and the terminator, which
  // is set; ends the process when the length is too great or memory is out.
  static std::unique_ptr<char[]> TakeBlock(size_t length);

  // Replaces the block with a copy of `text`.
  void Store(std::string_view text);

  friend StringValue operator+(const StringValue& first, const StringValue& second);

  std::unique_ptr<char[]> text_;
  int16_t length_ = 0;
};

// The first text followed by the second.
StringValue operator+(const StringValue& first, const StringValue& second);

// Writes the characters, without the terminator; nothing for no block.
std::ostream& operator<<(std::ostream& out, const StringValue& value);

}  // namespace tremvale

#endif  // TREMVALE_SWITCHES_STRING_VALUE_H_
