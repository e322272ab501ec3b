#ifndef TREMVALE_PROJECT_TRACKED_FILE_H_
#define TREMVALE_PROJECT_TRACKED_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/binary_stream.h"
#include "platform/dos_system.h"

namespace tremvale {

// The project file's handle: a buffered binary stream with a running byte
// offset beside it, so that the section objects can ask where a record
// begins without asking the stream. The offset follows the operations, not
// the stream: a short read or write leaves it where it was, while Skip and
// Seek set it even when the stream cannot move.
//
// Results are 0 for success, 1 for a failed Read or Write and -1 for a
// failed move. Every operation on a file that is not open fails without
// touching a stream; the offset rules still apply.
class TrackedFile {
 public:
  TrackedFile() = default;
  ~TrackedFile();
  TrackedFile(const TrackedFile&) = delete;
  TrackedFile& operator=(const TrackedFile&) = delete;

  // Sets the offset to 0 and opens `name` with a C stream mode ("rb",
  // "wb"). True when the file is open. A file already open is closed first.
  bool Open(DosSystem& system, std::string_view name, std::string_view mode);

  // Takes over a stream that is already open and at its start, as Open
  // would have left it; tests hand in memory streams this way.
  void Attach(std::unique_ptr<BinaryStream> stream);

  bool IsOpen() const { return stream_ != nullptr; }

  // Exactly `count` bytes, or 1 with the offset unchanged.
  int Read(void* buffer, uint16_t count);
  // Up to `count` bytes, fewer at the end of the file or on a read error.
  // Returns how many arrived; the offset moves on by that many.
  size_t ReadUpTo(void* buffer, size_t count);
  int Write(const void* buffer, uint16_t count);

  // Adds `count` to the offset, then moves the stream that far forward.
  int Skip(uint16_t count);
  // Sets the offset to `position`, then moves the stream there. The
  // position is 32-bit so that a record anywhere in the file can be reached.
  int Seek(uint32_t position);
  // Moves the stream to the start, clearing its error indicator when that
  // worked; the offset becomes 0 either way.
  int Rewind();
  // Sets the offset to 0 and closes the stream: 0 when everything written
  // reached the file, nonzero otherwise (also when nothing was open).
  int Close();

  uint32_t Offset() const { return offset_; }

 private:
  std::unique_ptr<BinaryStream> stream_;
  uint32_t offset_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_TRACKED_FILE_H_
