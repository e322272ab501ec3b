#include "platform/posix/directory_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace tremvale {

namespace {

constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// No real tree is this deep; a walk that gets there has met a loop.
constexpr int kMaxDepth = 4096;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// `directory` relative to `root`, when it is written beneath it ("" for
// the root itself); false when it is not.
bool RelativeTo(const std::string& root, const std::string& directory, std::string& relative) {
  std::string prefix = root;
  if (prefix.empty() || prefix.back() != '/')
    prefix += '/';
  if (directory + '/' == prefix || directory == root) {
    relative.clear();
    return true;
  }
  if (directory.compare(0, prefix.size(), prefix) != 0)
    return false;
  relative = directory.substr(prefix.size());
  return true;
}

// The kernel's own walk, where it has one: it refuses any step out of the
// root, absolute links included.
int OpenWithKernelCheck(int root, const std::string& relative) {
#ifdef SYS_openat2
  struct open_how how = {};
  how.flags = kDirectoryFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return int(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
#else
  (void)root;
  (void)relative;
  errno = ENOSYS;
  return -1;
#endif
}

// True when the directory open as `directory` has the root among its
// ancestors (or is it), found by walking ".." up to the host's root.
bool HasAncestor(int directory, const struct stat& root) {
  int current = openat(directory, ".", kDirectoryFlags);
  for (int depth = 0; current >= 0 && depth < kMaxDepth; ++depth) {
    struct stat here;
    if (fstat(current, &here) != 0)
      break;
    if (SameFile(here, root)) {
      close(current);
      return true;
    }
    int parent = openat(current, "..", kDirectoryFlags);
    struct stat above;
    if (parent < 0 || fstat(parent, &above) != 0 || SameFile(above, here)) {
      if (parent >= 0)
        close(parent);
      break;
    }
    close(current);
    current = parent;
  }
  if (current >= 0)
    close(current);
  return false;
}

}  // namespace

OpenedDirectory::~OpenedDirectory() {
  if (descriptor_ >= 0)
    close(descriptor_);
}

int OpenRootDirectory(const std::string& root) { return open(root.c_str(), kDirectoryFlags); }

int OpenDirectoryBeneath(const std::string& root, const std::string& directory) {
  int rootDescriptor = OpenRootDirectory(root);
  if (rootDescriptor < 0)
    return -1;
  int opened = OpenDirectoryBeneath(rootDescriptor, root, directory);
  int failure = errno;
  close(rootDescriptor);
  errno = failure;
  return opened;
}

int OpenDirectoryBeneath(int rootDescriptor, const std::string& root, const std::string& directory) {
  std::string relative;
  if (RelativeTo(root, directory, relative)) {
    int opened = relative.empty() ? openat(rootDescriptor, ".", kDirectoryFlags)
                                  : OpenWithKernelCheck(rootDescriptor, relative);
    if (opened >= 0 || errno == ENOENT || errno == ENOTDIR)
      return opened;
  }
  // The kernel refused a step (an absolute link, perhaps one that stays
  // beneath the root) or has no such walk: the directory is opened as the
  // host finds it, and where it came out is checked.
  struct stat rootStatus;
  int opened = open(directory.c_str(), kDirectoryFlags);
  int failure = errno;
  if (opened >= 0 && (fstat(rootDescriptor, &rootStatus) != 0 || !HasAncestor(opened, rootStatus))) {
    close(opened);
    opened = -1;
    failure = EXDEV;
  }
  errno = failure;
  return opened;
}

}  // namespace tremvale
