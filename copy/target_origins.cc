/*
 * Remembers for each target path of a run which source it was copied from, and answers whether a
 * different source claims the same target. Each path has one entry in origins_, whose index never
 * changes; byPath_ and byFile_ hold that index plus one and lead to it from the upper-cased path
 * or from the file. Record and Replaced keep the entries and the file table in step. After
 * RecordNew the file stays unknown until LearnTargets searches for it, so LearnTargetsFor has to
 * run before OtherSource is asked with the same key.
 */
#include "copy/target_origins.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/dos/ascii.h"

namespace tremvale {

// Upper-cased and hashed in one pass, eight bytes at a time.
TargetOrigins::Key TargetOrigins::KeyOf(std::string& buffer, std::string_view targetPath) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  size_t size = targetPath.size();
  // The key is a view into this buffer, so forming another key in the same buffer ends the use of
  // the earlier one.
  buffer.resize(size);
  const char* from = targetPath.data();
  char* to = buffer.data();
  uint64_t hash = size * kMultiplier;
  size_t at = 0;
  // 'D:\OUT\INC\A.H' has 14 characters: one word of 8 here and a tail of 6 below. The memcpy
  // allows reading at any alignment.
  for (; at + 8 <= size; at += 8) {
    uint64_t word;
    std::memcpy(&word, from + at, 8);
    word = AsciiUpperWord(word);
    std::memcpy(to + at, &word, 8);
    hash = (hash ^ word) * kMultiplier;
  }
  uint64_t tail = 0;
  for (size_t i = 0; at + i < size; ++i) {
    char c = AsciiUpper(from[at + i]);
    to[at + i] = c;
    // Without the cast to unsigned char, a byte from 0x80 up could be sign-extended and overwrite
    // the bits of the bytes after it.
    tail |= uint64_t(static_cast<unsigned char>(c)) << (8 * i);
  }
  hash = (hash ^ tail) * kMultiplier;
  // A multiplication carries only upwards, so the high half is folded into the low one to let the
  // low bits depend on all of the text.
  return {buffer, static_cast<size_t>(hash ^ (hash >> 32))};
}

namespace {

constexpr uint64_t kSlotMultiplier = 0x9E3779B97F4A7C15ull;

// At most 3/4 of a table's slots are used: probes stay short.
size_t SlotsFor(size_t entries) { return std::bit_ceil(std::max<size_t>(16, entries + entries / 3 + 1)); }

// The slot where a probe for `hash` starts: its mixed top bits.
size_t Home(uint64_t hash, size_t slots) { return (hash * kSlotMultiplier) >> (64 - std::countr_zero(slots)); }

uint64_t FileHash(FileIdentity file) { return (file.device * kSlotMultiplier) ^ file.file; }

}  // namespace

// Returns the slot that holds the target, or else the free slot where it belongs. The mask wraps
// the probe, from slot 15 to 0 in a table of 16, and needs a power of two. The loop ends because a
// quarter of the slots stays free.
size_t TargetOrigins::PathSlot(const Key& targetPath) const {
  size_t mask = byPath_.size() - 1;
  for (size_t at = Home(targetPath.hash, byPath_.size());; at = (at + 1) & mask) {
    uint32_t held = byPath_[at];
    if (held == 0)
      return at;
    const Origin& origin = origins_[held - 1];
    if (origin.hash == targetPath.hash && origin.upper == targetPath.upper)
      return at;
  }
}

uint32_t TargetOrigins::OriginOf(const Key& targetPath) const {
  uint32_t held = byPath_[PathSlot(targetPath)];
  return held == 0 ? kNone : held - 1;
}

size_t TargetOrigins::FileSlotOf(FileIdentity target) const {
  size_t mask = byFile_.size() - 1;
  for (size_t at = Home(FileHash(target), byFile_.size());; at = (at + 1) & mask) {
    if (byFile_[at].origin == 0 || byFile_[at].file == target)
      return at;
  }
}

uint32_t TargetOrigins::OriginOf(FileIdentity target) const {
  uint32_t held = byFile_[FileSlotOf(target)].origin;
  return held == 0 ? kNone : held - 1;
}

// The origin of a target path, made for one that has none yet.
uint32_t TargetOrigins::OriginMade(const Key& targetPath) {
  size_t slot = PathSlot(targetPath);
  if (byPath_[slot] != 0)
    return byPath_[slot] - 1;
  // Counts the origin about to be added: with 16 slots the 13th gives 52 > 48 and doubles the
  // table. Growing moves the entries, so the slot is looked up again.
  if ((origins_.size() + 1) * 4 > byPath_.size() * 3) {
    GrowPaths(2 * byPath_.size());
    slot = PathSlot(targetPath);
  }
  // The key's text lies in a caller's buffer, so the origin needs its own copy. The arena never
  // moves it, even when origins_ reallocates.
  auto* text = static_cast<char*>(arena_.allocate(std::max<size_t>(1, targetPath.upper.size()), 1));
  std::memcpy(text, targetPath.upper.data(), targetPath.upper.size());
  origins_.emplace_back(std::string_view(text, targetPath.upper.size()), targetPath.hash, &arena_);
  auto added = static_cast<uint32_t>(origins_.size() - 1);
  byPath_[slot] = added + 1;
  return added;
}

// A file already held by another origin passes to this one, and only a slot that was free raises
// the count. The table grows before the search, as growing moves the slots.
void TargetOrigins::SetFile(FileIdentity target, uint32_t origin) {
  if ((filesUsed_ + 1) * 4 > byFile_.size() * 3)
    GrowFiles(2 * byFile_.size());
  FileSlot& slot = byFile_[FileSlotOf(target)];
  if (slot.origin == 0)
    ++filesUsed_;
  slot = {target, origin + 1};
}

void TargetOrigins::EraseFile(FileIdentity target, uint32_t origin) {
  size_t hole = FileSlotOf(target);
  // The file may have passed to another origin since, whose slot must stay.
  if (byFile_[hole].origin != origin + 1)
    return;
  // The slots probed past the hole that may sit in it move back, so that
  // no probe stops short of its file at a free slot.
  size_t mask = byFile_.size() - 1;
  for (size_t next = (hole + 1) & mask; byFile_[next].origin != 0; next = (next + 1) & mask) {
    size_t home = Home(FileHash(byFile_[next].file), byFile_.size());
    // An entry may move only if the hole is not before its home. With the hole at 5 and the entry
    // at 7, a home of 4 gives 3 >= 2 and it moves; a home of 6 gives 1 and it stays.
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      byFile_[hole] = byFile_[next];
      hole = next;
    }
  }
  byFile_[hole] = FileSlot{};
  --filesUsed_;
}

void TargetOrigins::GrowPaths(size_t slots) {
  std::vector<uint32_t> old = std::exchange(byPath_, std::vector<uint32_t>(slots));
  size_t mask = slots - 1;
  for (uint32_t held : old) {
    if (held == 0)
      continue;
    size_t at = Home(origins_[held - 1].hash, slots);
    while (byPath_[at] != 0)
      at = (at + 1) & mask;
    byPath_[at] = held;
  }
}

void TargetOrigins::GrowFiles(size_t slots) {
  std::vector<FileSlot> old = std::exchange(byFile_, std::vector<FileSlot>(slots));
  size_t mask = slots - 1;
  for (const FileSlot& slot : old) {
    if (slot.origin == 0)
      continue;
    size_t at = Home(FileHash(slot.file), slots);
    while (byFile_[at].origin != 0)
      at = (at + 1) & mask;
    byFile_[at] = slot;
  }
}

// Only ever grows the tables: 100 targets ask for 134 slots, rounded up to 256.
void TargetOrigins::Reserve(size_t targets) {
  origins_.reserve(targets);
  if (SlotsFor(targets) > byPath_.size())
    GrowPaths(SlotsFor(targets));
  if (SlotsFor(targets) > byFile_.size())
    GrowFiles(SlotsFor(targets));
}

std::optional<std::string> TargetOrigins::OtherSource(std::string_view targetPath, FileIdentity target,
                                                      std::string_view sourcePath, FileIdentity source,
                                                      std::string* otherName) const {
  return OtherSource(KeyOf(upper_, targetPath), target, sourcePath, source, otherName);
}

std::optional<std::string> TargetOrigins::OtherSource(const Key& targetPath, FileIdentity target,
                                                      std::string_view sourcePath, FileIdentity source,
                                                      std::string* otherName) const {
  const Origin* origin = nullptr;
  if (otherName)
    otherName->clear();
  // A record under the path itself settles the question; the file is looked up only when the path
  // has none.
  if (uint32_t byPath = OriginOf(targetPath); byPath != kNone) {
    origin = &origins_[byPath];
  } else if (target.Known()) {
    if (uint32_t byFile = OriginOf(target); byFile != kNone) {
      origin = &origins_[byFile];
      if (otherName)
        otherName->assign(origin->upper);
    }
  }
  if (!origin || EqualsNoCase(origin->sourcePath, sourcePath) || (source.Known() && origin->source == source))
    return std::nullopt;
  return std::string(origin->sourcePath);
}

void TargetOrigins::Record(std::string_view targetPath, FileIdentity target, std::string_view sourcePath,
                           FileIdentity source) {
  Record(KeyOf(upper_, targetPath), target, sourcePath, source);
}

void TargetOrigins::Record(const Key& targetPath, FileIdentity target, std::string_view sourcePath,
                           FileIdentity source) {
  uint32_t index = OriginMade(targetPath);
  // Taken only after OriginMade, which may reallocate origins_.
  Origin& origin = origins_[index];
  // The file that was at this name before is no longer this target: its
  // number may be given to another file.
  if (origin.target.Known() && !(origin.target == target))
    EraseFile(origin.target, index);
  origin.sourcePath.assign(sourcePath);
  origin.source = source;
  origin.target = target;
  origin.toLearn = false;
  if (target.Known())
    SetFile(target, index);
}

void TargetOrigins::Replaced(FileIdentity replaced, FileIdentity written) {
  // An unknown file identifies nothing, and must not be matched with the origins whose source is
  // unknown too.
  if (!replaced.Known())
    return;
  if (uint32_t index = OriginOf(replaced); index != kNone) {
    origins_[index].target = written;
    EraseFile(replaced, index);
    if (written.Known())
      SetFile(written, index);
  }
  // Sources have no table of their own, and one source may have several targets, so every origin
  // is looked at.
  for (Origin& origin : origins_) {
    if (origin.source == replaced)
      origin.source = written;
  }
}

void TargetOrigins::RecordNew(const Key& targetPath, std::string_view sourcePath, FileIdentity source) {
  Record(targetPath, FileIdentity(), sourcePath, source);
  uint32_t index = OriginOf(targetPath);
  // Set after Record, which clears the flag. An index may be listed twice in toLearn_;
  // LearnTargets clears the flag at the first and skips the second.
  origins_[index].toLearn = true;
  toLearn_.push_back(index);
}

void TargetOrigins::LearnTargets(DosSystem& system) {
  std::string path;
  for (uint32_t index : toLearn_) {
    Origin& origin = origins_[index];
    if (!origin.toLearn)
      continue;
    // Cleared before the search, so a target that is not found stays unknown and is not searched
    // for again.
    origin.toLearn = false;
    FindRecord record;
    path.assign(origin.upper);
    if (system.FindFirstEntry(path, 0, record) == DOS_OK && record.entry.identity.Known()) {
      origin.target = record.entry.identity;
      SetFile(origin.target, index);
    }
  }
  toLearn_.clear();
}

void TargetOrigins::LearnTargetsFor(const Key& targetPath, FileIdentity target, DosSystem& system) {
  if (!toLearn_.empty() && target.Known() && OriginOf(targetPath) == kNone)
    LearnTargets(system);
}

}  // namespace tremvale
