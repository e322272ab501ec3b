/*
 * Passes reads and writes on to MemoryStream until the byte budget set by the test runs out. The
 * call that crosses the limit moves the bytes that still fit and sets failed_, which HasError
 * combines with the base class's own flag.
 */
#include "testing/failing_stream.h"

#include <algorithm>

namespace tremvale {

size_t FailingStream::Read(void* buffer, size_t count) {
  if (!readsLeft_ || IsClosed())
    return MemoryStream::Read(buffer, count);
  // Only bytes that exist count against the limit: with 2 bytes left and a limit of 5, a read of 8
  // meets the ordinary end, not an error.
  uint64_t available = Position() < SharedBytes()->size() ? SharedBytes()->size() - Position() : 0;
  if (*readsLeft_ >= std::min<uint64_t>(count, available)) {
    size_t read = MemoryStream::Read(buffer, count);
    *readsLeft_ -= read;
    return read;
  }
  size_t read = MemoryStream::Read(buffer, static_cast<size_t>(*readsLeft_));
  *readsLeft_ -= read;
  failed_ = true;
  return read;
}

size_t FailingStream::Write(const void* buffer, size_t count) {
  if (!writesLeft_ || IsClosed() || *writesLeft_ >= count) {
    size_t written = MemoryStream::Write(buffer, count);
    if (writesLeft_)
      *writesLeft_ -= written;
    return written;
  }
  size_t written = MemoryStream::Write(buffer, static_cast<size_t>(*writesLeft_));
  *writesLeft_ -= written;
  failed_ = true;
  return written;
}

// The budget is left alone, so the next read or write beyond it fails again.
void FailingStream::ClearError() {
  failed_ = false;
  MemoryStream::ClearError();
}

DosError FailingStream::Close() {
  // The base stream is closed even when a failure is to be reported.
  DosError closed = MemoryStream::Close();
  return failClose_ ? DOS_WRITE_FAULT : closed;
}

}  // namespace tremvale
