#ifndef TREMVALE_PLATFORM_POSIX_LOOKUP_DIRECTORIES_H_
#define TREMVALE_PLATFORM_POSIX_LOOKUP_DIRECTORIES_H_

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/posix/directory_cache.h"

namespace tremvale {

// A few host directories kept open (O_PATH) for looking up names in them:
// a name examined relative to its directory's descriptor costs the kernel
// no walk of the directory's whole path. At most kKept are open at once,
// the least recently used closed first, so that a project of thousands of
// directories holds no more descriptors than one of two.
//
// A kept descriptor stays on the directory it was opened on, wherever
// that goes: they are all closed whenever the path could lead elsewhere,
// which the paths generation of the listings tells (a listing dropped,
// read anew or changed by a notice), and by the owner at every wait for
// the user.
class LookupDirectories {
 public:
  static constexpr size_t kKept = 8;

  // `cache`, when given, is the one whose paths generation is followed.
  explicit LookupDirectories(const DirectoryCache* cache = nullptr) : cache_(cache) {}
  ~LookupDirectories() { CloseAll(); }
  LookupDirectories(const LookupDirectories&) = delete;
  LookupDirectories& operator=(const LookupDirectories&) = delete;

  // Where a directory's descriptor was kept when last asked for: while no
  // descriptor has been closed since, it is still there, and is found
  // again without its path compared with each kept one's.
  struct Hint {
    size_t slot = kKept;  // none
    uint64_t closings = 0;
  };

  // A descriptor of host directory `path` (symbolic links followed), kept
  // open by this object until CloseAll or until pushed out; -1 when it
  // cannot be opened (the caller then uses the path). `hint`, when given,
  // is where `path` was last found, and is updated.
  int Of(const std::string& path, Hint* hint = nullptr) {
    // Asked for at every search: the common answer, a hint that still
    // holds, is given here, the rest by OfPath. Slots change hands only
    // when a descriptor is closed, which a new paths generation does.
    if (hint && hint->closings == closings_ && hint->slot < count_ &&
        (!cache_ || cache_->PathsGeneration() == generation_)) {
      kept_[hint->slot].used = ++uses_;
      return kept_[hint->slot].descriptor;
    }
    return OfPath(path, hint);
  }

  // Closes every kept descriptor.
  void CloseAll();

  // What entry `name` of host directory `directory` shows, looked up
  // relative to its descriptor (through its path when the directory has
  // none), a link followed or not (`flags` AT_SYMLINK_NOFOLLOW); false
  // when it shows nothing.
  bool Look(const std::string& directory, const std::string& name, struct stat& status, int flags,
            Hint* hint = nullptr) {
    int descriptor = Of(directory, hint);
    if (descriptor >= 0)
      return fstatat(descriptor, name.c_str(), &status, flags) == 0;
    return LookByPath(directory, name, status, flags);
  }

  // How many are open, for tests.
  size_t Open() const { return count_; }

 private:
  // Look, where `directory` has no descriptor (errno tells why).
  static bool LookByPath(const std::string& directory, const std::string& name, struct stat& status, int flags);
  // Of, where no hint holds: the kept ones compared with `path`, or it
  // opened.
  int OfPath(const std::string& path, Hint* hint);

  struct Kept {
    std::string path;
    int descriptor = -1;
    uint64_t used = 0;  // when last asked for, by uses_
  };
  const DirectoryCache* cache_;
  uint64_t generation_ = 0;  // the cache's paths generation when they were opened
  std::array<Kept, kKept> kept_;  // the first count_ are open
  size_t count_ = 0;
  uint64_t uses_ = 0;
  uint64_t closings_ = 1;  // how many times descriptors were closed, counted from 1: no hint is current at first
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_LOOKUP_DIRECTORIES_H_
