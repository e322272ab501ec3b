#include "platform/host_replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// Ordinary read-write permission: what a newly created file gets.
mode_t OrdinaryPermission() {
  // The process's umask does not change while it runs: read it once.
  static const mode_t permission = [] {
    mode_t mask = umask(0);
    umask(mask);
    return mode_t(0666 & ~mask);
  }();
  return permission;
}

}  // namespace

std::unique_ptr<HostReplacementFile> HostReplacementFile::Create(const std::string& target,
                                                                 std::shared_ptr<HostDirectoryCache> cache,
                                                                 int& error) {
  std::string temporary = JoinHostPath(DirectoryOf(target), ".tremvale-XXXXXX");
  int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    error = DosErrorOfCreate(errno);
    return nullptr;
  }
  int slot = RegisterTemporaryFile(temporary.c_str());
  FILE* file = slot < 0 ? nullptr : fdopen(descriptor, "wb");
  if (file == nullptr) {
    error = slot < 0 ? DOS_GENERAL_FAILURE : DosErrorOfCreate(errno);
    close(descriptor);
    unlink(temporary.c_str());
    ReleaseTemporaryFile(slot);
    return nullptr;
  }
  error = DOS_OK;
  return std::unique_ptr<HostReplacementFile>(
      new HostReplacementFile(target, std::move(temporary), file, slot, std::move(cache)));
}

HostReplacementFile::HostReplacementFile(std::string target, std::string temporary, FILE* file, int slot,
                                         std::shared_ptr<HostDirectoryCache> cache)
    : target_(std::move(target)),
      temporary_(std::move(temporary)),
      file_(file),
      slot_(slot),
      cache_(std::move(cache)) {}

HostReplacementFile::~HostReplacementFile() { Discard(); }

int HostReplacementFile::Write(const void* buffer, size_t count) {
  if (finished_ || error_)
    return error_ ? error_ : DOS_WRITE_FAULT;
  if (fwrite(buffer, 1, count, file_) != count)
    error_ = DosErrorOfWrite(errno);
  return error_;
}

int HostReplacementFile::CopyFrom(BinaryStream& source) {
  auto* file = dynamic_cast<HostFileStream*>(&source);
  int input = file ? file->UntouchedDescriptor() : -1;
  if (input < 0 || finished_ || error_ || fflush(file_) != 0)
    return ReplacementFile::CopyFrom(source);
  int output = fileno(file_);
  for (bool first = true;; first = false) {
    // A bounded step, so that a signal or a limit is met between steps.
    ssize_t copied = copy_file_range(input, nullptr, output, nullptr, kKernelCopyStep, 0);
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
  if (fflush(file_) != 0)
    return Fail(DosErrorOfWrite(errno));
  // A failure to set the permission leaves a complete file that only its
  // owner can write; that is no reason to give the copy up.
  (void)fchmod(fileno(file_), OrdinaryPermission());
  FILE* file = file_;
  file_ = nullptr;
  if (fclose(file) != 0)
    return Fail(DosErrorOfWrite(errno));
  if (rename(temporary_.c_str(), target_.c_str()) != 0)
    return Fail(DosErrorOfReplace(errno));
  ReleaseTemporaryFile(slot_);
  finished_ = true;
  if (cache_)
    cache_->NoteChange(DirectoryOf(target_));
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
  if (file_) {
    fclose(file_);
    file_ = nullptr;
  }
  unlink(temporary_.c_str());
  ReleaseTemporaryFile(slot_);
}

}  // namespace tremvale
