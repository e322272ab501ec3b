#include "platform/posix/drive_table.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/dos/ascii.h"
#include "platform/dosbox_configuration.h"
#include "platform/dos/dosbox_mounts.h"
#include "platform/posix/directory_cache.h"
#include "platform/host_file_folder.h"
#include "platform/posix/name_resolver.h"
#include "platform/dos/working_drive.h"

namespace tremvale {

namespace {

std::string DriveVariable(int drive) { return "TREMVALE_DRIVE_" + std::string(1, char('A' + drive)); }

// `path` made absolute against `base` and freed of symbolic links, "." and
// ".."; none when it names nothing.
std::optional<std::string> CanonicalPath(const std::string& path, const std::string& base) {
  std::string absolute = (!path.empty() && path.front() == '/') ? path : base + "/" + path;
  char resolved[PATH_MAX];
  if (realpath(absolute.c_str(), resolved) == nullptr)
    return std::nullopt;
  return std::string(resolved);
}

// A folder "~" or "~/..." as the emulator takes it on this host: from the
// home directory.
std::string HomeExpanded(const std::string& folder, const DriveTable::Environment& environment) {
  auto home = environment.find("HOME");
  if (home == environment.end() || folder.empty() || folder[0] != '~' || (folder.size() > 1 && folder[1] != '/'))
    return folder;
  return home->second + folder.substr(1);
}

bool IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The part of `path` below `root`, "" for the root itself; none when
// `path` does not lie under `root`.
std::optional<std::string_view> PathBelow(std::string_view path, std::string_view root) {
  if (root == "/")
    return path.substr(1);
  if (path.substr(0, root.size()) != root)
    return std::nullopt;
  std::string_view rest = path.substr(root.size());
  if (rest.empty())
    return rest;
  if (rest.front() != '/')
    return std::nullopt;
  return rest.substr(1);
}

// The DOS form of a host path below a drive's root: each component under
// its DOS name, "\" for the root.
std::string DosDirectory(std::string_view below) {
  std::string directory;
  for (std::string_view component : SplitAtDelimiters(below, "/")) {
    directory += '\\';
    directory += AsciiUpper(component);
  }
  return directory.empty() ? "\\" : directory;
}

// The host path that the DOS name of `below` leads to from `root`, where
// it differs from `below`: a name the same but for letter case comes
// first in byte order in some directory on the way.
std::optional<std::string> OtherDirectoryOfSameName(const std::string& root, std::string_view below) {
  // A check made once needs no watching.
  DirectoryCache listings(DirectoryCache::SystemClock, DirectoryCache::WATCH_NONE);
  std::string actual = root, named = root;
  bool differs = false;
  for (std::string_view component : SplitAtDelimiters(below, "/")) {
    const DirectoryListing* listing = differs ? nullptr : listings.Listing(actual);
    const DirectoryListing::Name* first = listing ? listing->Find(component) : nullptr;
    std::string_view name = first ? std::string_view(*first) : component;
    differs = differs || name != component;
    actual = JoinHostPath(actual, component);
    named = JoinHostPath(named, name);
  }
  if (!differs)
    return std::nullopt;
  return named;
}

}  // namespace

DriveTable::DriveTable(const Environment& environment, std::string_view workingDirectory) {
  std::string cwd(workingDirectory);
  if (!cwd.empty()) {
    std::optional<std::string> canonical = CanonicalPath(cwd, "/");
    cwd = canonical ? *canonical : std::string();
  }
  MapDrives(environment, cwd.empty() ? std::string("/") : cwd);
  if (cwd.empty()) {
    problem_ += "The current directory cannot be read\n";
    return;
  }
  FindCurrentDirectory(cwd);
}

DriveTable DriveTable::FromProcess() {
  char cwd[PATH_MAX];
  return FromProcessAt(getcwd(cwd, sizeof cwd) ? cwd : "");
}

DriveTable DriveTable::FromProcessAt(std::string_view workingDirectory) {
  Environment environment;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    std::string name = DriveVariable(drive);
    if (const char* value = getenv(name.c_str()))
      environment[name] = value;
  }
  for (const char* name : {kDosboxConfigurationVariable, "HOME"}) {
    if (const char* value = getenv(name))
      environment[name] = value;
  }
  return DriveTable(environment, workingDirectory);
}

std::optional<WorkingDirectories> DirectoriesAtFolderOf(const std::string& hostFile, std::string& problem) {
  size_t slash = hostFile.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostFile.substr(0, slash);
  if (folder.front() != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) {
      problem = "The current directory cannot be read\n";
      return std::nullopt;
    }
    folder = std::string(cwd) + "/" + folder;
  }
  DriveTable table = DriveTable::FromProcessAt(folder);
  if (!table.Problem().empty()) {
    problem = table.Problem();
    return std::nullopt;
  }
  return table.Directories();
}

void DriveTable::MapDrives(const Environment& environment, const std::string& workingDirectory) {
  std::optional<DosboxMounts> mounts = ConfiguredMounts(environment, problem_);
  DriveFolders folders = ChooseDriveFolders(environment, mounts ? &*mounts : nullptr, problem_);
  bool anyFolder = false;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!folders[drive])
      continue;
    anyFolder = true;
    std::string folder = mounts && folders[drive]->origin != DriveVariable(drive)
                             ? HomeExpanded(folders[drive]->folder, environment)
                             : folders[drive]->folder;
    std::optional<std::string> root;
    if (!folder.empty())
      root = CanonicalPath(folder, workingDirectory);
    if (!root || !IsDirectory(*root)) {
      problem_ += folders[drive]->origin + " names no existing directory: " + VisibleText(folder) + "\n";
      continue;
    }
    roots_[drive] = root;
    directories_.directory[drive].emplace(1, '\\');
  }
  if (!anyFolder && !mounts) {
    // The one default drive, C:, at the host's root. (Built in place: g++ 12
    // warns wrongly about assigning a literal to an optional string.)
    roots_[2].emplace(1, '/');
    directories_.directory[2].emplace(1, '\\');
  }
}

void DriveTable::FindCurrentDirectory(const std::string& workingDirectory) {
  WorkingDrive working = FindWorkingDirectory(roots_, workingDirectory, PathBelow, DosDirectory, problem_);
  if (working.drive < 0)
    return;
  int current = working.drive;
  const std::string& directory = working.directory;
  if (std::optional<std::string> other = OtherDirectoryOfSameName(*roots_[current], working.below)) {
    problem_ += "The current directory " + VisibleText(workingDirectory) + " has no DOS name of its own: " +
                char('A' + current) + ":" + VisibleText(directory) + " is " + VisibleText(*other) + "\n";
    return;
  }
  directories_.currentDrive = current;
  directories_.directory[current] = directory;
}

}  // namespace tremvale
