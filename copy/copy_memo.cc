#include "copy/copy_memo.h"

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

bool CopyMemo::IsSettled(std::string_view source) const {
  const Contents& known = *contents_;
  if (known.settled.empty())
    return false;
  if (auto at = known.settledAt.find(source.data()); at != known.settledAt.end() && *at->second == source)
    return true;
  auto settled = known.settled.find(source);
  if (settled == known.settled.end())
    return false;
  known.settledAt.insert_or_assign(source.data(), &*settled);
  return true;
}

void CopyMemo::InsertUpper(TextSet& set, std::string_view text) {
  upper_.assign(text);
  for (char& c : upper_)
    c = AsciiUpper(c);
  set.emplace(upper_);
}

bool CopyMemo::ContainsUpper(const TextSet& set, std::string_view text) const {
  upper_.assign(text);
  for (char& c : upper_)
    c = AsciiUpper(c);
  return set.find(std::string_view(upper_)) != set.end();
}

void CopyMemo::Settle(std::string_view source, const std::string& sourcePath, FileIdentity sourceFile,
                      std::string_view targetPath, FileIdentity targetFile) {
  Contents& known = *contents_;
  auto [settled, added] = known.settled.emplace(source);
  known.settledAt.insert_or_assign(source.data(), &*settled);
  InsertUpper(known.settledFiles, sourcePath);
  if (!targetPath.empty())
    InsertUpper(known.settledFiles, targetPath);
  for (FileIdentity file : {sourceFile, targetFile}) {
    if (file.Known())
      known.settledIdentities.emplace(file.device, file.file);
  }
}

void CopyMemo::Written(const std::string& targetPath, FileIdentity replaced) {
  const Contents& known = *contents_;
  if (known.settled.empty())
    return;
  bool settledFile = ContainsUpper(known.settledFiles, targetPath);
  bool settledIdentity =
      replaced.Known() && known.settledIdentities.count({replaced.device, replaced.file}) != 0;
  if (settledFile || settledIdentity)
    Clear();
}

bool CopyMemo::IsDirectoryMade(std::string_view targetPath) const {
  const TextSet& made = contents_->madeDirectories;
  return made.find(ParentPath(targetPath)) != made.end();
}

void CopyMemo::DirectoryMade(std::string_view targetPath) { contents_->madeDirectories.emplace(ParentPath(targetPath)); }

void CopyMemo::ForgetDirectory(std::string_view targetPath) {
  TextSet& made = contents_->madeDirectories;
  if (auto directory = made.find(ParentPath(targetPath)); directory != made.end())
    made.erase(directory);
}

// The contents go first, then the arena that held them.
void CopyMemo::Clear() {
  contents_.reset();
  arena_.release();
  contents_.emplace(&arena_);
  ++epoch_;
}

}  // namespace tremvale
