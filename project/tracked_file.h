#ifndef TREMVALE_PROJECT_TRACKED_FILE_H_
#define TREMVALE_PROJECT_TRACKED_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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
  // would have left it, with the name that messages give it; tests hand
  // in memory streams this way.
  void Attach(std::unique_ptr<BinaryStream> stream, std::string_view name = {});

  // The name the file was opened or attached under, for messages.
  const std::string& Name() const { return name_; }

  bool IsOpen() const { return stream_ != nullptr; }
  // True once a read or write of the open stream has failed (not merely
  // met the end of the file), until Rewind clears the stream's error.
  bool HasFailed() const { return stream_ != nullptr && stream_->HasError(); }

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
  std::string name_;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_TRACKED_FILE_H_
