/*
 * Writes a byte vector to a binary file and turns a failure to open, write or close it into one
 * message and a false result.
 */
#include "testing/byte_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tremvale {

bool WriteByteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Saved now because fclose below may change errno.
  int reason = errno;
  // Buffered bytes may reach the file only here, so a failed close also counts as a failed write.
  if (out && std::fclose(out) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (!written)
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(reason));
  return written;
}

}  // namespace tremvale
