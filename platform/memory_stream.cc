/*
 * Reads and writes a shared byte vector through one position that both directions move, and can be
 * armed to fail after a given number of bytes or at close. Seek and Skip set that position without
 * comparing it to the size, so it may lie past the end. Once closed, the stream moves no bytes:
 * Read and Write return 0 and set the error flag.
 */
#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tremvale {

MemoryStream::MemoryStream(std::shared_ptr<Bytes> bytes) : bytes_(std::move(bytes)) {
  if (!bytes_)
    bytes_ = std::make_shared<Bytes>();
}

MemoryStream::MemoryStream(Bytes bytes) : bytes_(std::make_shared<Bytes>(std::move(bytes))) {}

void MemoryStream::FailReadsAfter(uint64_t count) { readsLeft_ = count; }

void MemoryStream::FailWritesAfter(uint64_t count) { writesLeft_ = count; }

void MemoryStream::FailClose() { failClose_ = true; }

size_t MemoryStream::Read(void* buffer, size_t count) {
  if (closed_) {
    error_ = true;
    return 0;
  }
  if (count == 0)
    return 0;
  // Past the end nothing is available; a plain subtraction would wrap to a huge count.
  uint64_t available = position_ < bytes_->size() ? bytes_->size() - position_ : 0;
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, available));
  bool failed = false;
  // Fails only when the allowance is below what the bytes can supply: with 10 bytes left and an
  // allowance of 4, a read of 6 returns 4 and sets the error.
  if (readsLeft_ && *readsLeft_ < wanted) {
    wanted = static_cast<size_t>(*readsLeft_);
    failed = true;
  }
  if (wanted > 0)
    std::memcpy(buffer, bytes_->data() + position_, wanted);
  position_ += wanted;
  if (readsLeft_)
    *readsLeft_ -= wanted;
  if (failed)
    error_ = true;
  else if (wanted < count)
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
  size_t accepted = count;
  bool failed = false;
  if (writesLeft_ && *writesLeft_ < accepted) {
    accepted = static_cast<size_t>(*writesLeft_);
    failed = true;
  }
  // A position so far out that the bytes could not hold it fails as a
  // host file beyond its size limit would.
  if (position_ > bytes_->max_size() || accepted > bytes_->max_size() - position_) {
    error_ = true;
    return 0;
  }
  size_t end = static_cast<size_t>(position_) + accepted;
  // Fills any gap with zeros: 2 bytes written at position 5 of a 3-byte vector make it 7 long,
  // bytes 3 and 4 zero.
  if (end > bytes_->size())
    bytes_->resize(end, 0);
  if (accepted > 0)
    std::memcpy(bytes_->data() + position_, buffer, accepted);
  position_ = end;
  if (writesLeft_)
    *writesLeft_ -= accepted;
  if (failed)
    error_ = true;
  return accepted;
}

bool MemoryStream::Seek(uint64_t position) {
  if (closed_)
    return false;
  position_ = position;
  atEnd_ = false;
  return true;
}

bool MemoryStream::Skip(uint64_t count) {
  // Compared this way round because the sum itself could wrap.
  if (closed_ || count > UINT64_MAX - position_)
    return false;
  return Seek(position_ + count);
}

void MemoryStream::ClearError() {
  error_ = false;
  atEnd_ = false;
}

int MemoryStream::Close() {
  if (closed_)
    return -1;
  closed_ = true;
  return failClose_ ? -1 : 0;
}

}  // namespace tremvale
