#ifndef TREMVALE_PRJ_PROJECT_BYTES_H_
#define TREMVALE_PRJ_PROJECT_BYTES_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/binary_stream.h"

namespace tremvale {

// The bytes of a project file as the walk over its record chain reads
// them: its size, a word at an offset, and where the zero bytes that end
// it begin. Held in memory, or read from the file a window at a time.
class ProjectBytes {
 public:
  virtual ~ProjectBytes() = default;

  virtual uint64_t Size() const = 0;
  // The little-endian word at `offset`; none where fewer than two bytes
  // are there.
  virtual std::optional<uint16_t> Word(uint64_t offset) = 0;
  // Where the zero bytes that end the file begin: Size() when it ends in
  // another byte.
  virtual uint64_t ZeroTailStart() const = 0;
};

// Bytes held in memory.
class HeldProjectBytes : public ProjectBytes {
 public:
  explicit HeldProjectBytes(std::span<const uint8_t> bytes);

  uint64_t Size() const override { return bytes_.size(); }
  std::optional<uint16_t> Word(uint64_t offset) override;
  uint64_t ZeroTailStart() const override { return zeroTail_; }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t zeroTail_;
};

// Bytes read from a stream: one pass finds the size and the zero tail,
// then words come from a window of the file that moves as the walk does,
// so that a file of any size is walked in little memory.
class StreamedProjectBytes : public ProjectBytes {
 public:
  explicit StreamedProjectBytes(std::unique_ptr<BinaryStream> stream);

  // False when a read failed: the file could not be read to its end.
  bool IsReadable() const { return readable_; }

  uint64_t Size() const override { return size_; }
  std::optional<uint16_t> Word(uint64_t offset) override;
  uint64_t ZeroTailStart() const override { return zeroTail_; }

 private:
  bool Fill(uint64_t offset);

  std::unique_ptr<BinaryStream> stream_;
  bool readable_ = true;
  uint64_t size_ = 0;
  uint64_t zeroTail_ = 0;
  std::vector<uint8_t> window_;
  uint64_t windowStart_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PROJECT_BYTES_H_
