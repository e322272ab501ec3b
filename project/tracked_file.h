#ifndef TREMVALE_PROJECT_TRACKED_FILE_H_
#define TREMVALE_PROJECT_TRACKED_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/binary_stream.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_system.h"

namespace tremvale {

// The project file's handle: a buffered binary stream with a running byte
// offset beside it, so that the section objects can ask where a record
// begins without asking the stream. The offset follows the operations, not
// the stream: a short read or write leaves it where it was, while Skip and
// Seek set it even when the stream cannot move.
//
// Every operation that can fail returns DOS_OK or why it failed:
// DOS_READ_FAULT for a short Read, DOS_WRITE_FAULT for a short Write or a
// Close that lost what was written, DOS_SEEK_ERROR for a move the stream
// refused, DOS_INVALID_HANDLE on a file that is not open (which touches no
// stream; the offset rules still apply).
class TrackedFile {
 public:
  TrackedFile() = default;
  ~TrackedFile();
  TrackedFile(const TrackedFile&) = delete;
  TrackedFile& operator=(const TrackedFile&) = delete;

  // Sets the offset to 0 and opens `name` with a C stream mode ("rb",
  // "wb"). DOS_OK when the file is open, else the system's reason. A file
  // already open is closed first.
  DosError Open(DosSystem& system, std::string_view name, std::string_view mode);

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

  // Exactly `count` bytes, or DOS_READ_FAULT with the offset unchanged.
  DosError Read(void* buffer, uint16_t count);
  // Up to `count` bytes, fewer at the end of the file or on a read error.
  // Returns how many arrived; the offset moves on by that many.
  size_t ReadUpTo(void* buffer, size_t count);
  DosError Write(const void* buffer, uint16_t count);

  // Adds `count` to the offset, then moves the stream that far forward.
  DosError Skip(uint16_t count);
  // Sets the offset to `position`, then moves the stream there. The
  // position is 32-bit so that a record anywhere in the file can be reached.
  DosError Seek(uint32_t position);
  // Moves the stream to the start, clearing its error indicator when that
  // worked; the offset becomes 0 either way.
  DosError Rewind();
  // Sets the offset to 0 and closes the stream: DOS_OK when everything
  // written reached the file, the reason otherwise (DOS_INVALID_HANDLE when
  // nothing was open).
  DosError Close();

  uint32_t Offset() const { return offset_; }

 private:
  std::unique_ptr<BinaryStream> stream_;
  uint32_t offset_ = 0;
  std::string name_;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_TRACKED_FILE_H_
