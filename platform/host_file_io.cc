#include "platform/host_file_io.h"

#include "platform/host_file_stream.h"
#include "platform/host_replacement_file.h"

namespace tremvale {

std::unique_ptr<BinaryStream> OpenHostFile(const std::string& path, std::string_view mode) {
  return HostFileStream::Open(path, mode);
}

std::unique_ptr<ReplacementFile> CreateHostReplacement(const std::string& path, int& error) {
  return HostReplacementFile::Create(path, nullptr, error);
}

}  // namespace tremvale
