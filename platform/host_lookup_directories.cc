/*
 * Looks a path up in the open slots by exact spelling, opens it on a miss and, with all slots
 * taken, reuses the least recently used one.
 */
#include "platform/host_lookup_directories.h"

#include <fcntl.h>
#include <unistd.h>


namespace tremvale {

int HostLookupDirectories::Of(const std::string& path) {
  for (size_t at = 0; at < count_; ++at) {
    if (kept_[at].path == path) {
      kept_[at].used = ++uses_;
      return kept_[at].descriptor;
    }
  }
  int descriptor = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  // Leaving before a slot is chosen, a failed open evicts nothing and is tried anew next time.
  if (descriptor < 0)
    return -1;
  size_t at = count_;
  if (count_ == kKept) {
    at = 0;
    for (size_t other = 1; other < count_; ++other)
      if (kept_[other].used < kept_[at].used)
        at = other;
    close(kept_[at].descriptor);
  } else {
    ++count_;
  }
  kept_[at].path.assign(path);
  kept_[at].descriptor = descriptor;
  kept_[at].used = ++uses_;
  return descriptor;
}

void HostLookupDirectories::CloseAll() {
  for (size_t at = 0; at < count_; ++at) {
    close(kept_[at].descriptor);
    kept_[at].descriptor = -1;
  }
  count_ = 0;
}

}  // namespace tremvale
