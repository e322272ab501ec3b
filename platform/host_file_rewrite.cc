// The rewrite of a host file on a POSIX host.

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/host_error.h"
#include "platform/host_file_io.h"
#include "platform/host_signal_cleanup.h"
#include "platform/host_temporary_files.h"

namespace tremvale {

namespace {

// How often a rewrite reopens a file that was replaced while it waited for
// the lock, before it reads the one it holds and lets the final check
// decide.
constexpr int kLockAttempts = 20;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The file as read, and as it must still be when the new one takes its
// name: the same file, of the same size, last changed at the same moment.
bool Unchanged(const struct stat& read, const struct stat& now) {
  return SameFile(read, now) && read.st_size == now.st_size && read.st_mtim.tv_sec == now.st_mtim.tv_sec &&
         read.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string Because(int dosError) { return std::string(" (") + DosErrorText(dosError) + ")"; }

// Flushes a folder, so that a rename in it survives a power cut. A folder
// that cannot be opened for it (no read permission) is left to the system.
void FlushDirectory(const std::string& path) {
  int directory = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0)
    return;
  fsync(directory);
  close(directory);
}

// Gives file `to` the owner, extended attributes and permission bits of
// the file open as `from`. The owner and some attributes need a right
// that the process may lack: then the file keeps the process's own, and
// the bits are still the original's, less a set-id bit for an owner or
// group the file did not get. 0, or the errno of bits that could not be
// given: a file left with the bits it was made with (its owner's alone)
// would shut out everyone the original let in.
int CopyAccess(int from, const struct stat& original, int to) {
  bool owned = fchown(to, original.st_uid, original.st_gid) == 0;
  bool grouped = owned || fchown(to, uid_t(-1), original.st_gid) == 0;
  ssize_t size = flistxattr(from, nullptr, 0);
  std::vector<char> names(size > 0 ? size_t(size) : 0);
  if (size > 0 && (size = flistxattr(from, names.data(), names.size())) > 0) {
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + size; name += std::char_traits<char>::length(name) + 1) {
      ssize_t length = fgetxattr(from, name, nullptr, 0);
      if (length < 0)
        continue;
      value.resize(size_t(length));
      length = fgetxattr(from, name, value.data(), value.size());
      if (length >= 0)
        fsetxattr(to, name, value.data(), size_t(length), 0);
    }
  }
  mode_t bits = original.st_mode & 07777;
  struct stat made;
  if (!owned && fstat(to, &made) == 0 && made.st_uid != original.st_uid)
    bits &= ~mode_t(S_ISUID);
  if (!grouped)
    bits &= ~mode_t(S_ISGID);
  return fchmod(to, bits) == 0 ? 0 : errno;
}

// A name for a temporary file in a folder: ".tremvale-prj-" and six
// letters and digits drawn from the process id, a running count and the
// attempt.
std::string TemporaryName(unsigned attempt) {
  static unsigned count = 0;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  uint64_t value = uint64_t(getpid()) * 2654435761u + (count++) * 40503u + attempt * 7919u;
  std::string name = ".tremvale-prj-";
  for (int i = 0; i < 6; ++i) {
    name += kDigits[value % 36];
    value /= 36;
  }
  return name;
}

// Links the file open as `descriptor` into the file system as `path`,
// which link never takes over from another file: by the descriptor itself
// where the kernel lets this process, else through /proc. 0 or errno.
int LinkOpenFile(int descriptor, const std::string& path) {
  if (linkat(descriptor, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
    return 0;
  if (errno != ENOENT)
    return errno;
  std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// A file being written beside its final name. Where the file system makes
// files without a name it is one, which vanishes however the process ends
// until it is linked; elsewhere it has a temporary name from the start,
// removed at a signal that ends the process, and at the end unless it was
// given its final name.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { Discard(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes the file in folder `directory` and writes `bytes` to it, with the
  // access of the file open as `original`, and flushes it. Empty on
  // success, otherwise what failed.
  std::string Write(const std::string& directory, const std::vector<uint8_t>& bytes, int original,
                    const struct stat& originalStat) {
    directory_ = directory;
    descriptor_ = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor_ < 0 && !Name()) {
      int failure = errno;
      return "cannot create a file beside it" + Because(DosErrorOfCreate(failure));
    }
    for (size_t done = 0; done < bytes.size();) {
      ssize_t written = write(descriptor_, bytes.data() + done, bytes.size() - done);
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0)
        return "cannot write it" + Because(written < 0 ? DosErrorOfWrite(errno) : DOS_WRITE_FAULT);
      done += size_t(written);
    }
    if (int error = CopyAccess(original, originalStat, descriptor_))
      return "cannot give it the file's permissions" + Because(DosErrorOfCreate(error));
    if (fsync(descriptor_) != 0)
      return "cannot write it" + Because(DosErrorOfWrite(errno));
    return "";
  }

  // Gives the file the name `path`, replacing what is there. 0 or errno.
  int RenameOver(const std::string& path) {
    if (path_.empty() && !Name())
      return errno;
    if (rename(path_.c_str(), path.c_str()) != 0)
      return errno;
    Named();
    return 0;
  }

  // Gives the file the name `path` where no file has it. 0, EEXIST when
  // one has, or another errno.
  int TakeFreeName(const std::string& path) {
    if (path_.empty()) {
      int error = LinkOpenFile(descriptor_, path);
      if (error == 0)
        Named();
      return error;
    }
    if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      Named();
      return 0;
    }
    if (errno != EINVAL && errno != ENOSYS)
      return errno;
    // A file system that cannot rename without replacing: a second name,
    // which link never takes over, and the temporary one dropped.
    if (link(path_.c_str(), path.c_str()) != 0)
      return errno;
    Discard();
    return 0;
  }

 private:
  // A temporary name in the folder: the file's own, made with it where the
  // folder has no files without names, else linked to the open file. The
  // name and its record for the signals' cleanup are made as one step.
  // Neither the making (O_EXCL) nor the link takes over a name that a file
  // has: another is tried. Nothing is made before the name is the file's,
  // so that a failure leaves nothing behind.
  bool Name() {
    CleanupSignalsHeld held;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::string path = directory_ + "/" + TemporaryName(attempt);
      if (descriptor_ >= 0) {
        int error = LinkOpenFile(descriptor_, path);
        if (error == EEXIST)
          continue;
        if (error != 0) {
          errno = error;
          return false;
        }
      } else {
        descriptor_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor_ < 0 && errno == EEXIST)
          continue;
        if (descriptor_ < 0)
          return false;
      }
      path_ = path;
      slot_ = RegisterTemporaryFile(path_.c_str());
      return true;
    }
    errno = EEXIST;
    return false;
  }
  void Named() {
    ReleaseTemporaryFile(slot_);
    slot_ = -1;
    path_.clear();
  }
  void Discard() {
    if (descriptor_ >= 0)
      close(descriptor_);
    descriptor_ = -1;
    if (!path_.empty())
      unlink(path_.c_str());
    Named();
  }

  std::string directory_;
  std::string path_;     // the temporary name, while it has one
  int descriptor_ = -1;  // open for writing until the object ends
  int slot_ = -1;
};

class PosixFileRewrite : public HostFileRewrite {
 public:
  PosixFileRewrite(const std::string& path, std::string written) : written_(std::move(written)) {
    if (written_ != path)
      linkTarget_ = written_;
  }
  ~PosixFileRewrite() override {
    if (descriptor_ >= 0)
      close(descriptor_);
  }
  PosixFileRewrite(const PosixFileRewrite&) = delete;
  PosixFileRewrite& operator=(const PosixFileRewrite&) = delete;

  bool Open(size_t largest, std::string& error);
  HostRewriteOutcome Replace(const std::vector<uint8_t>& bytes, bool backup, const std::string& backupBase) override;

 private:
  bool Read(size_t largest, std::string& error);
  bool StillAsRead() const {
    struct stat now;
    return stat(written_.c_str(), &now) == 0 && Unchanged(read_, now);
  }
  int KeepBackup(const std::string& base, TemporaryFile& file, std::string& name);

  std::string written_;  // the file itself, wherever links lead
  int descriptor_ = -1;  // open and locked
  struct stat read_ {};  // the file as read
};

// A rewrite that found the file replaced while it waited for the lock
// opens the new one: it would otherwise rewrite a file that is no longer
// there. A file system without locks leaves the check at the rename alone
// to catch a change.
bool PosixFileRewrite::Open(size_t largest, std::string& error) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    if (descriptor_ >= 0)
      close(descriptor_);
    // Opened without waiting: a FIFO at the name would wait for a writer
    // forever, and is no project file.
    descriptor_ = open(written_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat opened;
    if (descriptor_ < 0 || fstat(descriptor_, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK) != 0) {
      error = "cannot be opened";
      return false;
    }
    int locked;
    while ((locked = flock(descriptor_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat named;
    if (locked != 0 || (stat(written_.c_str(), &named) == 0 && SameFile(named, opened)))
      break;
  }
  return Read(largest, error);
}

bool PosixFileRewrite::Read(size_t largest, std::string& error) {
  uint8_t block[64 * 1024];
  for (;;) {
    ssize_t count = read(descriptor_, block, sizeof block);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0) {
      error = "cannot be read";
      return false;
    }
    if (count == 0)
      break;
    if (bytes_.size() + size_t(count) > largest) {
      error = "is larger than any project file (more than " + std::to_string(largest / (1024 * 1024)) + " MiB)";
      return false;
    }
    bytes_.insert(bytes_.end(), block, block + count);
  }
  if (fstat(descriptor_, &read_) != 0) {
    error = "cannot be read";
    return false;
  }
  return true;
}

// The backup takes the first free name; the old bytes are written and
// flushed under a temporary one first, so that a backup is whole or absent.
int PosixFileRewrite::KeepBackup(const std::string& base, TemporaryFile& file, std::string& name) {
  for (int number = 0; number < 1000; ++number) {
    name = number == 0 ? base : base + "." + std::to_string(number);
    int error = file.TakeFreeName(name);
    if (error != EEXIST)
      return error;
  }
  return EEXIST;
}

HostRewriteOutcome PosixFileRewrite::Replace(const std::vector<uint8_t>& bytes, bool backup,
                                             const std::string& backupBase) {
  HostRewriteOutcome outcome;
  // As a read-only file is not replaced by a copy: its owner meant it so.
  if ((read_.st_mode & 0222) == 0) {
    outcome.problem = "cannot be replaced" + Because(DOS_ACCESS_DENIED);
    return outcome;
  }
  std::string directory = DirectoryOf(written_);
  TemporaryFile replacement;
  outcome.problem = replacement.Write(directory, bytes, descriptor_, read_);
  if (!outcome.problem.empty())
    return outcome;
  TemporaryFile kept;
  if (backup) {
    std::string problem = kept.Write(DirectoryOf(backupBase), bytes_, descriptor_, read_);
    if (!problem.empty()) {
      outcome.problem = "backup " + backupBase + ": " + problem;
      outcome.backupFailed = true;
      return outcome;
    }
  }
  if (!StillAsRead()) {
    outcome.changed = true;
    return outcome;
  }
  if (backup) {
    if (int error = KeepBackup(backupBase, kept, outcome.backupPath)) {
      outcome.problem = "backup " + outcome.backupPath + ": cannot be made" + Because(DosErrorOfCreate(error));
      outcome.backupPath.clear();
      outcome.backupFailed = true;
      return outcome;
    }
    FlushDirectory(DirectoryOf(backupBase));
  }
  if (int error = replacement.RenameOver(written_)) {
    outcome.problem = "cannot put it in place" + Because(DosErrorOfReplace(error));
    return outcome;
  }
  FlushDirectory(directory);
  outcome.written = true;
  return outcome;
}

}  // namespace

std::unique_ptr<HostFileRewrite> OpenHostFileRewrite(const std::string& path, size_t largest, std::string& error) {
  struct stat named;
  bool link = lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
  std::string written = path;
  if (link) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
      error = "is a link that leads to no file";
      return nullptr;
    }
    written = resolved;
  }
  auto rewrite = std::make_unique<PosixFileRewrite>(path, written);
  if (!rewrite->Open(largest, error))
    return nullptr;
  return rewrite;
}

}  // namespace tremvale
