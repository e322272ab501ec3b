/*
 * Works out which DOS drives exist, the host directory at the root of each, and the current
 * directories. FromProcess and FromProcessAt gather the environment and, if no variable is set,
 * the real drives; the constructor then fills roots_ and directories_ through MapFolders or
 * MapRealDrives. FindCurrentDirectory runs last, because it searches the roots already filled in.
 * Failures do not stop the work: they are added as lines to problem_, which callers must check.
 */
#include "platform/windows_drive_table.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/ascii.h"
#include "platform/dosbox_configuration.h"
#include "platform/dosbox_mounts.h"
#include "platform/host_file_folder.h"
#include "platform/windows_host_path.h"
#include "platform/windows_text.h"
#include "platform/working_drive.h"

namespace tremvale {

namespace {

std::string DriveVariable(int drive) { return "TREMVALE_DRIVE_" + std::string(1, char('A' + drive)); }

std::string RealRoot(int drive) { return std::string(1, char('A' + drive)) + ":\\"; }

// `path` made absolute against `base`, with "." and ".." taken out.
std::optional<std::string> AbsolutePath(const std::string& path, const std::string& base) {
  // A path from the root of the current drive ("\DOS\C") is left to the
  // host to complete.
  bool rooted = !path.empty() && (path.front() == '\\' || path.front() == '/');
  // The result still goes through Windows when `path` is absolute, because that takes out the
  // dots: "C:\A\..\B" becomes "C:\B".
  std::string absolute = IsAbsoluteWindowsPath(path) || rooted ? path : JoinWindowsPath(base, path);
  std::wstring wide = WideText(absolute);
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0)
    return std::nullopt;
  std::vector<wchar_t> buffer(length + 1);
  length = GetFullPathNameW(wide.c_str(), DWORD(buffer.size()), buffer.data(), nullptr);
  // Unlike AbsoluteWindowsPath, which hands back its input, a failure here gives none, so that the
  // caller can report it.
  if (length == 0 || length >= buffer.size())
    return std::nullopt;
  return Utf8Text(std::wstring_view(buffer.data(), length));
}

// `path` made absolute against `base` and freed of junctions and links;
// none when it names nothing.
std::optional<std::string> CanonicalPath(const std::string& path, const std::string& base) {
  // ".." is taken out as text before links are resolved, so "LINK\.." is the folder that holds
  // LINK, not the parent of its target.
  std::optional<std::string> absolute = AbsolutePath(path, base);
  if (!absolute)
    return std::nullopt;
  return FinalPathOf(*absolute);
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(ApiPath(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // for a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The part of `path` below `root`, "" for the root itself; none when
// `path` does not lie under `root`.
std::optional<std::string_view> PathBelow(std::string_view path, std::string_view root) {
  if (!LiesUnder(path, root))
    return std::nullopt;
  // With the root "D:\DOS", "D:\DOS\Src" leaves "\Src" and so "Src"; with "C:\" there is no
  // separator left to drop. The result is a view into `path`, which must outlive it.
  std::string_view rest = path.substr(root.size());
  while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/'))
    rest.remove_prefix(1);
  return rest;
}

// The DOS form of a host path below a drive's root: each component under
// its DOS name, "\" for the root.
std::string DosDirectory(std::string_view below) {
  std::string directory;
  // "Tools\bin" becomes "\TOOLS\BIN". The length is not checked here; MapRealDrives does that for
  // its own drives.
  for (std::string_view component : SplitAtDelimiters(below, "\\/")) {
    directory += '\\';
    directory += AsciiUpper(component);
  }
  return directory.empty() ? "\\" : directory;
}

// An unset variable and an empty one both give "", so a caller that must tell them apart asks
// IsSet first.
std::string EnvironmentValue(const std::string& name) {
  const wchar_t* value = _wgetenv(WideText(name).c_str());
  return value ? Utf8Text(value) : std::string();
}

bool IsSet(const std::string& name) { return _wgetenv(WideText(name).c_str()) != nullptr; }

std::string CurrentHostDirectory() {
  DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0)
    return {};
  std::vector<wchar_t> buffer(length + 1);
  length = GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size())
    return {};
  return Utf8Text(std::wstring_view(buffer.data(), length));
}

}  // namespace

WindowsDriveTable::WindowsDriveTable(const Environment& environment, std::string_view workingDirectory,
                                     const RealDrives& real) {
  std::string cwd(workingDirectory);
  // A single entry, even one with an empty value, is enough to leave the real drives out.
  if (!environment.empty()) {
    // The folders are compared without their junctions and links, and so
    // is the working directory.
    if (!cwd.empty()) {
      std::optional<std::string> canonical = CanonicalPath(cwd, cwd);
      // A directory that cannot be resolved is treated as unreadable and reported below.
      cwd = canonical ? *canonical : std::string();
    }
    // Runs even when the working directory is unknown, so that bad folders are reported along with
    // it.
    MapFolders(environment, cwd);
  } else {
    MapRealDrives(real);
  }
  if (cwd.empty()) {
    problem_ += "The current directory cannot be read\n";
    return;
  }
  // Needs roots_ filled, and replaces the directory that the mapping gave the current drive.
  FindCurrentDirectory(cwd);
}

WindowsDriveTable WindowsDriveTable::FromProcess() { return FromProcessAt(CurrentHostDirectory()); }

WindowsDriveTable WindowsDriveTable::FromProcessAt(std::string_view workingDirectory) {
  Environment environment;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    std::string name = DriveVariable(drive);
    // A variable that is set but empty still enters the map, so that MapFolders reports it instead
    // of falling back to the real drives.
    if (IsSet(name))
      environment[name] = EnvironmentValue(name);
  }
  if (IsSet(kDosboxConfigurationVariable))
    environment[kDosboxConfigurationVariable] = EnvironmentValue(kDosboxConfigurationVariable);
  RealDrives real;
  // The real drives are asked only when the constructor will use them.
  if (environment.empty()) {
    real.mask = GetLogicalDrives();
    for (int drive = 0; drive < kDriveCount; ++drive) {
      // "D:" alone is the drive's own current directory.
      if (real.mask & (1u << drive))
        if (std::optional<std::string> current = AbsolutePath(std::string(1, char('A' + drive)) + ":", ""))
          real.currentDirectory[drive] = *current;
    }
  }
  return WindowsDriveTable(environment, workingDirectory, real);
}

std::optional<WorkingDirectories> DirectoriesAtFolderOf(const std::string& hostFile, std::string& problem) {
  size_t separator = hostFile.find_last_of("\\/");
  // The separator is kept, because "C:\X.BAT" must give "C:\" and not "C:", which means the
  // current directory of that drive. A bare file name gives ".".
  std::string folder = separator == std::string::npos ? "." : hostFile.substr(0, separator + 1);
  std::optional<std::string> absolute = AbsolutePath(folder, CurrentHostDirectory());
  if (!absolute) {
    problem = "The folder of " + VisibleText(hostFile) + " cannot be found\n";
    return std::nullopt;
  }
  // Relative folders in the variables are therefore taken from the file's folder, not from the
  // directory the process runs in.
  WindowsDriveTable table = WindowsDriveTable::FromProcessAt(*absolute);
  // One problem anywhere in the table, even with an unrelated drive, makes the whole call fail.
  if (!table.Problem().empty()) {
    problem = table.Problem();
    return std::nullopt;
  }
  return table.Directories();
}

void WindowsDriveTable::MapFolders(const Environment& environment, const std::string& workingDirectory) {
  std::optional<DosboxMounts> mounts = ConfiguredMounts(environment, problem_);
  DriveFolders folders = ChooseDriveFolders(environment, mounts ? &*mounts : nullptr, problem_);
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!folders[drive])
      continue;
    const std::string& folder = folders[drive]->folder;
    std::optional<std::string> root;
    // An empty folder is not resolved, since joined to the working directory it would name that
    // directory itself. It stays without a root and is reported.
    if (!folder.empty())
      root = CanonicalPath(folder, workingDirectory);
    if (!root || !IsDirectory(*root)) {
      problem_ += folders[drive]->origin + " names no existing directory: " + VisibleText(folder) + "\n";
      // The drive stays unmapped and the loop goes on, so each bad folder gets its own line.
      continue;
    }
    roots_[drive] = root;
    // A single backslash: a folder drive starts at its root, and only the current drive gets
    // another directory later.
    directories_.directory[drive].emplace(1, '\\');
  }
}

void WindowsDriveTable::MapRealDrives(const RealDrives& real) {
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!(real.mask & (1u << drive)))
      continue;
    std::string root = RealRoot(drive);
    roots_[drive] = root;
    // A drive's own current directory, where it has a DOS form.
    std::optional<std::string_view> below = PathBelow(real.currentDirectory[drive], root);
    // An unknown current directory is empty, thus shorter than "C:\", so PathBelow gives none and
    // the drive starts at its root.
    std::string directory = below ? DosDirectory(*below) : "\\";
    // The length counts the leading backslash. A directory too long is silently replaced by the
    // root here, while FindCurrentDirectory reports one for the working directory.
    if (directory.size() > kMaxCurrentDirectoryLength)
      directory = "\\";
    directories_.directory[drive] = directory;
  }
}

void WindowsDriveTable::FindCurrentDirectory(const std::string& workingDirectory) {
  // PathBelow and DosDirectory are passed in so that the search follows the rules for letter case
  // and separators used here.
  WorkingDrive working = FindWorkingDirectory(roots_, workingDirectory, PathBelow, DosDirectory, problem_);
  // A negative drive means that no root fits; currentDrive and the directories then stay as they
  // were.
  if (working.drive < 0)
    return;
  directories_.currentDrive = working.drive;
  directories_.directory[working.drive] = std::move(working.directory);
}

}  // namespace tremvale
