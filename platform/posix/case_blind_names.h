#ifndef TREMVALE_PLATFORM_POSIX_CASE_BLIND_NAMES_H_
#define TREMVALE_PLATFORM_POSIX_CASE_BLIND_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/dos/growing_blocks.h"

namespace tremvale {

// A set of names in which names that differ only in ASCII case are one,
// each kept in one spelling with a number of the owner's. It is what a
// directory listing looks every name of a path up in, so it is made for
// that: one flat table probed in a line, whose slots keep each name's hash,
// made once when it is added from its letters folded to capitals eight
// bytes at a time; a lookup hashes its name the same way and compares a
// name whose hash is the same a word at a time. The names live in blocks
// of the set's own, so that a directory of hundreds of names is read with
// a few allocations.
class CaseBlindNames {
 public:
  struct Entry {
    std::string_view name;  // the spelling kept
    uint32_t value;         // the owner's, 0 when added
  };

  // Room for `expected` names before the table grows.
  explicit CaseBlindNames(size_t expected = 0);
  CaseBlindNames(CaseBlindNames&& other) noexcept = default;
  CaseBlindNames& operator=(CaseBlindNames&& other) noexcept = default;

  // The entry of the name equal to `name` ignoring ASCII case; null for
  // none. Valid until the next Insert or Erase.
  const Entry* Find(std::string_view name) const;
  Entry* Find(std::string_view name);

  // The entry of `name`: the one there, equal ignoring case (and false),
  // or a new one spelt `name` (and true).
  std::pair<Entry*, bool> Insert(std::string_view name);

  // The entry takes spelling `name`, equal to its own ignoring case.
  void Respell(Entry& entry, std::string_view name);

  // Removes the entry of the name equal to `name` ignoring ASCII case;
  // false when there is none.
  bool Erase(std::string_view name);

  size_t size() const { return count_; }

  // Calls `visit` with every entry, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (size_t at = 0; at < slotCount_; ++at) {
      if (slots_[at].entry.name.data() != nullptr)
        visit(slots_[at].entry);
    }
  }

 private:
  // Made zero, a slot is free (its name has no data). Its name's first word, folded, is kept with
  // it: most names are no longer.
  struct Slot {
    uint64_t hash;
    uint64_t first;
    Entry entry;
  };

  struct Probe;
  size_t SlotOf(const Probe& probe) const;
  std::string_view Keep(std::string_view name);
  void Grow();

  // The names' bytes, each from the start of a word and padded with zeros
  // to a whole one, so that a comparison reads them a word at a time.
  GrowingBlocks<uint64_t> words_;

  std::unique_ptr<Slot[]> slots_;  // a power of two of them, never more than 3/4 used
  size_t slotCount_;
  size_t count_ = 0;
  int shift_ = 64;  // the hash's top bits pick a slot: 64 - log2(slots)
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_CASE_BLIND_NAMES_H_
