#ifndef TREMVALE_TESTING_BYTE_FILE_H_
#define TREMVALE_TESTING_BYTE_FILE_H_

// Writes bytes to a host file, for the tools that write project files
// (the example's, the fuzz seeds').

#include <cstdint>
#include <string>
#include <vector>

namespace tremvale {

// Writes `bytes` as the whole of host file `path`, made or emptied first.
// False, with a line on standard error that names the file and the
// reason, when it cannot be written.
bool WriteByteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tremvale

#endif  // TREMVALE_TESTING_BYTE_FILE_H_
