#include "platform/windows/dos_system.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/short_name.h"
#include "platform/windows/dos_stamp.h"
#include "platform/windows/file_stream.h"
#include "platform/windows/host_path.h"
#include "platform/windows/replacement_file.h"
#include "platform/windows/shutdown.h"

namespace tremvale {

namespace {

// What a search asks for beside ordinary and read-only files.
constexpr uint8_t kSearchableAttributes = ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM | ATTRIBUTE_DIRECTORY;

// The entry that host file `path` shows a search with `attributeMask`
// under DOS name `name`: ordinary files always; directories, hidden and
// system files when the mask asks for them. Links and junctions count as
// what they lead to. The identity is the volume's serial number and the
// file's index.
std::optional<FindEntry> SearchEntry(const std::string& path, std::string_view name, uint8_t attributeMask) {
  HANDLE handle = CreateFileW(ApiPath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  bool known = GetFileInformationByHandle(handle, &information) != 0;
  bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  if (!known || !disk)
    return std::nullopt;
  FindEntry entry;
  DWORD host = information.dwFileAttributes;
  if (host & FILE_ATTRIBUTE_DIRECTORY) {
    entry.attributes = ATTRIBUTE_DIRECTORY;
  } else {
    entry.size = (uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (host & FILE_ATTRIBUTE_READONLY)
      entry.attributes |= ATTRIBUTE_READ_ONLY;
    if (host & FILE_ATTRIBUTE_ARCHIVE)
      entry.attributes |= ATTRIBUTE_ARCHIVE;
  }
  if (host & FILE_ATTRIBUTE_HIDDEN)
    entry.attributes |= ATTRIBUTE_HIDDEN;
  if (host & FILE_ATTRIBUTE_SYSTEM)
    entry.attributes |= ATTRIBUTE_SYSTEM;
  if ((entry.attributes & kSearchableAttributes) & ~attributeMask)
    return std::nullopt;
  entry.name = AsciiUpper(name);
  uint64_t index = (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  entry.identity = FileIdentity{information.dwVolumeSerialNumber, index};
  DosStampOfFileTime(information.ftLastWriteTime, entry.date, entry.time);
  entry.modified = ModificationTimeOfFileTime(information.ftLastWriteTime);
  return entry;
}

bool IsOpenForReadingOnly(std::string_view mode) {
  return !mode.empty() && mode.front() == 'r' && mode.find('+') == std::string_view::npos;
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(ApiPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DosError DosErrorOfMakeDirectory(DWORD hostError) {
  if (hostError == ERROR_ALREADY_EXISTS || hostError == ERROR_FILE_EXISTS)
    return DOS_ACCESS_DENIED;
  if (hostError == ERROR_PATH_NOT_FOUND || hostError == ERROR_FILE_NOT_FOUND)
    return DOS_FILE_NOT_FOUND;
  if (hostError == ERROR_DISK_FULL || hostError == ERROR_HANDLE_DISK_FULL)
    return DOS_DISK_FULL;
  return DOS_CANNOT_MAKE;
}

}  // namespace

WindowsDosSystem WindowsDosSystem::FromEnvironment() {
  InstallShutdownCleanup();
  // A drive without its disk is reported to the program, never in a
  // window that would wait for someone to click it away.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The transcript is the same bytes as on every host: no CR added.
  _setmode(_fileno(stdout), _O_BINARY);
  return WindowsDosSystem(WindowsDriveTable::FromProcess());
}

WindowsDosSystem::WindowsDosSystem(WindowsDriveTable drives, HANDLE input, FILE* output)
    : drives_(std::move(drives)), console_(input, output) {}

DosError WindowsDosSystem::HostPathOf(std::string_view path, WindowsPath& where, int& drive, std::string* fullPath) {
  drive = DriveOfPath(path);
  if (drive < 0)
    drive = CurrentDrive();
  if (!drives_.Root(drive))
    return DOS_INVALID_DRIVE;
  std::optional<std::string> full = FullPath(path, Directories());
  if (!full)
    return DOS_FILE_NOT_FOUND;
  std::optional<WindowsPath> resolved =
      knowledge_.resolver.Resolve(*drives_.Root(drive), std::string_view(*full).substr(2));
  if (!resolved)
    return DOS_FILE_NOT_FOUND;
  where = std::move(*resolved);
  if (fullPath)
    *fullPath = std::move(*full);
  return DOS_OK;
}

const std::optional<std::string>& WindowsDosSystem::FinalRoot(int drive) {
  if (!knowledge_.finalRootKnown[drive]) {
    knowledge_.finalRootKnown[drive] = true;
    knowledge_.finalRoots[drive] = FinalPathOf(*drives_.Root(drive));
  }
  return knowledge_.finalRoots[drive];
}

bool WindowsDosSystem::StaysOnDrive(const std::string& directory, int drive) {
  const std::optional<std::string>& root = FinalRoot(drive);
  std::optional<std::string> final = FinalPathOf(directory);
  return root && final && LiesUnder(*final, *root);
}

DosError WindowsDosSystem::FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) {
  record = FindRecord();
  WindowsPath where;
  int drive;
  std::string full;
  if (DosError error = HostPathOf(pattern, where, drive, &full))
    return error;
  if (where.name.empty())
    return DOS_FILE_NOT_FOUND;
  std::string_view lastComponent = FileName(full);
  if (HasWildcards(lastComponent)) {
    // A search shows the directory as it is now.
    const std::vector<std::string>* listing = knowledge_.resolver.FreshListing(where.directory);
    std::vector<std::string> names = listing ? *listing : std::vector<std::string>();
    for (const std::string& name : names) {
      if (!IsShortName(name) || !MatchesSearchPattern(name, lastComponent))
        continue;
      // Of names that differ only in case, the program sees the first.
      if (MatchingName(names, name) != &name)
        continue;
      if (std::optional<FindEntry> entry = SearchEntry(JoinWindowsPath(where.directory, name), name, attributeMask))
        record.matches.push_back(std::move(*entry));
    }
  } else if (where.found) {
    if (std::optional<FindEntry> entry = SearchEntry(where.Full(), where.name, attributeMask))
      record.matches.push_back(std::move(*entry));
  }
  return FindNextEntry(record);
}

DosError WindowsDosSystem::MakeDirectory(std::string_view path) {
  WindowsPath where;
  int drive;
  if (DosError error = HostPathOf(path, where, drive))
    return error;
  if (where.found && GetFileAttributesW(ApiPath(where.Full()).c_str()) == INVALID_FILE_ATTRIBUTES) {
    // A kept listing may still hold a level that someone has removed
    // since: the listing is read anew.
    knowledge_.resolver.Forget(where.directory);
    if (DosError error = HostPathOf(path, where, drive))
      return error;
  }
  if (where.found)
    return DOS_ACCESS_DENIED;
  if (!IsDirectory(where.directory))
    return DOS_FILE_NOT_FOUND;
  if (!StaysOnDrive(where.directory, drive))
    return DOS_CANNOT_MAKE;
  if (CreateDirectoryW(ApiPath(where.Full()).c_str(), nullptr)) {
    knowledge_.resolver.NoteAdded(where.directory, where.name);
    return DOS_OK;
  }
  knowledge_.resolver.Forget(where.directory);
  return DosErrorOfMakeDirectory(GetLastError());
}

DosError WindowsDosSystem::PathExists(std::string_view path) {
  WindowsPath where;
  int drive;
  if (HostPathOf(path, where, drive) != DOS_OK || !where.found)
    return DOS_FILE_NOT_FOUND;
  return GetFileAttributesW(ApiPath(where.Full()).c_str()) != INVALID_FILE_ATTRIBUTES ? DOS_OK : DOS_FILE_NOT_FOUND;
}

DosError WindowsDosSystem::OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) {
  stream.reset();
  WindowsPath where;
  int drive;
  if (HostPathOf(path, where, drive) != DOS_OK)
    return DOS_FILE_NOT_FOUND;
  if (where.name.empty())
    return DOS_ACCESS_DENIED;  // a drive's root
  if (!IsOpenForReadingOnly(mode) && !StaysOnDrive(where.directory, drive))
    return DOS_LINK_LEAVES_DRIVE;
  errno = 0;
  stream = WindowsFileStream::Open(where.Full(), mode);
  if (stream)
    return DOS_OK;
  // The C runtime's reason; a folder or device opened is no disk file.
  if (errno == ENOENT)
    return DOS_FILE_NOT_FOUND;
  if (errno == EACCES || errno == 0)
    return DOS_ACCESS_DENIED;
  return DOS_GENERAL_FAILURE;
}

DosError WindowsDosSystem::CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) {
  file.reset();
  WindowsPath where;
  int drive;
  DosError error = HostPathOf(path, where, drive);
  if (error != DOS_OK)
    return error;
  if (where.name.empty())
    return DOS_ACCESS_DENIED;
  const std::optional<std::string>& root = FinalRoot(drive);
  if (!root)
    return DOS_FILE_NOT_FOUND;
  std::unique_ptr<WindowsReplacementFile> replacement =
      WindowsReplacementFile::Create(where.directory, where.name, *root, error);
  if (replacement && !where.found)
    replacement->OnCommit([this, where] { knowledge_.resolver.NoteAdded(where.directory, where.name); });
  file = std::move(replacement);
  return error;
}

bool WindowsDosSystem::LeavesItsDrive(std::string_view path) {
  WindowsPath where;
  int drive;
  if (HostPathOf(path, where, drive) != DOS_OK || where.name.empty() || !IsDirectory(where.directory))
    return false;
  if (!StaysOnDrive(where.directory, drive))
    return true;
  // A folder that is itself a junction or link off the drive.
  return where.found && IsDirectory(where.Full()) && !StaysOnDrive(where.Full(), drive);
}

std::optional<std::string> WindowsDosSystem::HostPathFor(std::string_view path) {
  WindowsPath where;
  int drive;
  if (HostPathOf(path, where, drive) != DOS_OK)
    return std::nullopt;
  return where.Full();
}

bool WindowsDosSystem::KeyAvailable() { return console_.KeyAvailable(); }

int WindowsDosSystem::ReadKeyEcho() { return console_.ReadKeyEcho(); }

int WindowsDosSystem::EndRun(int status) {
  if (console_.Flush())
    return status;
  fputs("tremvale: cannot write to standard output\n", stderr);
  fflush(stderr);
  return 1;
}

}  // namespace tremvale
