/*
 * Turns a host file into what a project command works on: an image in memory, streams read on
 * demand, or an image tied to a held file for a rewrite. The two image readers report failures
 * through the output themselves, while the streaming one hands back a bare reason, so its caller
 * has to name the file.
 */
#include "prj/read_project.h"

#include "platform/host_file_io.h"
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

std::unique_ptr<StreamedProject> OpenProject(const std::string& path, std::string& error) {
  std::unique_ptr<BinaryStream> walked = OpenHostFile(path, "rb");
  // The second open is tried only after the first succeeded, so the one null test below covers
  // both failures.
  std::unique_ptr<BinaryStream> sections = walked ? OpenHostFile(path, "rb") : nullptr;
  if (!sections) {
    error = "cannot be opened";
    return nullptr;
  }
  auto project = std::make_unique<StreamedProject>();
  project->bytes = std::make_unique<StreamedProjectBytes>(std::move(walked));
  if (!project->bytes->IsReadable()) {
    error = "cannot be read";
    return nullptr;
  }
  if (project->bytes->Size() > kLargestProjectFile) {
    error = "is larger than any project file (more than 64 MiB)";
    return nullptr;
  }
  project->file.Attach(std::move(sections));
  return project;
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
  // Only this verdict refuses the file; an image returned with any other is not thereby known to
  // be well formed.
  if (CheckProjectFormat(project.image->File()) == FORMAT_NOT_PROJECT_FILE) {
    output.Error(path + ": not a project file; nothing written");
    return std::nullopt;
  }
  return project;
}

}  // namespace tremvale
