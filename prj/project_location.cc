/*
 * Finds the DOS path that a host path has through the drive table, and converts names between the
 * project's directory and full DOS paths. LocateProject picks the drive and LocationAt fills in
 * the location that the two methods then work from.
 */
#include "prj/project_location.h"

#include <filesystem>

#include "platform/ascii.h"

namespace tremvale {

namespace {

namespace fs = std::filesystem;

// `path` below `root` as DOS components ("DEMO\DEMO.PRJ"), or none when it
// does not lie below it. Both are host paths in normal form.
std::optional<std::string> Below(const fs::path& path, const fs::path& root) {
  fs::path relative = path.lexically_relative(root);
  // Compared as text, without touching the disk; a leading ".." means that `path` lies outside
  // `root`.
  if (relative.empty() || *relative.begin() == "..")
    return std::nullopt;
  std::string dos;
  for (const fs::path& component : relative) {
    if (component == ".")
      continue;
    if (!dos.empty())
      dos += '\\';
    dos += AsciiUpper(component.string());
  }
  return dos;
}

}  // namespace

std::optional<std::string> ProjectLocation::FullPathOf(std::string_view recorded) const {
  return FullPath(recorded, directories);
}

std::string ProjectLocation::FromProject(std::string_view full) const {
  std::string prefix = AsciiUpper(dosDirectory);
  if (prefix.back() != '\\')
    prefix += '\\';
  // Case is ignored, but the result keeps the case of `full`: below "C:\DEMO", "c:\demo\Gfx\a.h"
  // gives "Gfx\a.h".
  if (full.size() > prefix.size() && AsciiUpper(full.substr(0, prefix.size())) == prefix)
    return std::string(full.substr(prefix.size()));
  return std::string(full);
}

std::optional<std::string> CurrentHostDirectory(DosSystem& system) {
  const WorkingDirectories& working = system.Directories();
  int current = working.currentDrive;
  if (!working.directory[current])
    return std::nullopt;
  return system.HostPathFor(std::string(1, char('A' + current)) + ":" + *working.directory[current]);
}

std::optional<ProjectLocation> LocateProject(DosSystem& system, std::string_view hostPath) {
  const WorkingDirectories& working = system.Directories();
  std::optional<std::string> currentHost = CurrentHostDirectory(system);
  if (!currentHost)
    return std::nullopt;
  // An absolute host path replaces the current directory here; a relative one is joined to it.
  fs::path absolute = (fs::path(*currentHost) / fs::path(std::string(hostPath))).lexically_normal();

  std::optional<std::string> best;
  size_t bestDepth = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!working.directory[drive])
      continue;
    std::optional<std::string> root = system.HostPathFor(std::string(1, char('A' + drive)) + ":\\");
    if (!root)
      continue;
    fs::path rootPath = fs::path(*root).lexically_normal();
    std::optional<std::string> below = Below(absolute, rootPath);
    // Roots that hold the same path nest, so the longer one is the deeper. At equal length the
    // earlier drive letter stays.
    size_t depth = rootPath.native().size();
    if (below && (!best || depth > bestDepth)) {
      best = std::string(1, char('A' + drive)) + ":\\" + *below;
      bestDepth = depth;
    }
  }
  if (!best)
    return std::nullopt;
  return LocationAt(*best, working);
}

ProjectLocation LocationAt(const std::string& dosPath, const WorkingDirectories& working) {
  ProjectLocation location;
  location.dosPath = dosPath;
  size_t slash = dosPath.rfind('\\');
  // In the root the backslash is kept: "C:\DEMO.PRJ" gives "C:\", while "C:\DEMO\DEMO.PRJ" gives
  // "C:\DEMO".
  location.dosDirectory = slash == 2 ? dosPath.substr(0, 3) : dosPath.substr(0, slash);
  location.directories = working;
  int drive = DriveOfPath(dosPath);
  location.directories.currentDrive = drive;
  // The table holds directories without the drive, so "C:" is dropped and "\DEMO" stored.
  location.directories.directory[drive] = location.dosDirectory.substr(2);
  return location;
}

}  // namespace tremvale
