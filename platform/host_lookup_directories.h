#ifndef TREMVALE_PLATFORM_HOST_LOOKUP_DIRECTORIES_H_
#define TREMVALE_PLATFORM_HOST_LOOKUP_DIRECTORIES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tremvale {

// A few host directories kept open (O_PATH) for looking up names in them:
// a name examined relative to its directory's descriptor costs the kernel
// no walk of the directory's whole path. At most kKept are open at once,
// the least recently used closed first, so that a project of thousands of
// directories holds no more descriptors than one of two.
//
// A kept descriptor stays on the directory it was opened on, wherever
// that goes: the owner drops them all whenever the path could lead
// elsewhere (a wait for the user, a listing dropped or changed by a
// notice).
class HostLookupDirectories {
 public:
  static constexpr size_t kKept = 8;

  HostLookupDirectories() = default;
  ~HostLookupDirectories() { CloseAll(); }
  HostLookupDirectories(const HostLookupDirectories&) = delete;
  HostLookupDirectories& operator=(const HostLookupDirectories&) = delete;

  // A descriptor of host directory `path` (symbolic links followed), kept
  // open by this object until CloseAll or until pushed out; -1 when it
  // cannot be opened (the caller then uses the path).
  int Of(const std::string& path);

  // Closes every kept descriptor.
  void CloseAll();

  // How many are open, for tests.
  size_t Open() const { return count_; }

 private:
  struct Kept {
    std::string path;
    int descriptor = -1;
    uint64_t used = 0;  // when last asked for, by uses_
  };
  std::array<Kept, kKept> kept_;  // the first count_ are open
  size_t count_ = 0;
  uint64_t uses_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_LOOKUP_DIRECTORIES_H_
