/*
 * Holds what a run may skip: decided names, the paths and identities of their files, and
 * directories already made. Remember appends paths and identities to flat pending buffers; Written
 * indexes them, looks up the written file, and on a match by path or identity calls Clear, which
 * drops the directories as well.
 */
#include "copy/copy_memo.h"

#include "platform/dos/ascii.h"
#include "platform/dos/dos_path.h"

namespace tremvale {

bool CopyMemo::IsRemembered(std::string_view source) const {
  const FlatTextSet& remembered = contents_->remembered;
  return !remembered.empty() && remembered.Contains(source);
}

void CopyMemo::InsertUpper(TextSet& set, std::string_view text) {
  upper_.assign(text);
  for (char& c : upper_)
    c = AsciiUpper(c);
  set.emplace(upper_);
}

bool CopyMemo::ContainsUpper(const TextSet& set, std::string_view text) const {
  // Overwrites the shared upper_ despite being const, so two threads must not call it on one memo
  // at the same time.
  upper_.assign(text);
  for (char& c : upper_)
    c = AsciiUpper(c);
  return set.find(std::string_view(upper_)) != set.end();
}

void CopyMemo::Remember(std::string_view source, const std::string& sourcePath, FileIdentity sourceFile,
                      std::string_view targetPath, FileIdentity targetFile) {
  Contents& known = *contents_;
  known.remembered.Insert(source);
  AddPending(known, sourcePath);
  if (!targetPath.empty())
    AddPending(known, targetPath);
  for (FileIdentity file : {sourceFile, targetFile}) {
    if (file.Known())
      known.pendingIdentities.emplace_back(file.device, file.file);
  }
}

void CopyMemo::AddPending(Contents& known, std::string_view path) {
  known.pendingFiles.append(path);
  known.pendingEnds.push_back(known.pendingFiles.size());
}

void CopyMemo::IndexPending(Contents& known) {
  std::string_view pending = known.pendingFiles;
  size_t start = 0;
  // Paths of 6 and 8 characters have the ends 6 and 14, so the loop takes substr(0, 6) and then
  // substr(6, 8).
  for (size_t end : known.pendingEnds) {
    InsertUpper(known.rememberedFiles, pending.substr(start, end - start));
    start = end;
  }
  known.pendingFiles.clear();
  known.pendingEnds.clear();
  known.rememberedIdentities.insert(known.pendingIdentities.begin(), known.pendingIdentities.end());
  known.pendingIdentities.clear();
}

void CopyMemo::Written(const std::string& targetPath, FileIdentity replaced) {
  Contents& known = *contents_;
  // Remember inserts a name along with its pending entries, so without names there is nothing to
  // index or match.
  if (known.remembered.empty())
    return;
  IndexPending(known);
  bool rememberedFile = ContainsUpper(known.rememberedFiles, targetPath);
  bool rememberedIdentity =
      replaced.Known() && known.rememberedIdentities.count({replaced.device, replaced.file}) != 0;
  // Clear destroys the contents that known refers to, so known must not be used after this call.
  if (rememberedFile || rememberedIdentity)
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
  ++timesForgotten_;
}

}  // namespace tremvale
