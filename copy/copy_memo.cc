#include "copy/copy_memo.h"

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

bool CopyMemo::IsSettled(std::string_view source) const {
  return !settled_.empty() && settled_.find(source) != settled_.end();
}

void CopyMemo::Settle(std::string_view source, const std::string& sourcePath, FileIdentity sourceFile,
                      std::string_view targetPath, FileIdentity targetFile) {
  settled_.emplace(source);
  settledFiles_.insert(AsciiUpper(sourcePath));
  if (!targetPath.empty())
    settledFiles_.insert(AsciiUpper(targetPath));
  for (FileIdentity file : {sourceFile, targetFile}) {
    if (file.Known())
      settledIdentities_.emplace(file.device, file.file);
  }
}

void CopyMemo::Written(const std::string& targetPath, FileIdentity replaced) {
  if (settled_.empty())
    return;
  bool settledFile = settledFiles_.find(AsciiUpper(targetPath)) != settledFiles_.end();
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
  settled_.clear();
  settledFiles_.clear();
  settledIdentities_.clear();
  madeDirectories_.clear();
}

}  // namespace tremvale
