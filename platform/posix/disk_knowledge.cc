/*
 * Sets up and clears the remembered facts of the disk, and joins host paths on demand. The listing
 * cache is built first, because the lookup directories and the resolver are handed it; root
 * descriptors stay open until destruction.
 */
#include "platform/posix/disk_knowledge.h"

#include <unistd.h>

namespace tremvale {

PosixDiskKnowledge::PosixDiskKnowledge()
    : cache(std::make_shared<DirectoryCache>(DirectoryCache::SystemClock,
                                             DirectoryCache::WATCH_AFTER_FIRST_WAIT)),
      lookupDirectories(cache.get()),
      resolver(*cache, &lookupDirectories) {
  rootDescriptors.fill(-1);
}

PosixDiskKnowledge::~PosixDiskKnowledge() {
  for (int descriptor : rootDescriptors)
    if (descriptor >= 0)
      close(descriptor);
}

const std::string& PosixDiskKnowledge::Resolved::Host() const {
  if (!hostFormed) {
    host.assign(where.directory);
    if (!where.name.empty()) {
      // A directory that already ends in a slash gets no second one: "/" and "a.c" give "/a.c".
      if (host.empty() || host.back() != '/')
        host += '/';
      host += where.name;
    }
    hostFormed = true;
  }
  return host;
}

void PosixDiskKnowledge::Forget() {
  cache->AfterWait();
  directoriesLeaving.clear();
  for (Resolved& kept : resolved)
    kept.kept = kept.missing = false;
  resolver.ForgetDirectories();
  lookupDirectories.CloseAll();
  writeDirectories.ForgetAll();
}

}  // namespace tremvale
