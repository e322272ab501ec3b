#include "platform/host_dos_system.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ascii.h"
#include "platform/dos_error.h"
#include "platform/host_directory_beneath.h"
#include "platform/host_dos_stamp.h"
#include "platform/host_error.h"
#include "platform/host_file_stream.h"
#include "platform/host_replacement_file.h"
#include "platform/host_signal_cleanup.h"
#include "platform/short_name.h"

namespace tremvale {

namespace {

// The entry that host file `path` shows a search with `attributeMask`
// under DOS name `name`: ordinary files always, directories when asked
// for; symbolic links count as what they lead to.
std::optional<FindEntry> SearchEntry(const std::string& path, std::string_view name, uint8_t attributeMask) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0)
    return std::nullopt;
  FindEntry entry;
  if (S_ISREG(status.st_mode)) {
    entry.attributes = ATTRIBUTE_ARCHIVE;
    if ((status.st_mode & S_IWUSR) == 0)
      entry.attributes |= ATTRIBUTE_READ_ONLY;
    entry.size = uint64_t(status.st_size);
  } else if (S_ISDIR(status.st_mode) && (attributeMask & ATTRIBUTE_DIRECTORY)) {
    entry.attributes = ATTRIBUTE_DIRECTORY;
  } else {
    return std::nullopt;
  }
  entry.name = AsciiUpper(name);
  entry.identity = FileIdentity{uint64_t(status.st_dev), uint64_t(status.st_ino)};
  entry.modified = ModificationTime{int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec)};
  DosStamp stamp = DosStampOfHostTime(status.st_mtime);
  entry.date = stamp.date;
  entry.time = stamp.time;
  return entry;
}

// The resolution read the directory and found no such entry in it: asking
// the host again would only cost a system call.
bool IsKnownMissing(const HostPath& where) { return where.listed && !where.found; }

bool IsOpenForReadingOnly(std::string_view mode) {
  return !mode.empty() && mode.front() == 'r' && mode.find('+') == std::string_view::npos;
}

}  // namespace

HostDosSystem HostDosSystem::FromEnvironment() {
  InstallSignalCleanup();
  return HostDosSystem(HostDriveTable::FromProcess());
}

HostDosSystem::HostDosSystem(HostDriveTable drives, int input, FILE* output)
    : drives_(std::move(drives)),
      cache_(std::make_shared<HostDirectoryCache>(HostDirectoryCache::SystemClock,
                                                  HostDirectoryCache::WATCH_AFTER_FIRST_WAIT)),
      resolver_(*cache_),
      console_(input, output) {
  rootDescriptors_.fill(-1);
}

int HostDosSystem::DriveFor(std::string_view path) const {
  int drive = DriveOfPath(path);
  return drive < 0 ? CurrentDrive() : drive;
}

HostDosSystem::~HostDosSystem() {
  for (int descriptor : rootDescriptors_)
    if (descriptor >= 0)
      close(descriptor);
}

int HostDosSystem::OpenDirectoryToWrite(std::string_view path, const std::string& directory, int& error) {
  int drive = DriveFor(path);
  const std::string& root = *drives_.Root(drive);
  // Each drive's root is opened once, as it was when first written to.
  if (rootDescriptors_[drive] < 0)
    rootDescriptors_[drive] = OpenRootDirectory(root);
  int opened = rootDescriptors_[drive] < 0 ? -1 : OpenDirectoryBeneath(rootDescriptors_[drive], root, directory);
  if (opened >= 0)
    error = DOS_OK;
  else if (errno == EXDEV)
    error = DOS_LINK_LEAVES_DRIVE;
  else if (errno == ENOENT || errno == ENOTDIR)
    error = DOS_FILE_NOT_FOUND;
  else
    error = DosErrorOfCreate(errno);
  return opened;
}

std::shared_ptr<const OpenedDirectory> HostDosSystem::DirectoryToWrite(std::string_view path,
                                                                      const std::string& directory,
                                                                      bool listingCurrent, int& error,
                                                                      bool* reused) {
  dev_t device;
  ino_t inode;
  uint64_t reading = 0;
  bool listed = cache_->KeptDirectory(directory, device, inode, reading);
  std::shared_ptr<const OpenedDirectory> kept =
      listed ? writeDirectories_.Find(directory, device, inode, reading) : nullptr;
  // A listing that was taken as it stood (a target found in it) may be of
  // a directory that someone has since moved or replaced: its stamp tells.
  if (kept && (listingCurrent || cache_->IsCurrent(directory))) {
    error = DOS_OK;
    if (reused)
      *reused = true;
    return kept;
  }
  int opened = OpenDirectoryToWrite(path, directory, error);
  if (opened < 0) {
    writeDirectories_.Forget(directory);
    return nullptr;
  }
  auto shared = std::make_shared<const OpenedDirectory>(opened);
  // Only a directory whose listing is kept can be told to be the same later.
  if (listed)
    writeDirectories_.Keep(directory, reading, shared);
  else
    writeDirectories_.Forget(directory);
  return shared;
}

int HostDosSystem::HostPathOf(std::string_view path, HostPath& where, std::string* fullPath) {
  for (const Resolved& kept : resolved_) {
    if (kept.kept && kept.generation == cache_->Generation() && kept.path == path) {
      where = kept.where;
      if (fullPath)
        *fullPath = kept.full;
      return DOS_OK;
    }
  }
  int drive = DriveFor(path);
  if (!drives_.Root(drive))
    return DOS_INVALID_DRIVE;
  std::optional<std::string> full = FullPath(path, Directories());
  if (!full)
    return DOS_FILE_NOT_FOUND;
  std::optional<HostPath> resolved = resolver_.Resolve(*drives_.Root(drive), std::string_view(*full).substr(2));
  if (!resolved)
    return DOS_FILE_NOT_FOUND;
  // Only an entry found is kept: a name that a listing lacks is looked for
  // again, since its listing is brought up to date first.
  if (resolved->found) {
    Resolved& kept = resolved_[nextResolved_];
    nextResolved_ ^= 1;
    kept.path.assign(path);
    kept.full = *full;
    kept.where = *resolved;
    kept.generation = cache_->Generation();
    kept.kept = true;
  }
  where = std::move(*resolved);
  if (fullPath)
    *fullPath = std::move(*full);
  return DOS_OK;
}

std::optional<std::string> HostDosSystem::HostPathFor(std::string_view path) {
  HostPath where;
  if (HostPathOf(path, where) != DOS_OK)
    return std::nullopt;
  return where.Full();
}

int HostDosSystem::FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) {
  record = FindRecord();
  HostPath where;
  std::string full;
  if (int error = HostPathOf(pattern, where, &full))
    return error;
  if (where.name.empty())
    return DOS_FILE_NOT_FOUND;
  std::string_view lastComponent = std::string_view(full).substr(full.find_last_of('\\') + 1);
  if (HasWildcards(lastComponent)) {
    FindMatches(where.directory, lastComponent, attributeMask, record);
  } else if (IsKnownMissing(where)) {
    return DOS_FILE_NOT_FOUND;
  } else if (std::optional<FindEntry> entry = SearchEntry(where.Full(), where.name, attributeMask)) {
    record.matches.push_back(std::move(*entry));
  }
  return FindNextEntry(record);
}

void HostDosSystem::FindMatches(const std::string& directory, std::string_view pattern, uint8_t attributeMask,
                                FindRecord& record) {
  const HostDirectoryListing* listing = cache_->Listing(directory);
  if (listing == nullptr)
    return;
  for (const std::string& name : listing->Names()) {
    if (!IsShortName(name) || !MatchesSearchPattern(name, pattern))
      continue;
    // Of names that differ only in case, the program sees the first.
    if (*listing->Find(name) != name)
      continue;
    if (std::optional<FindEntry> entry = SearchEntry(JoinHostPath(directory, name), name, attributeMask))
      record.matches.push_back(std::move(*entry));
  }
}

int HostDosSystem::MakeDirectory(std::string_view path) {
  // Whether the level exists decides what is done: the listings must be
  // as the directories are now.
  cache_->TakeNotices();
  HostPath where;
  if (int error = HostPathOf(path, where))
    return error;
  if (where.found) {
    // A listing that is not watched may still hold a level that someone
    // has removed since: the host tells, and the listing is read anew.
    struct stat status;
    if (stat(where.Full().c_str(), &status) == 0)
      return DOS_ACCESS_DENIED;
    cache_->Forget(where.directory);
    if (int error = HostPathOf(path, where))
      return error;
    if (where.found)
      return DOS_ACCESS_DENIED;
  }
  int result = DOS_OK;
  std::shared_ptr<const OpenedDirectory> parent = DirectoryToWrite(path, where.directory, IsKnownMissing(where), result);
  if (!parent)
    return result;
  result = mkdirat(parent->Descriptor(), where.name.c_str(), 0777) == 0 ? DOS_OK : DosErrorOfMakeDirectory(errno);
  if (result == DOS_OK)
    cache_->NoteAdded(where.directory, where.name);
  else
    NoteChange(where.directory);
  return result;
}

bool HostDosSystem::LeavesItsDrive(std::string_view path) {
  HostPath where;
  if (HostPathOf(path, where) != DOS_OK)
    return false;
  if (DirectoryLeavesItsDrive(path, where.directory))
    return true;
  // The entry itself may be a link off the drive: a replacement would
  // replace the link, but what it leads to is no copy.
  struct stat entry;
  if (where.name.empty() || lstat(where.Full().c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
    return false;
  char resolved[PATH_MAX];
  if (realpath(where.Full().c_str(), resolved) == nullptr)
    return false;
  const std::string& root = *drives_.Root(DriveFor(path));
  std::string_view target(resolved);
  return !(root == "/" || (target.substr(0, root.size()) == root && target.size() > root.size() &&
                           target[root.size()] == '/'));
}

// Many targets share a directory: it is looked at once until the next wait
// for the user. What is written goes through a directory checked since
// the last wait, and only while its listing shows that its path still
// leads to it (see DirectoryToWrite).
bool HostDosSystem::DirectoryLeavesItsDrive(std::string_view path, const std::string& directory) {
  if (auto known = directoriesLeaving_.find(directory); known != directoriesLeaving_.end())
    return known->second;
  int error = DOS_OK;
  DirectoryToWrite(path, directory, false, error);
  bool leaves = error == DOS_LINK_LEAVES_DRIVE;
  directoriesLeaving_.emplace(directory, leaves);
  return leaves;
}

int HostDosSystem::PathExists(std::string_view path) {
  HostPath where;
  struct stat status;
  if (HostPathOf(path, where) != DOS_OK || IsKnownMissing(where) || stat(where.Full().c_str(), &status) != 0)
    return DOS_FILE_NOT_FOUND;
  return DOS_OK;
}

int HostDosSystem::OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) {
  stream.reset();
  HostPath where;
  if (HostPathOf(path, where) != DOS_OK)
    return DOS_FILE_NOT_FOUND;
  if (where.name.empty())
    return DOS_ACCESS_DENIED;  // a drive's root
  std::unique_ptr<HostFileStream> opened = HostFileStream::Open(where.Full(), mode);
  if (!opened)
    return DosErrorOfOpen(errno);
  if (!IsOpenForReadingOnly(mode))
    NoteChange(where.directory);
  stream = std::move(opened);
  return DOS_OK;
}

int HostDosSystem::CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) {
  file.reset();
  HostPath where;
  int error = HostPathOf(path, where);
  if (error != DOS_OK)
    return error;
  if (where.name.empty())
    return DOS_ACCESS_DENIED;
  // A current listing that lacks the target has just said that it is not there.
  bool missing = IsKnownMissing(where);
  bool reused = false;
  std::shared_ptr<const OpenedDirectory> directory = DirectoryToWrite(path, where.directory, missing, error, &reused);
  if (!directory)
    return error;
  if (!newFilePermissions_)
    newFilePermissions_ = HostReplacementFile::NewFilePermissions();
  file = HostReplacementFile::Create(directory, where.directory, where.name, *newFilePermissions_, cache_, error,
                                     missing);
  if (!file && reused) {
    // A kept directory that failed may have gone since it was checked:
    // the directory at the path now is opened and checked, and tried.
    writeDirectories_.Forget(where.directory);
    directory = DirectoryToWrite(path, where.directory, missing, error);
    if (!directory)
      return error;
    file = HostReplacementFile::Create(directory, where.directory, where.name, *newFilePermissions_, cache_, error,
                                       missing);
  }
  return error;
}

int HostDosSystem::EndRun(int status) {
  int error = 0;
  if (console_.Flush(error))
    return status;
  std::string line = "tremvale: cannot write to standard output: " + std::string(strerror(error)) + "\n";
  fputs(line.c_str(), stderr);
  fflush(stderr);
  return 1;
}

bool HostDosSystem::KeyAvailable() {
  bool available = console_.KeyAvailable();
  cache_->AfterWait();
  directoriesLeaving_.clear();
  writeDirectories_.ForgetAll();
  return available;
}

int HostDosSystem::ReadKeyEcho() {
  int key = console_.ReadKeyEcho();
  cache_->AfterWait();
  directoriesLeaving_.clear();
  writeDirectories_.ForgetAll();
  return key;
}

}  // namespace tremvale
