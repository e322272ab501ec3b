#include "platform/posix/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

namespace tremvale {

namespace {

bool FitsOffset(uint64_t value) { return value <= uint64_t(std::numeric_limits<off_t>::max()); }

bool IsForReadingOnly(std::string_view mode) {
  return !mode.empty() && mode.front() == 'r' && mode.find('+') == std::string_view::npos;
}

// Opens `path` for reading when it is a regular file now, whatever a
// search showed before: the open never waits (a FIFO with no writer, a
// device), and whatever is not a regular file (a FIFO, /dev/zero, a
// terminal, a directory) is closed again unread. Blocking reads come back
// with the C stream (see UntouchedDescriptor for the descriptor's own).
int OpenWithoutWaiting(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::unique_ptr<FileStream> OpenRegularFileForReading(const std::string& path) {
  int descriptor = OpenWithoutWaiting(path);
  if (descriptor < 0)
    return nullptr;
  struct stat status;
  int reason = 0;
  if (fstat(descriptor, &status) != 0)
    reason = errno;
  else if (!S_ISREG(status.st_mode))
    reason = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
  if (reason != 0) {
    close(descriptor);
    errno = reason;
    return nullptr;
  }
  return std::make_unique<FileStream>(descriptor, status);
}

}  // namespace

std::unique_ptr<FileStream> FileStream::Open(const std::string& path, std::string_view mode) {
  if (IsForReadingOnly(mode))
    return OpenRegularFileForReading(path);
  FILE* file = fopen(path.c_str(), std::string(mode).c_str());
  if (file == nullptr)
    return nullptr;
  // A directory opens on the host, but it is no file to read or write.
  struct stat status;
  int reason = fstat(fileno(file), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  if (reason != 0) {
    fclose(file);
    errno = reason;
    return nullptr;
  }
  return std::make_unique<FileStream>(file, status);
}

std::unique_ptr<FileStream> FileStream::OpenAsSearched(const std::string& path,
                                                       const struct stat& searched) {
  int descriptor = OpenWithoutWaiting(path);
  if (descriptor < 0)
    return nullptr;
  return std::make_unique<FileStream>(descriptor, searched, false);
}

bool FileStream::Check(bool& same) {
  same = false;
  struct stat now;
  if (Descriptor() < 0 || fstat(Descriptor(), &now) != 0 || !S_ISREG(now.st_mode))
    return false;
  same = SameState(now, opened_);
  opened_ = now;
  checked_ = true;
  return true;
}

FileStream::~FileStream() { (void)Close(); }  // no one is left to tell

bool MakeBlocking(int descriptor) {
  // O_NONBLOCK is the only status flag the open set.
  return fcntl(descriptor, F_SETFL, 0) == 0;
}

FILE* FileStream::Stream() {
  // A file opened on a search's word is read only once it shows itself
  // a regular file: whatever took its place meanwhile may never end.
  bool same = false;
  if (file_ == nullptr && descriptor_ >= 0 && !checked_ && !Check(same)) {
    close(descriptor_);
    descriptor_ = -1;
  }
  if (file_ == nullptr && descriptor_ >= 0) {
    file_ = MakeBlocking(descriptor_) ? fdopen(descriptor_, "rb") : nullptr;
    if (file_ == nullptr)
      close(descriptor_);
    descriptor_ = -1;
  }
  return file_;
}

int FileStream::UntouchedDescriptor() const {
  // Without a C stream nothing has moved the descriptor since the open.
  if (file_ == nullptr)
    return descriptor_;
  if (ftello(file_) != 0)
    return -1;
  int descriptor = fileno(file_);
  return lseek(descriptor, 0, SEEK_CUR) == 0 ? descriptor : -1;
}

size_t FileStream::Read(void* buffer, size_t count) {
  FILE* file = Stream();
  return file ? fread(buffer, 1, count, file) : 0;
}

size_t FileStream::Write(const void* buffer, size_t count) {
  FILE* file = Stream();
  return file ? fwrite(buffer, 1, count, file) : 0;
}

bool FileStream::Seek(uint64_t position) {
  FILE* file = Stream();
  return file && FitsOffset(position) && fseeko(file, off_t(position), SEEK_SET) == 0;
}

bool FileStream::Skip(uint64_t count) {
  FILE* file = Stream();
  return file && FitsOffset(count) && fseeko(file, off_t(count), SEEK_CUR) == 0;
}

bool FileStream::HasError() const {
  return file_ == nullptr ? descriptor_ < 0 : ferror(file_) != 0;
}

bool FileStream::AtEnd() const { return file_ != nullptr && feof(file_) != 0; }

void FileStream::ClearError() {
  if (file_)
    clearerr(file_);
}

DosError FileStream::Close() {
  if (file_ == nullptr && descriptor_ >= 0) {
    int descriptor = descriptor_;
    descriptor_ = -1;
    return close(descriptor) != 0 ? DOS_WRITE_FAULT : DOS_OK;
  }
  if (file_ == nullptr)
    return DOS_GENERAL_FAILURE;
  FILE* file = file_;
  file_ = nullptr;
  bool failed = ferror(file) != 0;
  return (fclose(file) != 0 || failed) ? DOS_WRITE_FAULT : DOS_OK;
}

}  // namespace tremvale

namespace tremvale {

bool FileStream::ChangedSinceOpen() const {
  struct stat now;
  if (Descriptor() < 0 || fstat(Descriptor(), &now) != 0)
    return true;
  return !SameState(now, opened_);
}

}  // namespace tremvale
