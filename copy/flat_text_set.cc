/*
 * Keeps a set of texts in one open-addressed table. Lookup and insertion share SlotOf, which gives
 * either the slot that holds the text or the free slot where it would go. The shift and the slot
 * count must match the table, so Rehash sets all three together.
 */
#include "copy/flat_text_set.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/dos/text_words.h"

namespace tremvale {

namespace {

// The hash whose top bits pick a slot; HashText folds its top half down
// for tables that take the low bits, so this one is mixed once more.
uint64_t SlotHash(std::string_view text) { return uint64_t(HashText(text)) * kTextHashMultiplier; }

// At most 3/4 of the slots are used: probes stay short.
size_t SlotsFor(size_t texts) { return std::bit_ceil(std::max<size_t>(8, texts + texts / 3 + 1)); }

}  // namespace

FlatTextSet::FlatTextSet(size_t expected) { Rehash(SlotsFor(expected)); }

size_t FlatTextSet::SlotOf(std::string_view text, uint64_t hash) const {
  size_t mask = slotCount_ - 1;
  size_t at = hash >> shift_;
  // Ends even for an absent text, because at least a quarter of the slots stays free.
  for (;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.text == nullptr ||
        (slot.hash == hash && slot.size == text.size() && std::memcmp(slot.text, text.data(), text.size()) == 0))
      return at;
  }
}

bool FlatTextSet::Contains(std::string_view text) const {
  return slots_[SlotOf(text, SlotHash(text))].text != nullptr;
}

bool FlatTextSet::Insert(std::string_view text) {
  uint64_t hash = SlotHash(text);
  size_t at = SlotOf(text, hash);
  if (slots_[at].text != nullptr)
    return false;
  // With 8 slots the seventh text gives 7 * 4 = 28 > 24, so the table doubles to 16 first and the
  // slot found before must be sought again.
  if ((count_ + 1) * 4 > slotCount_ * 3) {
    Rehash(2 * slotCount_);
    at = SlotOf(text, hash);
  }
  slots_[at] = {hash, Keep(text), text.size()};
  ++count_;
  return true;
}

void FlatTextSet::Reserve(size_t texts) {
  if (SlotsFor(texts) > slotCount_)
    Rehash(SlotsFor(texts));
}

const char* FlatTextSet::Keep(std::string_view text) {
  // At least one byte, also for the empty text, since a null address would mark its slot as free.
  char* kept = texts_.Take(std::max<size_t>(1, text.size()));
  std::memcpy(kept, text.data(), text.size());
  return kept;
}

void FlatTextSet::Rehash(size_t slots) {
  std::unique_ptr<Slot[]> old = std::exchange(slots_, std::make_unique<Slot[]>(slots));
  size_t oldCount = std::exchange(slotCount_, slots);
  shift_ = 64 - std::countr_zero(slots);
  size_t mask = slots - 1;
  for (size_t from = 0; from < oldCount; ++from) {
    if (old[from].text == nullptr)
      continue;
    // The texts already differ from each other, so the stored hash is enough and no bytes are
    // compared.
    size_t at = old[from].hash >> shift_;
    while (slots_[at].text != nullptr)
      at = (at + 1) & mask;
    slots_[at] = old[from];
  }
}

}  // namespace tremvale
