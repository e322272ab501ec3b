#ifndef TREMVALE_PLATFORM_POSIX_DIRECTORY_WATCH_H_
#define TREMVALE_PLATFORM_POSIX_DIRECTORY_WATCH_H_

#include <string>
#include <vector>

namespace tremvale {

// The kernel's notices of changes to watched host directories (inotify):
// which names were added to or removed from a directory, and which
// directories went away. The notice of a change is queued before the call
// that made it returns, whoever made it, so that a listing that follows
// every notice is as current as one read anew.
class DirectoryWatch {
 public:
  enum ChangeKind {
    CHANGE_ADDED,     // `name` was created in or moved into the directory
    CHANGE_REMOVED,   // `name` was deleted from or moved out of the directory
    CHANGE_GONE,      // the directory itself was deleted, moved or unwatched
    CHANGE_OVERFLOW,  // notices were lost: no kept listing can be trusted
  };
  struct Change {
    int watch = -1;
    ChangeKind kind = CHANGE_OVERFLOW;
    std::string name;
    bool isDirectory = false;  // `name` is (or was) a directory
  };

  DirectoryWatch();
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  // False when the kernel offers no notices; nothing is then watched.
  bool Usable() const { return descriptor_ >= 0; }

  // Starts watching directory `path` (following symbolic links). Returns
  // the watch's number, the same for every path of one directory, or -1
  // when it cannot be watched.
  int Watch(const std::string& path);
  void Unwatch(int watch);

  // Every change noticed since the last call, in the order made.
  std::vector<Change> TakeChanges();

 private:
  int descriptor_ = -1;
};

// True when every change to the directory at `path`, by any program,
// reaches the kernel's notices: a local file system. On a network file
// system another machine's changes would go unnoticed.
bool NoticesEveryChange(const std::string& path);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_DIRECTORY_WATCH_H_
