#include "platform/host_file_io.h"

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/windows_file_stream.h"
#include "platform/windows_host_path.h"
#include "platform/windows_replacement_file.h"

namespace tremvale {

std::unique_ptr<BinaryStream> OpenHostFile(const std::string& path, std::string_view mode) {
  return WindowsFileStream::Open(path, mode);
}

// The file's own folder is the root that it must stay in: a folder swapped
// for a junction while the file is made is caught.
std::unique_ptr<ReplacementFile> CreateHostReplacement(const std::string& path, int& error) {
  std::string absolute = AbsoluteWindowsPath(path);
  std::string directory = WindowsDirectoryOf(absolute);
  std::optional<std::string> folder = FinalPathOf(directory);
  if (!folder) {
    error = DOS_FILE_NOT_FOUND;
    return nullptr;
  }
  return WindowsReplacementFile::Create(directory, std::string(FileName(absolute)), *folder, error);
}

}  // namespace tremvale
