#include "platform/host_file_io.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/host_error.h"
#include "platform/host_file_stream.h"
#include "platform/host_replacement_file.h"

namespace tremvale {

std::unique_ptr<BinaryStream> OpenHostFile(const std::string& path, std::string_view mode) {
  return HostFileStream::Open(path, mode);
}

// The file the user names is the one to replace, wherever its folder's
// links lead: its folder is opened as the path gives it.
std::unique_ptr<ReplacementFile> CreateHostReplacement(const std::string& path, int& error) {
  size_t slash = path.rfind('/');
  std::string directoryPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  int directory = open(directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    error = DosErrorOfCreate(errno);
    return nullptr;
  }
  return HostReplacementFile::Create(directory, directoryPath, name, HostReplacementFile::NewFilePermissions(),
                                     nullptr, error);
}

}  // namespace tremvale
