#include "platform/posix/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/dos/binary_stream.h"
#include "platform/dos/dos_error.h"
#include "platform/posix/error.h"
#include "platform/posix/file_stream.h"
#include "platform/posix/name_resolver.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/posix/temporary_files.h"

namespace tremvale {

namespace {

// How much one step of a copy in the kernel moves at the most.
constexpr size_t kKernelCopyStep = 8 * 1024 * 1024;

// The block that a copy through the program moves at a time.
constexpr size_t kProgramCopyBlock = 256 * 1024;

// What a step of a copy hands back when the source, opened on a search's
// word, turned out not to be as the search showed it: the copy begins
// again from nothing, the source taken as it is now. (DOS errors are
// positive.)
constexpr DosError kCopyAgain = static_cast<DosError>(-1);

bool CannotCopyInKernel(int hostError) {
  return hostError == EXDEV || hostError == ENOSYS || hostError == EINVAL || hostError == EOPNOTSUPP ||
         hostError == EBADF;
}

// The failures of a copy in the kernel that come from reading its source.
bool IsReadError(int hostError) { return hostError == EIO || hostError == EISDIR; }

// A name for the temporary file that no other file in the directory has
// yet: ".tremvale-" and six letters and digits drawn from the process id
// and a running count. O_EXCL (or link's refusal to replace) makes sure
// that an existing name is never taken over, and another name is tried.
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

// /proc names a process's open files, which is how a file without a name
// is linked into a directory, and how a signal handler reaches a
// directory by its descriptor.
bool ProcNamesFiles() {
  static const bool names = access("/proc/self/fd", X_OK) == 0;
  return names;
}

std::string SelfPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// Whether the kernel has refused to link a file by its descriptor alone,
// which older kernels allow only to a process that may search every
// directory (CAP_DAC_READ_SEARCH), newer ones also to the process that
// opened the file: from then on /proc names the file instead.
bool descriptorLinksRefused = false;

// Links the unnamed file open as `descriptor` into `directory` under
// `name`: by the descriptor itself where the kernel allows it, which
// spares the walk of a /proc path, else through /proc. 0, or -1 with
// errno set (EEXIST when the name is taken).
int LinkUnnamedFile(int descriptor, int directory, const char* name) {
  if (!descriptorLinksRefused) {
    if (linkat(descriptor, "", directory, name, AT_EMPTY_PATH) == 0)
      return 0;
    // ENOENT is how the kernel refuses the link to a process without the
    // right; any other failure is the link's own.
    if (errno != ENOENT)
      return -1;
  }
  std::string self = SelfPath(descriptor);
  if (linkat(AT_FDCWD, self.c_str(), directory, name, AT_SYMLINK_FOLLOW) != 0)
    return -1;
  descriptorLinksRefused = true;
  return 0;
}

// A named temporary file in `directory`, readable by its owner only until
// Commit gives it its bits.
int CreateTemporaryFile(int directory, std::string& name) {
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = TemporaryName(attempt);
    int descriptor = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0 || errno != EEXIST)
      return descriptor;
  }
  errno = EEXIST;
  return -1;
}

// Gives the unnamed file open as `descriptor` a temporary name in
// `directory`.
bool LinkUnderTemporaryName(int descriptor, int directory, std::string& name) {
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = TemporaryName(attempt);
    if (LinkUnnamedFile(descriptor, directory, name.c_str()) == 0)
      return true;
    if (errno != EEXIST)
      break;
  }
  name.clear();
  return false;
}

// A file without a name in `directory`, where the file system makes them
// and /proc can name them later; -1 otherwise. Such a file vanishes by
// itself when the process ends in any way before it is named. Nobody else
// can reach it until then, so it is made with the bits `permissions` that
// it will have (the umask or a default ACL may take some away), sparing a
// change of its bits at the commit.
int CreateUnnamedFile(int directory, mode_t permissions) {
  if (!ProcNamesFiles())
    return -1;
  return openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
}

}  // namespace

mode_t PosixReplacementFile::NewFilePermissions() {
  // The umask can only be read by setting it.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::unique_ptr<PosixReplacementFile> PosixReplacementFile::Create(int directory, const std::string& directoryPath,
                                                                   const std::string& name, mode_t newFilePermissions,
                                                                   std::shared_ptr<DirectoryCache> cache,
                                                                   DosError& error) {
  return Create(std::make_shared<const OpenedDirectory>(directory, directoryPath), name, newFilePermissions,
                std::move(cache), error);
}

std::unique_ptr<PosixReplacementFile> PosixReplacementFile::Create(std::shared_ptr<const OpenedDirectory> opened,
                                                                   const std::string& name, mode_t newFilePermissions,
                                                                   std::shared_ptr<DirectoryCache> cache,
                                                                   DosError& error, bool targetMissing,
                                                                   ReplacementNaming naming) {
  int directory = opened->Descriptor();
  std::optional<ModificationTime> noEarlierThan;
  if (cache)
    if (std::optional<timespec> stamped = cache->EarliestStampTime(opened->Path()))
      noEarlierThan = ModificationTime{int64_t(stamped->tv_sec), int64_t(stamped->tv_nsec)};
  struct stat existing;
  bool exists = !targetMissing && fstatat(directory, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  bool replacesFile = exists && S_ISREG(existing.st_mode);
  // As DOS will not open a read-only file for writing, nor make a file
  // where a directory is: refused before anything is written, as the
  // Windows host refuses them.
  if ((replacesFile && (existing.st_mode & 0222) == 0) || (exists && S_ISDIR(existing.st_mode))) {
    error = DOS_ACCESS_DENIED;
    return nullptr;
  }
  mode_t permissions = replacesFile ? existing.st_mode & 0777 : newFilePermissions & 0777;
  std::unique_ptr<PosixReplacementFile> file;
  // A file that nobody can see before its commit may be made later, by
  // the thread that writes it (see Make).
  if (naming == REPLACEMENT_UNNAMED_ONLY) {
    if (exists || !ProcNamesFiles()) {
      error = DOS_GENERAL_FAILURE;
      return nullptr;
    }
    file.reset(new PosixReplacementFile(std::move(opened), name, -1, true, permissions, std::move(cache)));
    file->unmade_ = true;
    file->newFile_ = true;
    file->writtenNoEarlierThan_ = noEarlierThan;
    error = DOS_OK;
    return file;
  }
  int descriptor = CreateUnnamedFile(directory, permissions);
  bool unnamed = descriptor >= 0;
  if (unnamed) {
    file.reset(new PosixReplacementFile(std::move(opened), name, descriptor, true, permissions, std::move(cache)));
    file->newFile_ = !exists;
    file->writtenNoEarlierThan_ = noEarlierThan;
    error = DOS_OK;
    return file;
  }
  CleanupSignalsHeld held;
  std::string temporary;
  descriptor = CreateTemporaryFile(directory, temporary);
  if (descriptor < 0) {
    error = DosErrorOfCreate(errno);
    return nullptr;
  }
  file.reset(new PosixReplacementFile(std::move(opened), name, descriptor, false, permissions, std::move(cache)));
  file->temporary_ = std::move(temporary);
  file->writtenNoEarlierThan_ = noEarlierThan;
  if (!file->Register()) {
    error = DOS_GENERAL_FAILURE;
    return nullptr;  // the destructor removes the file
  }
  error = DOS_OK;
  return file;
}

void PosixReplacementFile::LinkThroughProcOnly(bool only) { descriptorLinksRefused = only; }

PosixReplacementFile::PosixReplacementFile(std::shared_ptr<const OpenedDirectory> directory, std::string name,
                                           int descriptor, bool unnamed, mode_t permissions,
                                           std::shared_ptr<DirectoryCache> cache)
    : directory_(std::move(directory)),
      name_(std::move(name)),
      descriptor_(descriptor),
      unnamed_(unnamed),
      permissions_(permissions),
      cache_(std::move(cache)) {}

PosixReplacementFile::~PosixReplacementFile() { Discard(); }

// The temporary name is registered by way of the directory's descriptor
// where /proc allows, so that the cleanup removes it from the directory
// that was checked, whatever links on its path were changed since.
bool PosixReplacementFile::Register() {
  std::string path = ProcNamesFiles() ? SelfPath(Directory()) + "/" + temporary_
                                      : JoinHostPath(directory_->Path(), temporary_);
  slot_ = RegisterTemporaryFile(path.c_str());
  return slot_ >= 0;
}

// The file is made with the bits it was to have when Create was called:
// nobody can reach it before its commit, nor tell when it was made.
DosError PosixReplacementFile::Make() {
  if (!unmade_)
    return error_;
  unmade_ = false;
  descriptor_ = CreateUnnamedFile(Directory(), permissions_);
  if (descriptor_ < 0)
    return Fail(DosErrorOfCreate(errno));
  return DOS_OK;
}

// Each block goes to the file at once, with no buffer of the program's in
// between.
DosError PosixReplacementFile::Write(const void* buffer, size_t count) {
  if (unmade_ && Make() != DOS_OK)
    return error_;
  if (finished_ || error_)
    return error_ ? error_ : DOS_WRITE_FAULT;
  // A copy by the kernel wrote at offsets, leaving the position behind.
  if (appendAt_ >= 0) {
    if (lseek(descriptor_, appendAt_, SEEK_SET) < 0)
      return error_ = DOS_WRITE_FAULT;
    appendAt_ = -1;
  }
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
    empty_ = false;
  }
  return error_;
}

DosError PosixReplacementFile::CopyFrom(BinaryStream& source) {
  if (unmade_ && Make() != DOS_OK)
    return error_;
  auto* file = dynamic_cast<FileStream*>(&source);
  if (file && !LimitBySource(file->Opened().st_mode & 0777))
    return error_;
  int input = file ? file->UntouchedDescriptor() : -1;
  if (input < 0 || finished_ || error_)
    return ReplacementFile::CopyFrom(source);
  unchecked_ = file->Checked() ? nullptr : file;
  DosError error = CopyWhole(*file, input);
  if (error == kCopyAgain) {
    if (!StartOver() || !LimitBySource(file->Opened().st_mode & 0777))
      return error_;
    error = CopyWhole(*file, input);
  }
  unchecked_ = nullptr;
  return error;
}

DosError PosixReplacementFile::CopyWhole(FileStream& file, int input) {
  // Only the parts that hold data are copied; the holes between them stay
  // holes, and the size is set at the end for a hole that ends the file.
  // The file is copied as large as it was at the open: a file that grew
  // or shrank since is reported by the check of changes.
  off_t size = file.Opened().st_size;
  if (size == 0)
    return CopyToEnd(input, file);
  off_t copiedEnd = 0;
  bool inKernel = true;
  // A file that takes as many blocks on disk as its size needs has no
  // holes worth keeping: all of it is data, without asking where the data
  // lies. (Blocks held beyond its end may hide a small hole, which is then
  // copied as the zeros it reads as.)
  bool mayHaveHoles = off_t(file.Opened().st_blocks) * 512 < size;
  for (off_t position = 0; position < size;) {
    off_t data = mayHaveHoles ? lseek(input, position, SEEK_DATA) : position;
    if (data < 0 && errno == ENXIO)
      break;  // nothing but a hole up to the end
    off_t hole = !mayHaveHoles || data < 0 ? size : lseek(input, data, SEEK_HOLE);
    if (data < 0)
      data = position;  // the file system cannot tell: all of it is data
    if (hole < 0 || hole > size)
      hole = size;
    if (DosError error = CopyRange(input, data, hole, inKernel))
      return error;
    copiedEnd = hole;
    position = hole;
  }
  if (copiedEnd < size) {
    if (ftruncate(descriptor_, size) != 0) {
      error_ = DosErrorOfWrite(errno);
      return error_;
    }
    empty_ = false;
  }
  appendAt_ = size;
  return Unchanged(file);
}

// Whether the source stayed as it was at the open to the end of the copy;
// one opened on a search's word, whose open may have found another file
// or another state of it, is looked at and copied again.
DosError PosixReplacementFile::Unchanged(FileStream& file) {
  if (!file.ChangedSinceOpen())
    return DOS_OK;
  if (!unchecked_)
    return DOS_SOURCE_CHANGED;
  unchecked_ = nullptr;
  bool same = false;
  return file.Check(same) ? kCopyAgain : DOS_SOURCE_CHANGED;
}

// A source opened on a search's word is looked at before the program reads
// it (whatever took its place may never end) or blames it for a failed
// read: one that is no regular file now changed while it was copied.
DosError PosixReplacementFile::CheckSource() {
  FileStream* file = unchecked_;
  unchecked_ = nullptr;
  bool same = false;
  if (!file->Check(same))
    return DOS_SOURCE_CHANGED;
  return same ? DOS_OK : kCopyAgain;
}

// The copy begins again from nothing.
bool PosixReplacementFile::StartOver() {
  if (ftruncate(descriptor_, 0) != 0) {
    error_ = DosErrorOfWrite(errno);
    return false;
  }
  empty_ = true;
  appendAt_ = -1;
  return true;
}

// Copies bytes `from` to `to` of `input` to the same place in the file.
// A source that ends early is left for the check of changes to report.
DosError PosixReplacementFile::CopyRange(int input, off_t from, off_t to, bool& inKernel) {
  while (from < to && inKernel) {
    off_t in = from;
    off_t out = from;
    // A bounded step, so that a signal or a limit is met between steps.
    ssize_t copied = copy_file_range(input, &in, descriptor_, &out, std::min(size_t(to - from), kKernelCopyStep), 0);
    if (copied > 0) {
      empty_ = false;
      from += copied;
      continue;
    }
    if (copied == 0)
      return DOS_OK;
    if (errno == EINTR || (errno == EAGAIN && MakeBlocking(input)))
      continue;
    // Where the kernel cannot copy between these two files, the bytes go
    // through the program instead.
    if (CannotCopyInKernel(errno)) {
      if (unchecked_)
        if (DosError error = CheckSource())
          return error;
      inKernel = false;
      break;
    }
    if (IsReadError(errno)) {
      if (unchecked_)
        if (DosError error = CheckSource())
          return error;
      return DOS_READ_FAULT;
    }
    error_ = DosErrorOfWrite(errno);
    return error_;
  }
  return from < to ? CopyThroughProgram(input, from, to) : DOS_OK;
}

// A file that says it is empty may still hold bytes that are made as it
// is read (a pseudo-file of /proc or of some FUSE file systems): it is read
// to its end, never taken at its word and copied empty.
DosError PosixReplacementFile::CopyToEnd(int input, FileStream& source) {
  if (unchecked_)
    if (DosError error = CheckSource())
      return error;
  off_t end = 0;
  if (DosError error = CopyThroughProgram(input, 0, std::numeric_limits<off_t>::max(), &end))
    return error;
  appendAt_ = end;
  return Unchanged(source);
}

DosError PosixReplacementFile::CopyThroughProgram(int input, off_t from, off_t to, off_t* end) {
  std::vector<char> block(kProgramCopyBlock);
  while (from < to) {
    ssize_t got = pread(input, block.data(), std::min(block.size(), size_t(to - from)), from);
    if (got < 0 && (errno == EINTR || (errno == EAGAIN && MakeBlocking(input))))
      continue;
    if (got < 0)
      return DOS_READ_FAULT;
    if (got == 0)
      break;
    for (ssize_t done = 0; done < got;) {
      ssize_t written = pwrite(descriptor_, block.data() + done, size_t(got - done), from + done);
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0) {
        error_ = written < 0 ? DosErrorOfWrite(errno) : DOS_WRITE_FAULT;
        return error_;
      }
      empty_ = false;
      done += written;
    }
    from += got;
  }
  if (end)
    *end = from;
  return DOS_OK;
}

// A source that lacks bits that the unnamed file was made with: the file
// is made anew with the narrower bits while it is still empty, so that it
// never holds more than the source allows, even on a file system that
// would refuse to change its bits. False, with the error kept, when no
// file can be made.
bool PosixReplacementFile::LimitBySource(mode_t sourceBits) {
  // Who may read the copy follows the source; whether its owner may
  // replace it does not: a read-only source (an installed tree, a
  // read-only checkout) still gives a copy that the next run can update.
  sourceLimit_ = sourceBits | S_IRUSR | S_IWUSR;
  mode_t wanted = permissions_ & sourceLimit_;
  if (!unnamed_ || (permissions_ & ~wanted) == 0 || finished_ || error_)
    return true;
  if (!empty_) {
    fchmod(descriptor_, wanted);
    bitsAsMade_ = false;
    return true;
  }
  int narrower = CreateUnnamedFile(Directory(), wanted);
  if (narrower < 0) {
    error_ = DosErrorOfCreate(errno);
    return false;
  }
  close(descriptor_);
  descriptor_ = narrower;
  permissions_ = wanted;
  return true;
}

DosError PosixReplacementFile::SetModificationTime(const ModificationTime& modified) {
  if (unmade_ && Make() != DOS_OK)
    return error_;
  if (finished_ || error_)
    return error_ ? error_ : DOS_WRITE_FAULT;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = time_t(modified.seconds);
  times[1].tv_nsec = long(modified.nanoseconds);
  if (futimens(descriptor_, times) != 0)
    return DosErrorOfWrite(errno);
  return DOS_OK;
}

DosError PosixReplacementFile::Commit() {
  if (unmade_ && Make() != DOS_OK)
    return error_;
  if (finished_ || error_)
    return Fail(error_ ? error_ : DOS_WRITE_FAULT);
  mode_t wanted = permissions_ & sourceLimit_;
  // A new file made without a name, with the bits it is to have, in a
  // directory known to give them, has them: it is not looked at, and its
  // identity is left for a search to tell whoever needs it (most copies
  // are never asked about). Any other file is looked at.
  if (unnamed_ && newFile_ && bitsAsMade_ && permissions_ == wanted && directory_->GivesBits(wanted))
    return Link();
  // The file is the one a search will find under the target's name: its
  // identity is known now, with no search after the commit.
  struct stat written;
  bool known = fstat(descriptor_, &written) == 0;
  if (known)
    committedFile_ = FileIdentity{uint64_t(written.st_dev), uint64_t(written.st_ino)};
  // The bits are changed only where the file was not made with them (a
  // named temporary file, a replaced target's bits that the umask cuts).
  // A file system that keeps no permission bits (a FAT stick) may refuse
  // the change: the copy then keeps the bits it was made with, never
  // wider than intended.
  bool asMade = known && (written.st_mode & 07777) == wanted;
  if (!asMade)
    fchmod(descriptor_, wanted);
  else if (unnamed_ && bitsAsMade_ && permissions_ == wanted)
    directory_->GaveBits(wanted);
  return Link();
}

// The file takes the target's name: linked to it when it has no name yet
// and the name is free, else renamed over it.
DosError PosixReplacementFile::Link() {
  if (!unnamed_)
    return Rename();
  if (LinkUnnamedFile(descriptor_, Directory(), name_.c_str()) != 0) {
    if (errno != EEXIST)
      return Fail(DosErrorOfReplace(errno));
    return NameAndReplace();
  }
  int descriptor = descriptor_;
  descriptor_ = -1;
  if (close(descriptor) != 0) {
    int failure = errno;
    unlinkat(Directory(), name_.c_str(), 0);  // a new file, put there a moment ago
    return Fail(DosErrorOfWrite(failure));
  }
  return Committed();
}

// The target exists: the file takes a temporary name, registered in the
// same instant, and is renamed over it.
DosError PosixReplacementFile::NameAndReplace() {
  {
    CleanupSignalsHeld held;
    if (!LinkUnderTemporaryName(descriptor_, Directory(), temporary_))
      return Fail(DosErrorOfReplace(errno));
    if (!Register())
      return Fail(DOS_GENERAL_FAILURE);
  }
  return Rename();
}

DosError PosixReplacementFile::Rename() {
  int descriptor = descriptor_;
  descriptor_ = -1;
  if (close(descriptor) != 0)
    return Fail(DosErrorOfWrite(errno));
  if (renameat(Directory(), temporary_.c_str(), Directory(), name_.c_str()) != 0)
    return Fail(DosErrorOfReplace(errno));
  ReleaseTemporaryFile(slot_);
  slot_ = -1;
  temporary_.clear();
  return Committed();
}

DosError PosixReplacementFile::Committed() {
  finished_ = true;
  if (cache_)
    cache_->NoteAdded(directory_->Path(), name_, Directory());
  return DOS_OK;
}

DosError PosixReplacementFile::Fail(DosError error) {
  error_ = error;
  committedFile_ = FileIdentity();
  Discard();
  return error;
}

void PosixReplacementFile::Discard() {
  if (finished_)
    return;
  finished_ = true;
  if (descriptor_ >= 0) {
    close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporary_.empty())
    unlinkat(Directory(), temporary_.c_str(), 0);
  ReleaseTemporaryFile(slot_);
  slot_ = -1;
}

}  // namespace tremvale
