#include "platform/host_file_io.h"

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/windows_dos_system.h"
#include "platform/windows_file_stream.h"
#include "platform/windows_host_path.h"
#include "platform/windows_replacement_file.h"

namespace tremvale {

std::unique_ptr<BinaryStream> OpenHostFile(const std::string& path, std::string_view mode) {
  return WindowsFileStream::Open(path, mode);
}

// The file's own folder is the root that it must stay in: a folder swapped
// for a junction while the file is made is caught.
std::unique_ptr<ReplacementFile> CreateHostReplacement(const std::string& path, int& error) {
  std::string absolute = AbsoluteWindowsPath(path);
  std::string directory = WindowsDirectoryOf(absolute);
  std::optional<std::string> folder = FinalPathOf(directory);
  if (!folder) {
    error = DOS_FILE_NOT_FOUND;
    return nullptr;
  }
  return WindowsReplacementFile::Create(directory, std::string(FileName(absolute)), *folder, error);
}

// The drive table is the one that TREMVALE_DRIVE_<L> would give, with
// the folder as the working directory.
std::unique_ptr<DosSystem> OpenFolderAsDrive(int drive, const std::string& folder, bool make,
                                             std::string& problem) {
  std::wstring path = ApiPath(AbsoluteWindowsPath(folder));
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (!make) {
      problem = folder + ": no such folder";
      return nullptr;
    }
    if (!CreateDirectoryW(path.c_str(), nullptr)) {
      problem = folder + ": cannot be made (error " + std::to_string(GetLastError()) + ")";
      return nullptr;
    }
  } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    problem = folder + ": not a folder";
    return nullptr;
  }
  std::string variable = "TREMVALE_DRIVE_" + std::string(1, char('A' + drive));
  std::string absolute = AbsoluteWindowsPath(folder);
  auto system = std::make_unique<WindowsDosSystem>(
      WindowsDriveTable({{variable, absolute}}, absolute, WindowsDriveTable::RealDrives{}));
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
