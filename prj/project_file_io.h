#ifndef TREMVALE_PRJ_PROJECT_FILE_IO_H_
#define TREMVALE_PRJ_PROJECT_FILE_IO_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tremvale {

// The host files that tremvale-prj reads and rewrites: project files named
// by their host paths, as a shell or `find` hands them over.

// Far beyond what a chain of 64 KiB records of the IDE ever holds; a file
// this large is no project file, and is not read into memory.
inline constexpr size_t kLargestProjectFile = 64u * 1024 * 1024;

// The bytes of host file `path`; none, with `error` saying why, when it
// cannot be opened or read or is larger than any project file can be.
std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path, std::string& error);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PROJECT_FILE_IO_H_
