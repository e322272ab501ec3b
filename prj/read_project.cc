#include "prj/read_project.h"

#include "prj/project_file_io.h"
#include "project/project_format_check.h"

namespace tremvale {

std::unique_ptr<ProjectImage> ReadProject(const std::string& path, const PrjOutput& output) {
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = ReadHostFile(path, error);
  if (!bytes) {
    output.Error(path + ": " + error);
    return nullptr;
  }
  return std::make_unique<ProjectImage>(std::move(*bytes), path);
}

std::unique_ptr<ProjectImage> ReadProjectToRewrite(const std::string& path, const PrjOutput& output) {
  std::unique_ptr<ProjectImage> image = ReadProject(path, output);
  if (image && CheckProjectFormat(image->File()) == FORMAT_NOT_PROJECT_FILE) {
    output.Error(path + ": not a project file; nothing written");
    return nullptr;
  }
  return image;
}

}  // namespace tremvale
