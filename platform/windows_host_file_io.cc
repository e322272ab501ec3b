/*
 * Gives the Windows side of host file access: opening streams, replacing files, comparing paths,
 * serving a folder as a DOS drive and rewriting a file that was read earlier. Replacements go
 * through a temporary file beside the target, which takes the target's name only at Commit. A
 * rewrite starts in OpenHostFileRewrite, which follows a link, then locks and reads the file.
 * Replace later writes the new contents, checks that the file is still the one read, writes a
 * backup if asked and only then commits. The lock lasts as long as the rewrite object.
 */
#include "platform/host_file_io.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/ascii.h"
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
  // A bare name such as "A.C" has no folder part, so the path is made absolute before it is split.
  std::string absolute = AbsoluteWindowsPath(path);
  std::string directory = WindowsDirectoryOf(absolute);
  // Create compares the temporary file's real folder with this one, so the root has to be the
  // resolved path, not the one that was asked for.
  std::optional<std::string> folder = FinalPathOf(directory);
  if (!folder) {
    error = DOS_FILE_NOT_FOUND;
    return nullptr;
  }
  return WindowsReplacementFile::Create(directory, std::string(FileName(absolute)), *folder, error);
}

// On Windows the file at the name is always the one replaced.
bool IsHostFileWrittenInPlace(const std::string&) { return false; }

bool AreSameHostFile(const std::string& a, const std::string& b) {
  // Paths that cannot be resolved compare as different, even when both are spelt alike.
  std::optional<std::string> first = FinalPathOf(AbsoluteWindowsPath(a));
  std::optional<std::string> second = FinalPathOf(AbsoluteWindowsPath(b));
  return first && second && AsciiUpper(*first) == AsciiUpper(*second);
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
  // Drive 0 is A, so drive 2 gives "TREMVALE_DRIVE_C".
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

namespace tremvale {

namespace {

// A byte far beyond any file's end, locked by each rewrite: a lock there
// keeps other rewrites waiting without keeping anyone from reading the file.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

// The volume's serial number and the two halves of the file index identify a file whatever its
// path.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// A file put in place of the old one shows by its identity, one edited in place by its size or
// last write time.
bool Unchanged(const BY_HANDLE_FILE_INFORMATION& read, const BY_HANDLE_FILE_INFORMATION& now) {
  return SameFile(read, now) && read.nFileSizeHigh == now.nFileSizeHigh && read.nFileSizeLow == now.nFileSizeLow &&
         CompareFileTime(&read.ftLastWriteTime, &now.ftLastWriteTime) == 0;
}

std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(const std::string& path) {
  HANDLE handle = CreateFileW(ApiPath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  bool known = GetFileInformationByHandle(handle, &information);
  CloseHandle(handle);
  return known ? std::optional(information) : std::nullopt;
}

std::string Because(int dosError) { return std::string(" (") + DosErrorText(dosError) + ")"; }

// Writes `bytes` in place of host file `path` through a replacement.
std::string WriteReplacement(const std::string& path, const std::vector<uint8_t>& bytes) {
  int error = DOS_OK;
  std::unique_ptr<ReplacementFile> file = CreateHostReplacement(path, error);
  if (!file)
    return "cannot create a file beside it" + Because(error);
  if ((error = file->Write(bytes.data(), bytes.size())) != DOS_OK)
    return "cannot write it" + Because(error);
  if ((error = file->Commit()) != DOS_OK)
    return "cannot put it in place" + Because(error);
  return "";
}

class WindowsFileRewrite : public HostFileRewrite {
 public:
  WindowsFileRewrite(const std::string& path, std::string written) : written_(std::move(written)) {
    if (written_ != path)
      linkTarget_ = written_;
  }
  ~WindowsFileRewrite() override {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
  }
  WindowsFileRewrite(const WindowsFileRewrite&) = delete;
  WindowsFileRewrite& operator=(const WindowsFileRewrite&) = delete;

  // Must succeed before Replace, which relies on the bytes and file information taken here.
  bool Open(size_t largest, std::string& error);
  HostRewriteOutcome Replace(const std::vector<uint8_t>& bytes, bool backup, const std::string& backupBase) override;

 private:
  // Looks the file up by name, since `handle_` would go on showing the old file after another took
  // its name. A missing file counts as changed.
  bool StillAsRead() const {
    std::optional<BY_HANDLE_FILE_INFORMATION> now = InformationOf(written_);
    return now && Unchanged(read_, *now);
  }

  std::string written_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  BY_HANDLE_FILE_INFORMATION read_{};
};

bool WindowsFileRewrite::Open(size_t largest, std::string& error) {
  // While this waits for the lock, the holder may put a new file at the name, which leaves the
  // lock on the old one. Each round therefore compares the file now at the name with the one
  // opened, and opens again when they differ.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
    // Replace renames a new file over this one while the handle is open; without FILE_SHARE_DELETE
    // this handle would block it.
    handle_ = CreateFileW(ApiPath(written_).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION opened;
    if (handle_ == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle_, &opened) ||
        (opened.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = "cannot be opened";
      return false;
    }
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    // Without LOCKFILE_FAIL_IMMEDIATELY the call waits for the other holder. If locking fails, the
    // file is still read, without a lock.
    bool locked = LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
    std::optional<BY_HANDLE_FILE_INFORMATION> named = InformationOf(written_);
    if (!locked || (named && SameFile(*named, opened)))
      break;
  }
  uint8_t block[64 * 1024];
  DWORD count = 0;
  while (ReadFile(handle_, block, sizeof block, &count, nullptr) && count > 0) {
    // Checked before the block is added, so `bytes_` never outgrows `largest`; a file of exactly
    // that size passes.
    if (bytes_.size() + count > largest) {
      error = "is larger than any project file (more than " + std::to_string(largest / (1024 * 1024)) + " MiB)";
      return false;
    }
    bytes_.insert(bytes_.end(), block, block + count);
  }
  if (count != 0 || !GetFileInformationByHandle(handle_, &read_)) {
    error = "cannot be read";
    return false;
  }
  return true;
}

// Windows cannot rename without replacing by a name alone: the backup's
// name is taken where none exists a moment before.
HostRewriteOutcome WindowsFileRewrite::Replace(const std::vector<uint8_t>& bytes, bool backup,
                                               const std::string& backupBase) {
  HostRewriteOutcome outcome;
  if (read_.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    outcome.problem = "cannot be replaced" + Because(DOS_ACCESS_DENIED);
    return outcome;
  }
  int error = DOS_OK;
  std::unique_ptr<ReplacementFile> replacement = CreateHostReplacement(written_, error);
  if (!replacement) {
    outcome.problem = "cannot create a file beside it" + Because(error);
    return outcome;
  }
  if ((error = replacement->Write(bytes.data(), bytes.size())) != DOS_OK) {
    outcome.problem = "cannot write it" + Because(error);
    return outcome;
  }
  // Checked after the new contents are written, so that a change made during that time is noticed.
  // The return destroys `replacement`, and its temporary file goes with it.
  if (!StillAsRead()) {
    outcome.changed = true;
    return outcome;
  }
  if (backup) {
    // With "A.BAK" and "A.BAK.1" taken, the third round picks "A.BAK.2".
    for (int number = 0; number < 1000 && outcome.backupPath.empty(); ++number) {
      std::string name = number == 0 ? backupBase : backupBase + "." + std::to_string(number);
      if (GetFileAttributesW(ApiPath(name).c_str()) == INVALID_FILE_ATTRIBUTES)
        outcome.backupPath = name;
    }
    // The backup holds the bytes read by Open, not a new copy of the file. It comes before Commit,
    // so a failed backup leaves the original in place.
    std::string problem = WriteReplacement(outcome.backupPath, bytes_);
    if (!problem.empty()) {
      outcome.problem = "backup " + outcome.backupPath + ": " + problem;
      outcome.backupFailed = true;
      outcome.backupPath.clear();
      return outcome;
    }
  }
  // When this fails, a backup already made stays and `backupPath` still names it.
  if ((error = replacement->Commit()) != DOS_OK) {
    outcome.problem = "cannot put it in place" + Because(error);
    return outcome;
  }
  outcome.written = true;
  return outcome;
}

}  // namespace

std::unique_ptr<HostFileRewrite> OpenHostFileRewrite(const std::string& path, size_t largest, std::string& error) {
  std::string written = path;
  DWORD attributes = GetFileAttributesW(ApiPath(path).c_str());
  // Replacing by the link's own name would put a plain file where the link was, so the file it
  // leads to is rewritten instead.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    std::optional<std::string> final = FinalPathOf(path);
    if (!final) {
      error = "is a link that leads to no file";
      return nullptr;
    }
    written = *final;
  }
  auto rewrite = std::make_unique<WindowsFileRewrite>(path, written);
  if (!rewrite->Open(largest, error))
    return nullptr;
  return rewrite;
}

}  // namespace tremvale
