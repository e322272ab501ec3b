#ifndef TREMVALE_PLATFORM_DOS_MEMORY_STREAM_H_
#define TREMVALE_PLATFORM_DOS_MEMORY_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dos/binary_stream.h"

namespace tremvale {

// A BinaryStream over bytes in memory, behaving as a C stream on a file
// does: reading at the end sets the end-of-file flag, moving past the end
// is allowed, and writing there extends the bytes, filling the gap with
// zeros. The bytes are shared, so that what was written can be read after
// the stream is gone.
class MemoryStream : public BinaryStream {
 public:
  using Bytes = std::vector<uint8_t>;

  // A stream over `bytes`, positioned at the start.
  explicit MemoryStream(std::shared_ptr<Bytes> bytes);
  // A stream over its own copy of `bytes`.
  explicit MemoryStream(Bytes bytes = {});

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  bool Seek(uint64_t position) override;
  bool Skip(uint64_t count) override;
  bool HasError() const override { return error_; }
  bool AtEnd() const override { return atEnd_; }
  void ClearError() override;
  DosError Close() override;

  uint64_t Position() const { return position_; }
  bool IsClosed() const { return closed_; }
  const std::shared_ptr<Bytes>& SharedBytes() const { return bytes_; }

 private:
  std::shared_ptr<Bytes> bytes_;
  uint64_t position_ = 0;
  bool error_ = false;
  bool atEnd_ = false;
  bool closed_ = false;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_MEMORY_STREAM_H_
