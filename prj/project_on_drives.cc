#include "prj/project_on_drives.h"

#include <filesystem>
#include <optional>

#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/host_file_io.h"
#include "prj/one_line_message.h"
#include "prj/project_description.h"
#include "project/project_format_check.h"

namespace tremvale {

namespace fs = std::filesystem;

NeededFileSettings ProjectOnDrives::NeedSettings() const {
  NeededFileSettings settings;
  settings.projectPath = location.dosPath;
  settings.projectHostPath = hostPath;
  return settings;
}

std::string DriveTableProblemLine(DosSystem& system) { return OneLine(system.DriveTableProblem()); }

std::unique_ptr<ProjectOnDrives> OpenProjectOnDrives(const std::string& given, DosSystem& system,
                                                     std::string_view command, const PrjOutput& output) {
  std::string prefix = std::string(command) + ": ";
  if (std::string problem = DriveTableProblemLine(system); !problem.empty()) {
    output.Error(problem);
    return nullptr;
  }
  auto project = std::make_unique<ProjectOnDrives>();
  if (std::unique_ptr<BinaryStream> host = OpenHostFile(given, "rb")) {
    std::optional<ProjectLocation> location = LocateProject(system, given);
    if (!location) {
      output.Error(prefix + PrintableText(given) + ": lies on no drive of the drive table (TREMVALE_DRIVE_<L>)");
      return nullptr;
    }
    project->shownName = given;
    project->location = std::move(*location);
    project->hostPath = (fs::path(*CurrentHostDirectory(system)) / given).lexically_normal().string();
    project->file.Attach(std::move(host), given);
  } else {
    // In capitals, as a host path is placed: a project named in either
    // case is the same project, with the same paths.
    std::optional<std::string> path = FullPath(AsciiUpper(given), system.Directories());
    if (!path) {
      output.Error(prefix + PrintableText(given) + ": no DOS path on the drives");
      return nullptr;
    }
    project->shownName = *path;
    project->location = LocationAt(*path, system.Directories());
    if (!project->file.Open(system, *path, "rb")) {
      output.Error(prefix + PrintableText(*path) + ": cannot be opened");
      return nullptr;
    }
    project->hostPath = system.HostPathFor(*path).value_or(*path);
  }
  if (CheckProjectFormat(project->file) == FORMAT_NOT_PROJECT_FILE) {
    output.Error(prefix + PrintableText(project->shownName) + ": not a project file");
    return nullptr;
  }
  project->file.Rewind();
  return project;
}

}  // namespace tremvale
