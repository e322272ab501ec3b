#include "platform/host_replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/binary_stream.h"
#include "platform/dos_error.h"
#include "platform/host_error.h"
#include "platform/host_file_stream.h"
#include "platform/host_name_resolver.h"
#include "platform/host_temporary_files.h"

namespace tremvale {

namespace {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// How much one step of a copy in the kernel moves at the most.
constexpr size_t kKernelCopyStep = 8 * 1024 * 1024;

bool CannotCopyInKernel(int hostError) {
  return hostError == EXDEV || hostError == ENOSYS || hostError == EINVAL || hostError == EOPNOTSUPP ||
         hostError == EBADF;
}

// The failures of a copy in the kernel that come from reading its source.
bool IsReadError(int hostError) { return hostError == EIO || hostError == EISDIR; }

// A name for the temporary file that no other file in the directory has
// yet: ".tremvale-" and six letters and digits drawn from the process id
// and a running count. O_EXCL makes sure that an existing name is never
// taken over, and another name is tried in its place.
std::string TemporaryName(unsigned attempt) {
  static unsigned count = 0;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  uint64_t value = uint64_t(getpid()) * 2654435761u + (count++) * 40503u + attempt * 7919u;
  std::string name = ".tremvale-";
  for (int i = 0; i < 6; ++i) {
    name += kDigits[value % 36];
    value /= 36;
  }
  return name;
}

constexpr unsigned kNameAttempts = 100;

// Creates the temporary file with ordinary read-write permission (0666
// less the umask, as any new file), so that the copy needs no change of
// permission afterwards.
int CreateTemporaryFile(const std::string& directory, std::string& path) {
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = JoinHostPath(directory, TemporaryName(attempt));
    int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST)
      return descriptor;
  }
  return -1;
}

// Gives the unnamed file `self` (its /proc path) a temporary name in
// `directory`.
bool LinkUnderTemporaryName(const std::string& self, const std::string& directory, std::string& path) {
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = JoinHostPath(directory, TemporaryName(attempt));
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST)
      return false;
  }
  return false;
}

// A file without a name in `directory`, where the file system makes them
// and /proc can name them later; -1 otherwise. Such a file vanishes by
// itself when the process ends in any way before it is named.
int CreateUnnamedFile(const std::string& directory) {
  static const bool canName = access("/proc/self/fd", X_OK) == 0;
  if (!canName)
    return -1;
  return open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

std::string SelfPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

}  // namespace

std::unique_ptr<HostReplacementFile> HostReplacementFile::Create(const std::string& target,
                                                                 std::shared_ptr<HostDirectoryCache> cache,
                                                                 int& error, bool targetMissing) {
  // A new target is written as a file without a name and named only when
  // complete, which costs the directory one new entry where a temporary
  // name and a rename cost three changes.
  if (targetMissing) {
    int unnamed = CreateUnnamedFile(DirectoryOf(target));
    if (unnamed >= 0) {
      error = DOS_OK;
      return std::unique_ptr<HostReplacementFile>(new HostReplacementFile(target, "", unnamed, -1, std::move(cache)));
    }
  }
  std::string temporary;
  int descriptor = CreateTemporaryFile(DirectoryOf(target), temporary);
  if (descriptor < 0) {
    error = DosErrorOfCreate(errno);
    return nullptr;
  }
  int slot = RegisterTemporaryFile(temporary.c_str());
  if (slot < 0) {
    error = DOS_GENERAL_FAILURE;
    close(descriptor);
    unlink(temporary.c_str());
    return nullptr;
  }
  error = DOS_OK;
  return std::unique_ptr<HostReplacementFile>(
      new HostReplacementFile(target, std::move(temporary), descriptor, slot, std::move(cache)));
}

HostReplacementFile::HostReplacementFile(std::string target, std::string temporary, int descriptor,
                                         int slot, std::shared_ptr<HostDirectoryCache> cache)
    : target_(std::move(target)),
      temporary_(std::move(temporary)),
      descriptor_(descriptor),
      slot_(slot),
      cache_(std::move(cache)) {}

HostReplacementFile::~HostReplacementFile() { Discard(); }

// Each block goes to the file at once, with no buffer of the program's in
// between.
int HostReplacementFile::Write(const void* buffer, size_t count) {
  if (finished_ || error_)
    return error_ ? error_ : DOS_WRITE_FAULT;
  const char* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t written = write(descriptor_, bytes, count);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      error_ = written < 0 ? DosErrorOfWrite(errno) : DOS_WRITE_FAULT;
      break;
    }
    bytes += written;
    count -= size_t(written);
  }
  return error_;
}

int HostReplacementFile::CopyFrom(BinaryStream& source) {
  auto* file = dynamic_cast<HostFileStream*>(&source);
  int input = file ? file->UntouchedDescriptor() : -1;
  if (input < 0 || finished_ || error_)
    return ReplacementFile::CopyFrom(source);
  for (bool first = true;; first = false) {
    // A bounded step, so that a signal or a limit is met between steps.
    ssize_t copied = copy_file_range(input, nullptr, descriptor_, nullptr, kKernelCopyStep, 0);
    if (copied > 0)
      continue;
    if (copied == 0)
      return DOS_OK;
    if (errno == EINTR)
      continue;
    // Where the kernel cannot copy between these two files, nothing has
    // moved yet: the bytes go through the program instead.
    if (first && CannotCopyInKernel(errno))
      return ReplacementFile::CopyFrom(source);
    if (IsReadError(errno))
      return DOS_READ_FAULT;
    error_ = DosErrorOfWrite(errno);
    return error_;
  }
}

int HostReplacementFile::Commit() {
  if (finished_ || error_)
    return Fail(error_ ? error_ : DOS_WRITE_FAULT);
  if (temporary_.empty())
    return CommitUnnamed();
  return CommitNamed();
}

int HostReplacementFile::CommitUnnamed() {
  std::string self = SelfPath(descriptor_);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno != EEXIST)
      return Fail(DosErrorOfReplace(errno));
    // Someone made the target meanwhile: it is replaced as any target
    // that exists, through a temporary name and a rename.
    if (!LinkUnderTemporaryName(self, DirectoryOf(target_), temporary_) ||
        (slot_ = RegisterTemporaryFile(temporary_.c_str())) < 0) {
      int failure = errno;
      if (!temporary_.empty())
        unlink(temporary_.c_str());
      temporary_.clear();
      return Fail(DosErrorOfReplace(failure));
    }
    return CommitNamed();
  }
  int descriptor = descriptor_;
  descriptor_ = -1;
  if (close(descriptor) != 0) {
    int failure = errno;
    unlink(target_.c_str());  // a new file, put there a moment ago
    return Fail(DosErrorOfWrite(failure));
  }
  return Committed();
}

int HostReplacementFile::CommitNamed() {
  int descriptor = descriptor_;
  descriptor_ = -1;
  if (close(descriptor) != 0)
    return Fail(DosErrorOfWrite(errno));
  if (rename(temporary_.c_str(), target_.c_str()) != 0)
    return Fail(DosErrorOfReplace(errno));
  ReleaseTemporaryFile(slot_);
  return Committed();
}

int HostReplacementFile::Committed() {
  finished_ = true;
  if (cache_)
    cache_->NoteAdded(DirectoryOf(target_), target_.substr(target_.rfind('/') + 1));
  return DOS_OK;
}

int HostReplacementFile::Fail(int error) {
  error_ = error;
  Discard();
  return error;
}

void HostReplacementFile::Discard() {
  if (finished_)
    return;
  finished_ = true;
  if (descriptor_ >= 0) {
    close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporary_.empty())
    unlink(temporary_.c_str());
  ReleaseTemporaryFile(slot_);
}

}  // namespace tremvale
