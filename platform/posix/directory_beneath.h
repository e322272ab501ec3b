#ifndef TREMVALE_PLATFORM_POSIX_DIRECTORY_BENEATH_H_
#define TREMVALE_PLATFORM_POSIX_DIRECTORY_BENEATH_H_

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>

namespace tremvale {

// A directory open as a descriptor, closed when its last holder lets it
// go: a directory kept for later copies and a replacement being written
// into it share it, and with it the host path it was opened by, which
// each replacement would otherwise copy.
class OpenedDirectory {
 public:
  explicit OpenedDirectory(int descriptor, std::string path = {})
      : descriptor_(descriptor), path_(std::move(path)) {}
  ~OpenedDirectory();
  OpenedDirectory(const OpenedDirectory&) = delete;
  OpenedDirectory& operator=(const OpenedDirectory&) = delete;

  int Descriptor() const { return descriptor_; }
  const std::string& Path() const { return path_; }

  // Whether a file made here with permission bits `bits` is known to get
  // them all: the directory takes the same bits from every file made in it
  // (the umask, or its default ACL, or its file system's own rule), so
  // once one file got bits exactly, so does any file asking for fewer.
  bool GivesBits(mode_t bits) const { return (bits & ~givenBits_.load(std::memory_order_relaxed)) == 0; }
  // A file made here with `bits` was seen to have got them all.
  void GaveBits(mode_t bits) const { givenBits_.fetch_or(bits, std::memory_order_relaxed); }

 private:
  int descriptor_;
  std::string path_;
  mutable std::atomic<mode_t> givenBits_{0};
};

// Opens host directory `directory` as a descriptor (O_PATH) for making
// entries in it, when it lies beneath host directory `root` (a drive's
// root) after every symbolic link on the way is followed. Links that stay
// beneath the root are followed; a link that leads elsewhere is not.
// Every change then made through the descriptor lands in the directory
// that was checked, whatever is renamed or linked meanwhile.
// Returns the descriptor, or -1 with errno set: EXDEV when the directory
// lies outside the root, ENOENT or ENOTDIR when it is missing.
int OpenDirectoryBeneath(const std::string& root, const std::string& directory);

// The same, with the root already open as `rootDescriptor` (O_PATH).
int OpenDirectoryBeneath(int rootDescriptor, const std::string& root, const std::string& directory);

// Opens `root` as OpenDirectoryBeneath wants it; -1 with errno set.
int OpenRootDirectory(const std::string& root);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_DIRECTORY_BENEATH_H_
