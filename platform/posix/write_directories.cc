/*
 * A small ring of slots holds shared descriptors of open directories, each under its path, device,
 * inode and reading. Keep fills the slots in turn, and Find hands one out when all four agree. A
 * null `opened` marks an empty slot.
 */
#include "platform/posix/write_directories.h"

#include <sys/stat.h>

namespace tremvale {

std::shared_ptr<const OpenedDirectory> WriteDirectories::Find(const std::string& directory, dev_t device,
                                                              ino_t inode, uint64_t reading) const {
  for (const Kept& kept : kept_)
    if (kept.opened && kept.device == device && kept.inode == inode && kept.reading == reading &&
        kept.directory == directory)
      return kept.opened;
  return nullptr;
}

void WriteDirectories::Keep(const std::string& directory, uint64_t reading,
                            std::shared_ptr<const OpenedDirectory> opened) {
  struct stat status;
  if (!opened || fstat(opened->Descriptor(), &status) != 0)
    return;
  Forget(directory);
  Kept& slot = kept_[next_];
  // The index runs 0, 1, 2, 3, 0; Forget leaves it alone, so an emptied slot waits its turn.
  next_ = (next_ + 1) % kKept;
  slot = Kept{directory, std::move(opened), status.st_dev, status.st_ino, reading};
}

void WriteDirectories::Forget(const std::string& directory) {
  for (Kept& kept : kept_)
    if (kept.opened && kept.directory == directory)
      kept = Kept();
}

void WriteDirectories::ForgetAll() {
  for (Kept& kept : kept_)
    kept = Kept();
}

}  // namespace tremvale
