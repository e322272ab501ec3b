#ifndef TREMVALE_COPY_FLAT_TEXT_SET_H_
#define TREMVALE_COPY_FLAT_TEXT_SET_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/dos/growing_blocks.h"

namespace tremvale {

// A set of texts, byte for byte, for the names that every visit of a file
// looks up: one flat table probed in a line, each slot keeping its text's
// hash (made a word at a time), so that a lookup compares the bytes of a
// text only where the hashes are the same. The texts live in blocks of the
// set's own: hundreds of names take a few allocations.
class FlatTextSet {
 public:
  // Room for `expected` texts before the table grows.
  explicit FlatTextSet(size_t expected = 0);

  bool Contains(std::string_view text) const;
  // Adds `text`; false when it is there already.
  bool Insert(std::string_view text);
  // Makes room for `texts` texts in all.
  void Reserve(size_t texts);

  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }

 private:
  // Made zero, a slot is free: its text has no data.
  struct Slot {
    uint64_t hash;
    const char* text;
    size_t size;
  };

  size_t SlotOf(std::string_view text, uint64_t hash) const;
  const char* Keep(std::string_view text);
  void Rehash(size_t slots);

  GrowingBlocks<char> texts_{1024};

  std::unique_ptr<Slot[]> slots_;  // a power of two of them, never more than 3/4 used
  size_t slotCount_ = 0;
  size_t count_ = 0;
  int shift_ = 64;  // the hash's top bits pick a slot: 64 - log2(slots)
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_FLAT_TEXT_SET_H_
