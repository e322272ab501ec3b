#include "platform/host_replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_error.h"
#include "platform/host_error.h"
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

// Ordinary read-write permission: what a newly created file gets.
mode_t OrdinaryPermission() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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
