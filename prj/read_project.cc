#include "prj/read_project.h"

#include "prj/project_file_io.h"

namespace tremvale {

std::unique_ptr<ProjectImage> ReadProject(const std::string& path, const PrjOutput& output) {
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = ReadHostFile(path, error);
  if (!bytes) {
    output.Error(path + ": " + error);
    return nullptr;
  }
  return std::make_unique<ProjectImage>(std::move(*bytes));
}

}  // namespace tremvale
