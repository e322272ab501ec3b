/*
 * Serves reads and writes from a shared byte vector through one position that both advance.
 * Closing only sets a flag: the bytes stay, while later reads and writes return 0 and raise the
 * error flag, and moves or a second close just report failure.
 */
#include "platform/dos/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tremvale {

MemoryStream::MemoryStream(std::shared_ptr<Bytes> bytes) : bytes_(std::move(bytes)) {
  if (!bytes_)
    bytes_ = std::make_shared<Bytes>();
}

MemoryStream::MemoryStream(Bytes bytes) : bytes_(std::make_shared<Bytes>(std::move(bytes))) {}

size_t MemoryStream::Read(void* buffer, size_t count) {
  if (closed_) {
    error_ = true;
    return 0;
  }
  if (count == 0)
    return 0;
  // Seek may leave the position past the end, where the bare unsigned subtraction would wrap to a
  // huge count.
  uint64_t available = position_ < bytes_->size() ? bytes_->size() - position_ : 0;
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, available));
  if (wanted > 0)
    std::memcpy(buffer, bytes_->data() + position_, wanted);
  position_ += wanted;
  if (wanted < count)
    atEnd_ = true;
  return wanted;
}

size_t MemoryStream::Write(const void* buffer, size_t count) {
  if (closed_) {
    error_ = true;
    return 0;
  }
  if (count == 0)
    return 0;
  // A position so far out that the bytes could not hold it fails as a
  // host file beyond its size limit would.
  if (position_ > bytes_->max_size() || count > bytes_->max_size() - position_) {
    error_ = true;
    return 0;
  }
  size_t end = static_cast<size_t>(position_) + count;
  // Grows only: a write inside the existing bytes must not cut off those after it.
  if (end > bytes_->size())
    bytes_->resize(end, 0);
  std::memcpy(bytes_->data() + position_, buffer, count);
  position_ = end;
  return count;
}

bool MemoryStream::Seek(uint64_t position) {
  if (closed_)
    return false;
  position_ = position;
  atEnd_ = false;
  return true;
}

bool MemoryStream::Skip(uint64_t count) {
  // Compared by subtraction, since position_ + count could itself wrap and seem small.
  if (closed_ || count > UINT64_MAX - position_)
    return false;
  return Seek(position_ + count);
}

void MemoryStream::ClearError() {
  error_ = false;
  atEnd_ = false;
}

DosError MemoryStream::Close() {
  if (closed_)
    return DOS_GENERAL_FAILURE;
  closed_ = true;
  return DOS_OK;
}

}  // namespace tremvale
