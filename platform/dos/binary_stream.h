#ifndef TREMVALE_PLATFORM_DOS_BINARY_STREAM_H_
#define TREMVALE_PLATFORM_DOS_BINARY_STREAM_H_

#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_error.h"

namespace tremvale {

// A buffered binary file stream, opened by DosSystem::OpenFile. It keeps a
// position and an error indicator as a C stream does; moving flushes what
// is pending for writing first, and fails if that flush fails.
class BinaryStream {
 public:
  virtual ~BinaryStream() = default;

  // Reads up to `count` bytes at the position. Returns how many arrived:
  // fewer than asked at the end of the file or on a read error.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes up to `count` bytes at the position. Returns how many went out.
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // Moves to `position` bytes from the start. Moving past the end is no
  // failure. Returns false when the stream did not move.
  virtual bool Seek(uint64_t position) = 0;
  // Moves `count` bytes forward from the position. Returns false when the
  // stream did not move.
  virtual bool Skip(uint64_t count) = 0;
  // True once a read or write has failed (not merely met the end of file),
  // until ClearError.
  virtual bool HasError() const = 0;
  // True once a read has met the end of the file, until ClearError or a move.
  virtual bool AtEnd() const = 0;
  virtual void ClearError() = 0;
  // Flushes and closes. Returns DOS_OK when everything written reached the
  // file, DOS_WRITE_FAULT when it did not. Every call after the first fails
  // without effect (DOS_GENERAL_FAILURE: there is no file left to close).
  virtual DosError Close() = 0;

  // True when the file read is no longer the file as it was opened: another
  // file under its name, or the same file with another size or time of its
  // last write. A stream that cannot tell says false.
  virtual bool ChangedSinceOpen() const { return false; }
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_BINARY_STREAM_H_
