/*
 * Turns the kernel's inotify queue into a list of changes, each tied to its directory by the
 * watch's number. One non-blocking descriptor, opened on construction and closed on destruction,
 * carries the watches of all directories. Where it could not be opened, watching returns -1 and
 * taking changes returns an empty list. A separate check compares a path's file system type with a
 * list of local ones.
 */
#include "platform/posix/directory_watch.h"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tremvale {

namespace {

// IN_ONLYDIR is a flag, not an event: with it, a watch on anything but a directory fails with -1.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose every change is made through this machine's kernel.
constexpr int64_t kLocalFileSystems[] = {
    0xEF53,      // ext2, ext3, ext4
    0x58465342,  // xfs
    0x9123683E,  // btrfs
    0x01021994,  // tmpfs
    0xF2F52010,  // f2fs
    0x4D44,      // msdos, vfat
    0x2011BAB0,  // exfat
    0x794C7630,  // overlayfs
    0x2FC12FC1,  // zfs
};

DirectoryWatch::ChangeKind KindOf(uint32_t mask) {
  if (mask & IN_Q_OVERFLOW)
    return DirectoryWatch::CHANGE_OVERFLOW;
  if (mask & (IN_CREATE | IN_MOVED_TO))
    return DirectoryWatch::CHANGE_ADDED;
  if (mask & (IN_DELETE | IN_MOVED_FROM))
    return DirectoryWatch::CHANGE_REMOVED;
  return DirectoryWatch::CHANGE_GONE;  // IN_DELETE_SELF, IN_MOVE_SELF, IN_IGNORED, IN_UNMOUNT
}

}  // namespace

DirectoryWatch::DirectoryWatch() : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

DirectoryWatch::~DirectoryWatch() {
  if (descriptor_ >= 0)
    close(descriptor_);
}

int DirectoryWatch::Watch(const std::string& path) {
  return descriptor_ < 0 ? -1 : inotify_add_watch(descriptor_, path.c_str(), kWatchedEvents);
}

void DirectoryWatch::Unwatch(int watch) {
  // The kernel answers a removal with IN_IGNORED, so a later TakeChanges still reports CHANGE_GONE
  // for this number.
  if (descriptor_ >= 0 && watch >= 0)
    inotify_rm_watch(descriptor_, watch);
}

std::vector<DirectoryWatch::Change> DirectoryWatch::TakeChanges() {
  std::vector<Change> changes;
  if (descriptor_ < 0)
    return changes;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    ssize_t got = read(descriptor_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;  // EAGAIN: nothing more is queued
    for (size_t at = 0; at + sizeof(inotify_event) <= size_t(got);) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof(inotify_event);
      // The kernel pads a name with null bytes and counts them in len: "a.c" with len 16 becomes
      // three characters, while the step to the next event is 16 + 16 = 32 bytes.
      Change change{event.wd, KindOf(event.mask), event.len ? std::string(name, strnlen(name, event.len)) : "",
                    (event.mask & IN_ISDIR) != 0};
      changes.push_back(std::move(change));
      at += sizeof(inotify_event) + event.len;
    }
  }
  return changes;
}

bool NoticesEveryChange(const std::string& path) {
  struct statfs fileSystem;
  if (statfs(path.c_str(), &fileSystem) != 0)
    return false;
  for (int64_t local : kLocalFileSystems)
    if (int64_t(fileSystem.f_type) == local)
      return true;
  return false;
}

}  // namespace tremvale
