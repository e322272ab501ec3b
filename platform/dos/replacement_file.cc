/*
 * Copies the rest of a stream into a replacement file through one reused block, stopping at the
 * first write error or short read.
 */
#include "platform/dos/replacement_file.h"

#include <vector>

#include "platform/dos/binary_stream.h"
#include "platform/dos/dos_error.h"

namespace tremvale {

namespace {

// The block that a copy moves at a time.
constexpr size_t kCopyBlockSize = 256 * 1024;

}  // namespace

DosError ReplacementFile::CopyFrom(BinaryStream& source) {
  std::vector<char> block(kCopyBlockSize);
  for (;;) {
    size_t count = source.Read(block.data(), block.size());
    if (count > 0) {
      if (DosError error = Write(block.data(), count))
        return error;
    }
    // A source of exactly one block needs a second read, of 0 bytes, to get here.
    if (count < block.size()) {
      if (source.HasError())
        return DOS_READ_FAULT;
      return source.ChangedSinceOpen() ? DOS_SOURCE_CHANGED : DOS_OK;
    }
  }
}

}  // namespace tremvale
