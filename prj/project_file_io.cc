#include "prj/project_file_io.h"

#include <memory>

#include "platform/dos_error.h"
#include "platform/host_file_io.h"

namespace tremvale {

namespace {

std::string WriteReplacement(const std::string& path, const std::vector<uint8_t>& bytes) {
  int error = DOS_OK;
  std::unique_ptr<ReplacementFile> file = CreateHostReplacement(path, error);
  if (!file)
    return std::string("cannot create a file beside it (") + DosErrorText(error) + ")";
  if ((error = file->Write(bytes.data(), bytes.size())) != DOS_OK)
    return std::string("cannot write it (") + DosErrorText(error) + ")";
  if ((error = file->Commit()) != DOS_OK)
    return std::string("cannot put it in place (") + DosErrorText(error) + ")";
  return "";
}

}  // namespace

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
    if (bytes.size() + count > kLargestProjectFile) {
      error = "is larger than any project file (more than 64 MiB)";
      return std::nullopt;
    }
    bytes.insert(bytes.end(), block, block + count);
  }
  if (stream->HasError()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

std::string ReplaceHostFile(const std::string& path, const std::vector<uint8_t>& bytes,
                            const std::optional<std::string>& backupPath,
                            const std::vector<uint8_t>& original) {
  if (backupPath) {
    std::string problem = WriteReplacement(*backupPath, original);
    if (!problem.empty())
      return "backup " + *backupPath + ": " + problem;
  }
  std::string problem = WriteReplacement(path, bytes);
  return problem.empty() ? problem : path + ": " + problem;
}

}  // namespace tremvale
