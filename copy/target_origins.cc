#include "copy/target_origins.h"

#include "platform/ascii.h"

namespace tremvale {

std::optional<std::string> TargetOrigins::OtherSource(std::string_view targetPath, FileIdentity target,
                                                      std::string_view sourcePath, FileIdentity source,
                                                      std::string* otherName) const {
  const Origin* origin = nullptr;
  if (otherName)
    otherName->clear();
  if (auto byPath = byTarget_.find(AsciiUpper(targetPath)); byPath != byTarget_.end()) {
    origin = &byPath->second;
  } else if (target.Known()) {
    if (auto byFile = targetPathOf_.find(KeyOf(target)); byFile != targetPathOf_.end()) {
      origin = &byTarget_.at(byFile->second);
      if (otherName)
        *otherName = byFile->second;
    }
  }
  if (!origin || EqualsNoCase(origin->sourcePath, sourcePath) || (source.Known() && origin->source == source))
    return std::nullopt;
  return origin->sourcePath;
}

void TargetOrigins::Record(std::string_view targetPath, FileIdentity target, std::string_view sourcePath,
                           FileIdentity source) {
  std::string key = AsciiUpper(targetPath);
  Origin& origin = byTarget_[key];
  // The file that was at this name before is no longer this target: its
  // number may be given to another file.
  if (origin.target.Known() && !(origin.target == target)) {
    if (auto byFile = targetPathOf_.find(KeyOf(origin.target)); byFile != targetPathOf_.end() && byFile->second == key)
      targetPathOf_.erase(byFile);
  }
  origin.sourcePath.assign(sourcePath);
  origin.source = source;
  origin.target = target;
  if (target.Known())
    targetPathOf_[KeyOf(target)] = key;
}

void TargetOrigins::Replaced(FileIdentity replaced, FileIdentity written) {
  if (!replaced.Known())
    return;
  if (auto byFile = targetPathOf_.find(KeyOf(replaced)); byFile != targetPathOf_.end()) {
    byTarget_.at(byFile->second).target = written;
    std::string key = byFile->second;
    targetPathOf_.erase(byFile);
    if (written.Known())
      targetPathOf_[KeyOf(written)] = key;
  }
  for (auto& [key, origin] : byTarget_) {
    if (origin.source == replaced)
      origin.source = written;
  }
}

}  // namespace tremvale
