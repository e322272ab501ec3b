#include "platform/posix/case_blind_names.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/dos/ascii.h"

namespace tremvale {

namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// Each byte of a word as AsciiUpper makes it.
constexpr uint64_t FoldedWord(uint64_t word) { return AsciiUpperWord(word); }

template <size_t kBytes>
uint64_t Load(const char* bytes) {
  if constexpr (kBytes == 8) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
  } else if constexpr (kBytes == 4) {
    uint32_t part;
    std::memcpy(&part, bytes, 4);
    return part;
  } else {
    uint16_t part;
    std::memcpy(&part, bytes, 2);
    return part;
  }
}

// The first `count` bytes of `bytes` (at most eight) as one word, as an
// eight-byte load of them padded with zeros gives it, read within those
// bytes: a short tail as two loads that may overlap (where they do, they
// hold the same bytes).
uint64_t WordAt(const char* bytes, size_t count) {
  if (count >= 8)
    return Load<8>(bytes);
  uint64_t word = 0;
  if constexpr (std::endian::native != std::endian::little) {
    std::memcpy(&word, bytes, count);
  } else if (count >= 4) {
    word = Load<4>(bytes) | (Load<4>(bytes + count - 4) << (8 * (count - 4)));
  } else if (count >= 2) {
    word = Load<2>(bytes) | (Load<2>(bytes + count - 2) << (8 * (count - 2)));
  } else if (count == 1) {
    word = static_cast<unsigned char>(bytes[0]);
  }
  return word;
}

// Whether `name` and `kept` (the same length, over eight bytes, kept
// padded to whole words) are equal ignoring ASCII case after their first
// words. Apart, as few names are this long.
[[gnu::noinline]] bool RestSameBlindToCase(std::string_view name, const char* kept) {
  for (size_t at = 8; at < name.size(); at += 8) {
    if (FoldedWord(WordAt(name.data() + at, name.size() - at)) != FoldedWord(Load<8>(kept + at)))
      return false;
  }
  return true;
}

size_t WordsOf(size_t length) { return std::max<size_t>(1, (length + 7) / 8); }

// At most 3/4 of the slots are used: probes stay short.
size_t SlotsFor(size_t names) { return std::bit_ceil(std::max<size_t>(8, names + names / 3 + 1)); }

}  // namespace

// A name as a lookup takes it: its hash and its first word folded, made
// once, the only word to compare for most names.
struct CaseBlindNames::Probe {
  explicit Probe(std::string_view name) : name(name), first(FoldedWord(WordAt(name.data(), name.size()))) {
    hash = (name.size() * kMultiplier ^ first) * kMultiplier;
    for (size_t at = 8; at < name.size(); at += 8)
      hash = (hash ^ FoldedWord(WordAt(name.data() + at, name.size() - at))) * kMultiplier;
  }

  // Whether the slot holds the name, ignoring ASCII case.
  bool Matches(const Slot& slot) const {
    return slot.hash == hash && slot.first == first && slot.entry.name.size() == name.size() &&
           (name.size() <= 8 || RestSameBlindToCase(name, slot.entry.name.data()));
  }

  std::string_view name;
  uint64_t first;
  uint64_t hash;
};

CaseBlindNames::CaseBlindNames(size_t expected)
    : words_(std::max<size_t>(64, 2 * expected)),
      slots_(std::make_unique<Slot[]>(SlotsFor(expected))),
      slotCount_(SlotsFor(expected)),
      shift_(64 - std::countr_zero(slotCount_)) {}

// The slot of the name equal to the probe's ignoring case, or the free
// slot where it would go.
size_t CaseBlindNames::SlotOf(const Probe& probe) const {
  size_t mask = slotCount_ - 1;
  size_t at = probe.hash >> shift_;
  while (slots_[at].entry.name.data() != nullptr && !probe.Matches(slots_[at]))
    at = (at + 1) & mask;
  return at;
}

const CaseBlindNames::Entry* CaseBlindNames::Find(std::string_view name) const {
  const Slot& slot = slots_[SlotOf(Probe(name))];
  return slot.entry.name.data() != nullptr ? &slot.entry : nullptr;
}

CaseBlindNames::Entry* CaseBlindNames::Find(std::string_view name) {
  return const_cast<Entry*>(std::as_const(*this).Find(name));
}

std::pair<CaseBlindNames::Entry*, bool> CaseBlindNames::Insert(std::string_view name) {
  Probe probe(name);
  size_t at = SlotOf(probe);
  if (slots_[at].entry.name.data() != nullptr)
    return {&slots_[at].entry, false};
  if ((count_ + 1) * 4 > slotCount_ * 3) {
    Grow();
    at = SlotOf(probe);
  }
  Slot& slot = slots_[at];
  slot.hash = probe.hash;
  slot.first = probe.first;
  slot.entry = {Keep(name), 0};
  ++count_;
  return {&slot.entry, true};
}

void CaseBlindNames::Respell(Entry& entry, std::string_view name) { entry.name = Keep(name); }

bool CaseBlindNames::Erase(std::string_view name) {
  size_t hole = SlotOf(Probe(name));
  if (slots_[hole].entry.name.data() == nullptr)
    return false;
  // The entries probed past the hole that may sit in it move back, so that
  // no probe stops short of its name at a free slot.
  size_t mask = slotCount_ - 1;
  for (size_t next = (hole + 1) & mask; slots_[next].entry.name.data() != nullptr; next = (next + 1) & mask) {
    size_t home = slots_[next].hash >> shift_;
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
  --count_;
  return true;
}

std::string_view CaseBlindNames::Keep(std::string_view name) {
  size_t words = WordsOf(name.size());
  uint64_t* kept = words_.Take(words);
  // Word by word, the last padded with zeros.
  size_t whole = name.size() / 8;
  for (size_t i = 0; i < whole; ++i)
    kept[i] = Load<8>(name.data() + 8 * i);
  if (whole < words)
    kept[whole] = WordAt(name.data() + 8 * whole, name.size() - 8 * whole);
  return {reinterpret_cast<const char*>(kept), name.size()};
}

void CaseBlindNames::Grow() {
  size_t oldCount = slotCount_;
  std::unique_ptr<Slot[]> old = std::exchange(slots_, std::make_unique<Slot[]>(2 * oldCount));
  slotCount_ = 2 * oldCount;
  shift_ -= 1;
  size_t mask = slotCount_ - 1;
  for (size_t from = 0; from < oldCount; ++from) {
    const Slot& slot = old[from];
    if (slot.entry.name.data() == nullptr)
      continue;
    size_t at = slot.hash >> shift_;
    while (slots_[at].entry.name.data() != nullptr)
      at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace tremvale
