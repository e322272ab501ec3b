#include "copy/copy_memo.h"

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

bool CopyMemo::IsSettled(std::string_view source) const {
  if (settled_.empty())
    return false;
  if (auto at = settledAt_.find(source.data()); at != settledAt_.end() && *at->second == source)
    return true;
  auto settled = settled_.find(source);
  if (settled == settled_.end())
    return false;
  settledAt_.insert_or_assign(source.data(), &*settled);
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
  auto [settled, added] = settled_.emplace(source);
  settledAt_.insert_or_assign(source.data(), &*settled);
  InsertUpper(settledFiles_, sourcePath);
  if (!targetPath.empty())
    InsertUpper(settledFiles_, targetPath);
  for (FileIdentity file : {sourceFile, targetFile}) {
    if (file.Known())
      settledIdentities_.emplace(file.device, file.file);
  }
}

void CopyMemo::Written(const std::string& targetPath, FileIdentity replaced) {
  if (settled_.empty())
    return;
  bool settledFile = ContainsUpper(settledFiles_, targetPath);
  bool settledIdentity =
      replaced.Known() && settledIdentities_.count({replaced.device, replaced.file}) != 0;
  if (settledFile || settledIdentity)
    Clear();
}

bool CopyMemo::IsDirectoryMade(std::string_view targetPath) const {
  return madeDirectories_.find(ParentPath(targetPath)) != madeDirectories_.end();
}

void CopyMemo::DirectoryMade(std::string_view targetPath) { madeDirectories_.emplace(ParentPath(targetPath)); }

void CopyMemo::ForgetDirectory(std::string_view targetPath) {
  if (auto made = madeDirectories_.find(ParentPath(targetPath)); made != madeDirectories_.end())
    madeDirectories_.erase(made);
}

void CopyMemo::Clear() {
  settledAt_.clear();
  settled_.clear();
  settledFiles_.clear();
  settledIdentities_.clear();
  madeDirectories_.clear();
}

}  // namespace tremvale
