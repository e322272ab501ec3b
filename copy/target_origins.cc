#include "copy/target_origins.h"

#include <cstring>

#include "platform/dos/ascii.h"

namespace tremvale {

// Upper-cased and hashed in one pass, eight bytes at a time.
TargetOrigins::Key TargetOrigins::KeyOf(std::string& buffer, std::string_view targetPath) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  size_t size = targetPath.size();
  buffer.resize(size);
  const char* from = targetPath.data();
  char* to = buffer.data();
  uint64_t hash = size * kMultiplier;
  size_t at = 0;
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
    tail |= uint64_t(static_cast<unsigned char>(c)) << (8 * i);
  }
  hash = (hash ^ tail) * kMultiplier;
  return {buffer, static_cast<size_t>(hash ^ (hash >> 32))};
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
  if (auto byPath = byTarget_.find(targetPath); byPath != byTarget_.end()) {
    origin = &byPath->second;
  } else if (target.Known()) {
    if (auto byFile = targetPathOf_.find(KeyOf(target)); byFile != targetPathOf_.end()) {
      origin = &byFile->second->second;
      if (otherName)
        otherName->assign(byFile->second->first.upper);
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
  auto entry = byTarget_.find(targetPath);
  if (entry == byTarget_.end())
    entry = byTarget_.try_emplace(StoredKey{std::pmr::string(targetPath.upper, &arena_), targetPath.hash}, &arena_).first;
  Origin& origin = entry->second;
  // The file that was at this name before is no longer this target: its
  // number may be given to another file.
  if (origin.target.Known() && !(origin.target == target)) {
    if (auto byFile = targetPathOf_.find(KeyOf(origin.target)); byFile != targetPathOf_.end() && byFile->second == &*entry)
      targetPathOf_.erase(byFile);
  }
  origin.sourcePath.assign(sourcePath);
  origin.source = source;
  origin.target = target;
  origin.toLearn = false;
  if (target.Known())
    targetPathOf_[KeyOf(target)] = &*entry;
}

void TargetOrigins::Replaced(FileIdentity replaced, FileIdentity written) {
  if (!replaced.Known())
    return;
  if (auto byFile = targetPathOf_.find(KeyOf(replaced)); byFile != targetPathOf_.end()) {
    ByTarget::value_type* entry = byFile->second;
    entry->second.target = written;
    targetPathOf_.erase(byFile);
    if (written.Known())
      targetPathOf_[KeyOf(written)] = entry;
  }
  for (auto& [key, origin] : byTarget_) {
    if (origin.source == replaced)
      origin.source = written;
  }
}

void TargetOrigins::RecordNew(const Key& targetPath, std::string_view sourcePath, FileIdentity source) {
  Record(targetPath, FileIdentity(), sourcePath, source);
  auto entry = byTarget_.find(targetPath);
  entry->second.toLearn = true;
  toLearn_.push_back(&*entry);
}

void TargetOrigins::LearnTargets(DosSystem& system) {
  std::string path;
  for (ByTarget::value_type* entry : toLearn_) {
    Origin& origin = entry->second;
    if (!origin.toLearn)
      continue;
    origin.toLearn = false;
    FindRecord record;
    path.assign(entry->first.upper);
    if (system.FindFirstEntry(path, 0, record) == DOS_OK && record.entry.identity.Known()) {
      origin.target = record.entry.identity;
      targetPathOf_[KeyOf(origin.target)] = entry;
    }
  }
  toLearn_.clear();
}

void TargetOrigins::LearnTargetsFor(const Key& targetPath, FileIdentity target, DosSystem& system) {
  if (!toLearn_.empty() && target.Known() && !byTarget_.contains(targetPath))
    LearnTargets(system);
}

}  // namespace tremvale
