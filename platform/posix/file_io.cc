#include "platform/host_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/posix/dos_system.h"
#include "platform/posix/error.h"
#include "platform/posix/file_stream.h"
#include "platform/posix/replacement_file.h"

namespace tremvale {

std::unique_ptr<BinaryStream> OpenHostFile(const std::string& path, std::string_view mode) {
  return FileStream::Open(path, mode);
}

// The file the user names is the one to replace, wherever its folder's
// links lead: its folder is opened as the path gives it.
std::unique_ptr<ReplacementFile> CreateHostReplacement(const std::string& path, int& error) {
  size_t slash = path.rfind('/');
  std::string directoryPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  int directory = open(directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    error = DosErrorOfCreate(errno);
    return nullptr;
  }
  DosError created = DOS_OK;
  std::unique_ptr<ReplacementFile> file = PosixReplacementFile::Create(
      directory, directoryPath, name, PosixReplacementFile::NewFilePermissions(), nullptr, created);
  error = created;
  return file;
}

bool IsHostFileWrittenInPlace(const std::string& path) {
  struct stat named, reached;
  if (lstat(path.c_str(), &named) != 0 || S_ISREG(named.st_mode) || S_ISDIR(named.st_mode))
    return false;
  // A link to a folder is refused as a folder is, by the replacement.
  return !S_ISLNK(named.st_mode) || stat(path.c_str(), &reached) != 0 || !S_ISDIR(reached.st_mode);
}

bool AreSameHostFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The drive table is the one that TREMVALE_DRIVE_<L> would give, with
// the folder as the working directory.
std::unique_ptr<DosSystem> OpenFolderAsDrive(int drive, const std::string& folder, bool make,
                                             std::string& problem) {
  struct stat status;
  if (stat(folder.c_str(), &status) != 0) {
    if (errno != ENOENT || !make) {
      problem = folder + ": " + std::strerror(errno);
      return nullptr;
    }
    if (mkdir(folder.c_str(), 0777) != 0) {
      problem = folder + ": cannot be made: " + std::strerror(errno);
      return nullptr;
    }
  } else if (!S_ISDIR(status.st_mode)) {
    problem = folder + ": not a folder";
    return nullptr;
  }
  std::string variable = "TREMVALE_DRIVE_" + std::string(1, char('A' + drive));
  auto system = std::make_unique<PosixDosSystem>(DriveTable({{variable, folder}}, folder));
  if (!system->DriveTableProblem().empty()) {
    problem = std::string(system->DriveTableProblem());
    while (!problem.empty() && problem.back() == '\n')
      problem.pop_back();
    return nullptr;
  }
  system->KeepSpellingOfNewNames();
  return system;
}

}  // namespace tremvale
