/*
 * Keeps a small table of open directory descriptors, found by path. OfPath first empties it if the
 * cache's paths generation has moved, then searches it, and opens the directory only on a miss.
 * Each close moves closings_, which outdates the hints given before.
 */
#include "platform/posix/lookup_directories.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/name_resolver.h"


namespace tremvale {

int LookupDirectories::OfPath(const std::string& path, Hint* hint) {
  if (cache_ && cache_->PathsGeneration() != generation_) {
    CloseAll();
    generation_ = cache_->PathsGeneration();
  }
  for (size_t at = 0; at < count_; ++at) {
    if (kept_[at].path == path) {
      kept_[at].used = ++uses_;
      if (hint)
        *hint = {at, closings_};
      return kept_[at].descriptor;
    }
  }
  int descriptor = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0)
    return -1;
  size_t at = count_;
  if (count_ == kKept) {
    at = 0;
    // With last uses 5, 2 and 9, the slot used at 2 is given up.
    for (size_t other = 1; other < count_; ++other)
      if (kept_[other].used < kept_[at].used)
        at = other;
    close(kept_[at].descriptor);
    // The slot goes to another path, so older hints must stop matching; filling a free slot leaves
    // them valid.
    ++closings_;
  } else {
    ++count_;
  }
  kept_[at].path.assign(path);
  kept_[at].descriptor = descriptor;
  kept_[at].used = ++uses_;
  if (hint)
    *hint = {at, closings_};
  return descriptor;
}

// Relies on errno as the failed open in OfPath left it, so nothing that may change it can run in
// between.
bool LookupDirectories::LookByPath(const std::string& directory, const std::string& name, struct stat& status,
                                   int flags) {
  // A directory that is not there, or not one, holds no entries; its
  // path is tried only where descriptors ran out.
  if (errno != EMFILE && errno != ENFILE && errno != ENOMEM)
    return false;
  return fstatat(AT_FDCWD, JoinHostPath(directory, name).c_str(), &status, flags) == 0;
}

void LookupDirectories::CloseAll() {
  for (size_t at = 0; at < count_; ++at) {
    close(kept_[at].descriptor);
    kept_[at].descriptor = -1;
  }
  count_ = 0;
  ++closings_;
}

}  // namespace tremvale
