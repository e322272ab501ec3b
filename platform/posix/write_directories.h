#ifndef TREMVALE_PLATFORM_POSIX_WRITE_DIRECTORIES_H_
#define TREMVALE_PLATFORM_POSIX_WRITE_DIRECTORIES_H_

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/posix/directory_beneath.h"

namespace tremvale {

// The last few target directories opened beneath their drive's root, kept
// for the next copies into them: a run writes many files into each, and
// would otherwise open and check the same directory for every file.
//
// Each is kept with the device and inode number that it had when it was
// opened and checked, and the reading of its directory's listing that
// showed it (see DirectoryCache::KeptDirectory): it serves only while
// that listing stands and is of that very directory, so that a directory
// that someone else removed, renamed or replaced by a link meanwhile (which
// changes its stamp) is opened and checked anew. The holder forgets them
// all whenever the user may have changed anything (a wait for a key).
class WriteDirectories {
 public:
  // The kept descriptor of host directory `directory` when it is the
  // directory with this device and inode number and was kept at listing
  // reading `reading`; null otherwise.
  std::shared_ptr<const OpenedDirectory> Find(const std::string& directory, dev_t device, ino_t inode,
                                              uint64_t reading) const;

  // Keeps `opened`, the descriptor of `directory` just opened and checked,
  // while its listing's reading is `reading`, in place of the one kept
  // longest. Nothing is kept when the host cannot tell which directory it
  // is.
  void Keep(const std::string& directory, uint64_t reading, std::shared_ptr<const OpenedDirectory> opened);

  void Forget(const std::string& directory);
  void ForgetAll();

 private:
  static constexpr size_t kKept = 4;
  struct Kept {
    std::string directory;
    std::shared_ptr<const OpenedDirectory> opened;
    dev_t device = 0;
    ino_t inode = 0;
    uint64_t reading = 0;
  };
  std::array<Kept, kKept> kept_;
  size_t next_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_WRITE_DIRECTORIES_H_
