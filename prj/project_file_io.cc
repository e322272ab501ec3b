/*
 * Reads a host file into memory block by block, up to a size limit.
 */
#include "prj/project_file_io.h"

#include <memory>

#include "platform/host_file_io.h"

namespace tremvale {


std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path, std::string& error) {
  std::unique_ptr<BinaryStream> stream = OpenHostFile(path, "rb");
  if (!stream) {
    error = "cannot be opened";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[64 * 1024];
  size_t count;
  while ((count = stream->Read(block, sizeof block)) > 0) {
    // Tested before the block is added; exactly 64 MiB still passes.
    if (bytes.size() + count > kLargestProjectFile) {
      error = "is larger than any project file (more than 64 MiB)";
      return std::nullopt;
    }
    bytes.insert(bytes.end(), block, block + count);
  }
  // The loop ends on a zero count for a failed read as well as at the end.
  if (stream->HasError()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace tremvale
