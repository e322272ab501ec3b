#include "platform/windows_replacement_file.h"

#include <cstdint>
#include <vector>

#include "platform/dos_error.h"
#include "platform/windows_host_path.h"
#include "platform/windows_shutdown.h"
#include "platform/windows_text.h"

namespace tremvale {

namespace {

// A name for the temporary file that no other file in the folder has yet:
// ".tremvale-" and six letters and digits drawn from the process id, the
// clock and a running count. CREATE_NEW makes sure that an existing name
// is never taken over, and another name is tried in its place.
std::string TemporaryName(unsigned attempt) {
  static unsigned count = 0;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  uint64_t value = uint64_t(GetCurrentProcessId()) * 2654435761u + (count++) * 40503u + attempt * 7919u +
                   GetTickCount64();
  std::string name = ".tremvale-";
  for (int i = 0; i < 6; ++i) {
    name += kDigits[value % 36];
    value /= 36;
  }
  return name;
}

constexpr unsigned kNameAttempts = 100;

bool SetDeleteDisposition(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool IsDiskFull(DWORD hostError) { return hostError == ERROR_DISK_FULL || hostError == ERROR_HANDLE_DISK_FULL; }

bool IsDenied(DWORD hostError) {
  return hostError == ERROR_ACCESS_DENIED || hostError == ERROR_SHARING_VIOLATION ||
         hostError == ERROR_LOCK_VIOLATION || hostError == ERROR_WRITE_PROTECT ||
         hostError == ERROR_CURRENT_DIRECTORY || hostError == ERROR_DIR_NOT_EMPTY ||
         hostError == ERROR_ALREADY_EXISTS || hostError == ERROR_USER_MAPPED_FILE;
}

int DosErrorOfCreate(DWORD hostError) {
  if (hostError == ERROR_PATH_NOT_FOUND || hostError == ERROR_FILE_NOT_FOUND)
    return DOS_FILE_NOT_FOUND;
  if (IsDenied(hostError))
    return DOS_CANNOT_MAKE;
  if (IsDiskFull(hostError))
    return DOS_DISK_FULL;
  return DOS_WRITE_FAULT;
}

int DosErrorOfWrite(DWORD hostError) {
  if (IsDiskFull(hostError))
    return DOS_DISK_FULL;
  if (hostError == ERROR_FILE_TOO_LARGE)
    return DOS_FILE_TOO_LARGE;
  return DOS_WRITE_FAULT;
}

int DosErrorOfReplace(DWORD hostError) {
  if (IsDenied(hostError))
    return DOS_ACCESS_DENIED;
  if (IsDiskFull(hostError))
    return DOS_DISK_FULL;
  return DOS_WRITE_FAULT;
}

// Makes the temporary file in `directory`, already marked for deletion.
HANDLE CreateTemporaryFile(const std::string& directory, std::string& path, int& error) {
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = JoinWindowsPath(directory, TemporaryName(attempt));
    HANDLE handle = CreateFileW(ApiPath(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD failure = GetLastError();
      if (failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS)
        continue;
      error = DosErrorOfCreate(failure);
      return INVALID_HANDLE_VALUE;
    }
    if (!SetDeleteDisposition(handle, true)) {
      CloseHandle(handle);
      DeleteFileW(ApiPath(path).c_str());
      error = DOS_GENERAL_FAILURE;
      return INVALID_HANDLE_VALUE;
    }
    return handle;
  }
  error = DOS_CANNOT_MAKE;
  return INVALID_HANDLE_VALUE;
}

// True when host file `path` carries the read-only attribute.
bool IsReadOnlyFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(ApiPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::unique_ptr<WindowsReplacementFile> WindowsReplacementFile::Create(const std::string& directory,
                                                                       const std::string& name,
                                                                       const std::string& root, int& error) {
  std::string target = JoinWindowsPath(directory, name);
  DWORD attributes = GetFileAttributesW(ApiPath(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    error = DOS_ACCESS_DENIED;
    return nullptr;
  }
  std::string temporary;
  HANDLE handle = CreateTemporaryFile(directory, temporary, error);
  if (handle == INVALID_HANDLE_VALUE)
    return nullptr;
  std::unique_ptr<WindowsReplacementFile> file(new WindowsReplacementFile(target, temporary, handle));
  // Where the file really is, once made, is what counts: a folder swapped
  // for a junction a moment before is caught too.
  std::optional<std::string> where = FinalPathOf(handle);
  if (!where || !LiesUnder(WindowsDirectoryOf(*where), root)) {
    error = DOS_ACCESS_DENIED;
    return nullptr;
  }
  error = DOS_OK;
  return file;
}

WindowsReplacementFile::WindowsReplacementFile(std::string target, std::string temporary, HANDLE handle)
    : target_(std::move(target)), temporary_(std::move(temporary)), handle_(handle) {}

WindowsReplacementFile::~WindowsReplacementFile() { Discard(); }

int WindowsReplacementFile::Write(const void* buffer, size_t count) {
  if (finished_ || error_)
    return error_ ? error_ : DOS_WRITE_FAULT;
  const char* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    DWORD step = count > (1u << 30) ? (1u << 30) : DWORD(count);
    DWORD written = 0;
    if (!WriteFile(handle_, bytes, step, &written, nullptr) || written == 0) {
      error_ = DosErrorOfWrite(GetLastError());
      break;
    }
    bytes += written;
    count -= written;
  }
  return error_;
}

// Windows counts file times in 100-nanosecond steps from 1601-01-01 UTC.
int WindowsReplacementFile::SetModificationTime(const ModificationTime& modified) {
  if (finished_ || error_)
    return error_ ? error_ : DOS_WRITE_FAULT;
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
  int64_t steps = (modified.seconds + kSecondsFrom1601To1970) * 10000000 + modified.nanoseconds / 100;
  if (steps < 0)
    return DOS_GENERAL_FAILURE;
  FILETIME written;
  written.dwLowDateTime = DWORD(uint64_t(steps) & 0xFFFFFFFFu);
  written.dwHighDateTime = DWORD(uint64_t(steps) >> 32);
  if (!SetFileTime(handle_, nullptr, nullptr, &written))
    return DosErrorOfWrite(GetLastError());
  return DOS_OK;
}

int WindowsReplacementFile::Commit() {
  if (finished_ || error_)
    return Fail(error_ ? error_ : DOS_WRITE_FAULT);
  // A target made read-only while the copy was written is left alone.
  if (IsReadOnlyFile(target_))
    return Fail(DOS_ACCESS_DENIED);
  int result = Rename();
  if (result != DOS_OK)
    return Fail(result);
  finished_ = true;
  HANDLE handle = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  // As a search identifies the file: its volume's serial number and index.
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(handle, &information))
    committedFile_ = FileIdentity{information.dwVolumeSerialNumber,
                                  (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  CloseHandle(handle);
  if (committed_)
    committed_();
  return DOS_OK;
}

// Renames the file over its target, which lies in the same folder, without
// its delete disposition only for that step.
int WindowsReplacementFile::Rename() {
  std::wstring name = ApiPath(target_);
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + (name.size() + 1) * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), rename->FileName);
  rename->FileName[name.size()] = L'\0';

  CommitLock lock;
  if (!SetDeleteDisposition(handle_, false))
    return DOS_WRITE_FAULT;
  if (SetFileInformationByHandle(handle_, FileRenameInfo, rename, DWORD(buffer.size())))
    return DOS_OK;
  DWORD failure = GetLastError();
  SetDeleteDisposition(handle_, true);
  return DosErrorOfReplace(failure);
}

int WindowsReplacementFile::Fail(int error) {
  error_ = error;
  Discard();
  return error;
}

void WindowsReplacementFile::Discard() {
  if (finished_)
    return;
  finished_ = true;
  if (handle_ != INVALID_HANDLE_VALUE) {
    // The delete disposition removes the file as the handle closes; the
    // name is removed too in case the disposition could not be set again.
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    DeleteFileW(ApiPath(temporary_).c_str());
  }
}

}  // namespace tremvale
