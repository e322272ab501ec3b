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

std::optional<ProjectToRewrite> ReadProjectToRewrite(const std::string& path, const PrjOutput& output) {
  std::string error;
  ProjectToRewrite project;
  project.file = OpenHostFileRewrite(path, kLargestProjectFile, error);
  if (!project.file) {
    output.Error(path + ": " + error);
    return std::nullopt;
  }
  project.image = std::make_unique<ProjectImage>(project.file->Bytes(), path);
  if (CheckProjectFormat(project.image->File()) == FORMAT_NOT_PROJECT_FILE) {
    output.Error(path + ": not a project file; nothing written");
    return std::nullopt;
  }
  return project;
}

}  // namespace tremvale
