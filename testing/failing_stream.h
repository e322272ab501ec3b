#ifndef TREMVALE_TESTING_FAILING_STREAM_H_
#define TREMVALE_TESTING_FAILING_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/dos/memory_stream.h"

namespace tremvale {

// A MemoryStream that fails on demand, so that a test reaches a caller's
// handling of a bad medium: reads or writes that stop after a number of
// bytes, a close that reports lost bytes, a file changed while open.
class FailingStream : public MemoryStream {
 public:
  using MemoryStream::MemoryStream;

  // After `count` more bytes have been read, every read fails (the error
  // flag, not the end of the file), also after ClearError.
  void FailReadsAfter(uint64_t count) { readsLeft_ = count; }
  // After `count` more bytes have been written, every write fails.
  void FailWritesAfter(uint64_t count) { writesLeft_ = count; }
  // Close reports that the last bytes did not reach the file.
  void FailClose() { failClose_ = true; }
  // ChangedSinceOpen says that the file changed while it was open.
  void ReportChanged() { changed_ = true; }

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  bool HasError() const override { return failed_ || MemoryStream::HasError(); }
  void ClearError() override;
  DosError Close() override;
  bool ChangedSinceOpen() const override { return changed_; }

 private:
  std::optional<uint64_t> readsLeft_;
  std::optional<uint64_t> writesLeft_;
  bool failed_ = false;
  bool failClose_ = false;
  bool changed_ = false;
};

}  // namespace tremvale

#endif  // TREMVALE_TESTING_FAILING_STREAM_H_
