#include "prj/project_on_drives.h"

#include <filesystem>
#include <optional>

#include "platform/dos/ascii.h"
#include "platform/dos/dos_path.h"
#include "platform/host_file_io.h"
#include "prj/one_line_message.h"
#include "prj/project_description.h"
#include "project/project_format.h"

namespace tremvale {

namespace fs = std::filesystem;

NeededFileSettings ProjectOnDrives::NeedSettings() const {
  NeededFileSettings settings;
  settings.projectPath = location.dosPath;
  settings.projectHostPath = hostPath;
  return settings;
}

std::string DriveTableProblemLine(DosSystem& system) { return OneLine(system.DriveTableProblem()); }

namespace {

// The project at host path `given`, opened as `host`: placed on the drive
// whose folder holds it. False, with `problem`, where none does.
bool PlaceHostFile(const std::string& given, std::unique_ptr<BinaryStream> host, DosSystem& system,
                   ProjectOnDrives& project, std::string& problem) {
  std::optional<ProjectLocation> location = LocateProject(system, given);
  if (!location) {
    problem = PrintableText(given) + ": lies on no drive of the drive table (TREMVALE_DRIVE_<L>)";
    return false;
  }
  project.shownName = given;
  project.location = std::move(*location);
  project.hostPath = (fs::path(*CurrentHostDirectory(system)) / given).lexically_normal().string();
  project.file.Attach(std::move(host), given);
  return true;
}

// The project at DOS path `given`, taken from the current directory and
// opened through the drives. In capitals, as a host path is placed: a
// project named in either case is the same project, with the same paths.
bool OpenDosPath(const std::string& given, DosSystem& system, ProjectOnDrives& project, std::string& problem) {
  std::optional<std::string> path = FullPath(AsciiUpper(given), system.Directories());
  if (!path) {
    problem = PrintableText(given) + ": no DOS path on the drives";
    return false;
  }
  project.shownName = *path;
  project.location = LocationAt(*path, system.Directories());
  if (project.file.Open(system, *path, "rb") != DOS_OK) {
    problem = PrintableText(*path) + ": cannot be opened";
    return false;
  }
  project.hostPath = system.HostPathFor(*path).value_or(*path);
  return true;
}

}  // namespace

std::unique_ptr<ProjectOnDrives> OpenProjectOnDrives(const std::string& given, DosSystem& system,
                                                     std::string_view command, const PrjOutput& output) {
  if (std::string problem = DriveTableProblemLine(system); !problem.empty()) {
    output.Error(problem);
    return nullptr;
  }
  auto project = std::make_unique<ProjectOnDrives>();
  std::string problem;
  std::unique_ptr<BinaryStream> host = OpenHostFile(given, "rb");
  bool opened = host ? PlaceHostFile(given, std::move(host), system, *project, problem)
                     : OpenDosPath(given, system, *project, problem);
  if (opened && CheckProjectFormat(project->file) == FORMAT_NOT_PROJECT_FILE) {
    problem = PrintableText(project->shownName) + ": not a project file";
    opened = false;
  }
  if (!opened) {
    output.Error(std::string(command) + ": " + problem);
    return nullptr;
  }
  // Only to hand the file over as opened: every reader moves to what it
  // reads and judges that move.
  (void)project->file.Rewind();
  return project;
}

bool ReadWhole(const NeededFileSet& set, const ProjectOnDrives& project, std::string_view command,
               const PrjOutput& output) {
  if (set.projectUnreadable.empty())
    return true;
  output.Error(std::string(command) + ": " + PrintableText(project.shownName) + ": cannot be read whole (" +
               set.projectUnreadable + "); nothing done");
  return false;
}

}  // namespace tremvale
