#include "platform/posix/dos_system.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/posix/directory_beneath.h"
#include "platform/posix/dos_stamp.h"
#include "platform/posix/error.h"
#include "platform/posix/file_stream.h"
#include "platform/posix/replacement_file.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/dos/short_name.h"

namespace tremvale {

namespace {

// The entry that a host file showing `status` (its link followed) gives a
// search with `attributeMask` under DOS name `name`, written into `entry`:
// ordinary files always, directories when asked for. False for none.
// `inCapitals` says that `name` is spelt in capitals already.
bool EntryShown(const struct stat& status, std::string_view name, uint8_t attributeMask, FindEntry& entry,
                bool inCapitals) {
  if (S_ISREG(status.st_mode)) {
    entry.attributes = ATTRIBUTE_ARCHIVE;
    if ((status.st_mode & S_IWUSR) == 0)
      entry.attributes |= ATTRIBUTE_READ_ONLY;
    entry.size = uint64_t(status.st_size);
  } else if (S_ISDIR(status.st_mode) && (attributeMask & ATTRIBUTE_DIRECTORY)) {
    entry.attributes = ATTRIBUTE_DIRECTORY;
    entry.size = 0;
  } else {
    return false;
  }
  if (inCapitals)
    entry.name.assign(name);
  else
    AsciiUpperInto(name, entry.name);
  entry.identity = FileIdentity{uint64_t(status.st_dev), uint64_t(status.st_ino)};
  entry.modified = ModificationTime{int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec)};
  DosStamp stamp = DosStampOfHostTime(status.st_mtime);
  entry.date = stamp.date;
  entry.time = stamp.time;
  return true;
}

// The entry that host file `path` shows a search with `attributeMask`
// under DOS name `name` (see EntryShown); symbolic links count as what
// they lead to. The entry itself is looked at first: only a link needs
// a second look, at what it leads to; `link` tells which it was, once the
// entry could be looked at. `path` is relative to descriptor `at`;
// `seen`, when given, is what the entry itself showed just now (`path`
// then serves only to follow a link). `status` is left holding what the
// entry (or what its link leads to) showed.
bool SearchEntry(int at, const char* path, std::string_view name, uint8_t attributeMask, FindEntry& entry,
                 struct stat& status, std::optional<bool>* link = nullptr, const struct stat* seen = nullptr,
                 bool inCapitals = false) {
  if (seen)
    status = *seen;
  else if (fstatat(at, path, &status, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  bool isLink = S_ISLNK(status.st_mode);
  if (link)
    *link = isLink;
  if (isLink && fstatat(at, path, &status, 0) != 0)
    return false;
  return EntryShown(status, name, attributeMask, entry, inCapitals);
}

// The resolution read the directory and found no such entry in it: asking
// the host again would only cost a system call.
bool IsKnownMissing(const HostPath& where) { return where.listed && !where.found; }

// Where the last component of DOS path `path` starts: after its last
// backslash; 0 without one.
size_t LastComponentStart(std::string_view path) {
  size_t at = path.size();
  while (at > 0 && path[at - 1] != '\\')
    --at;
  return at;
}

// What a path's characters can be, for telling in one pass over a name
// whether it holds separators or wildcards.
enum CharacterClass : uint8_t { CHARACTER_SEPARATOR = 1, CHARACTER_WILDCARD = 2 };
constexpr std::array<uint8_t, 256> kCharacterClasses = [] {
  std::array<uint8_t, 256> classes{};
  classes[uint8_t('\\')] = classes[uint8_t('/')] = CHARACTER_SEPARATOR;
  classes[uint8_t('*')] = classes[uint8_t('?')] = CHARACTER_WILDCARD;
  return classes;
}();

// The classes of all the characters of `name`, or'ed together.
uint8_t CharacterClassesOf(std::string_view name) {
  uint8_t classes = 0;
  for (char c : name)
    classes |= kCharacterClasses[uint8_t(c)];
  return classes;
}

bool IsOpenForReadingOnly(std::string_view mode) {
  return !mode.empty() && mode.front() == 'r' && mode.find('+') == std::string_view::npos;
}

}  // namespace

PosixDosSystem PosixDosSystem::FromEnvironment() {
  InstallSignalCleanup();
  return PosixDosSystem(DriveTable::FromProcess());
}

PosixDosSystem::PosixDosSystem(DriveTable drives, int input, FILE* output)
    : drives_(std::move(drives)), console_(input, output) {}

int PosixDosSystem::DriveFor(std::string_view path) const {
  int drive = DriveOfPath(path);
  return drive < 0 ? CurrentDrive() : drive;
}

PosixDosSystem::~PosixDosSystem() = default;

int PosixDosSystem::OpenDirectoryToWrite(std::string_view path, const std::string& directory, DosError& error) {
  int drive = DriveFor(path);
  const std::string& root = *drives_.Root(drive);
  // Each drive's root is opened once, as it was when first written to.
  if (knowledge_.rootDescriptors[drive] < 0)
    knowledge_.rootDescriptors[drive] = OpenRootDirectory(root);
  int rootDescriptor = knowledge_.rootDescriptors[drive];
  int opened = rootDescriptor < 0 ? -1 : OpenDirectoryBeneath(rootDescriptor, root, directory);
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

std::shared_ptr<const OpenedDirectory> PosixDosSystem::DirectoryToWrite(std::string_view path,
                                                                      const std::string& directory,
                                                                      bool listingCurrent, DosError& error,
                                                                      bool* reused) {
  dev_t device;
  ino_t inode;
  uint64_t reading = 0;
  bool listed = knowledge_.cache->KeptDirectory(directory, device, inode, reading);
  std::shared_ptr<const OpenedDirectory> kept =
      listed ? knowledge_.writeDirectories.Find(directory, device, inode, reading) : nullptr;
  // A listing that was taken as it stood (a target found in it) may be of
  // a directory that someone has since moved or replaced: its stamp tells.
  if (kept && (listingCurrent || knowledge_.cache->IsCurrent(directory))) {
    error = DOS_OK;
    if (reused)
      *reused = true;
    return kept;
  }
  int opened = OpenDirectoryToWrite(path, directory, error);
  if (opened < 0) {
    knowledge_.writeDirectories.Forget(directory);
    return nullptr;
  }
  auto shared = std::make_shared<const OpenedDirectory>(opened, directory);
  // Only a directory whose listing is kept can be told to be the same later.
  if (listed)
    knowledge_.writeDirectories.Keep(directory, reading, shared);
  else
    knowledge_.writeDirectories.Forget(directory);
  return shared;
}

PosixDosSystem::Resolved* PosixDosSystem::KeptResolution(std::string_view path, bool toCreate) {
  // A walk's paths alternate between a source's drive and its target's:
  // the first characters tell most of them apart before their texts are
  // compared.
  for (Resolved& kept : knowledge_.resolved) {
    bool usable = kept.kept || (toCreate && kept.missing);
    const std::string& given = kept.Given();
    if (usable && kept.generation == knowledge_.cache->Generation() && given.size() == path.size() &&
        (path.empty() || given.front() == path.front()) && given == path) {
      kept.where.seen = false;  // what the resolution saw is the past now
      return &kept;
    }
  }
  return nullptr;
}

PosixDosSystem::Resolved* PosixDosSystem::ResolvedPathOf(std::string_view path, DosError& error, bool toCreate) {
  error = DOS_OK;
  if (Resolved* kept = KeptResolution(path, toCreate))
    return kept;
  int drive = DriveFor(path);
  const std::optional<std::string>& root = drives_.Root(drive);
  if (!root) {
    error = DOS_INVALID_DRIVE;
    return nullptr;
  }
  // Most paths come full already: they are taken as they stand, into the
  // buffer kept, rather than copied into a new string by FullPath.
  Resolved& made = knowledge_.resolved[knowledge_.nextResolved];
  size_t nameStart = 0;
  bool wildcards = false;
  const Resolved* beside = nullptr;
  if (IsFull(path, nameStart, wildcards, &beside) && path.size() < kPathBufferSize) {
    made.full.assign(path);
    made.fullAsGiven = true;
    made.nameStart = nameStart;
    made.wildcards = wildcards;
  } else if (std::optional<std::string> full = FullPath(path, Directories())) {
    beside = nullptr;
    made.full = std::move(*full);
    made.fullAsGiven = false;
    made.nameStart = LastComponentStart(made.full);
    made.wildcards = (CharacterClassesOf(std::string_view(made.full).substr(made.nameStart)) & CHARACTER_WILDCARD) != 0;
  } else {
    error = DOS_FILE_NOT_FOUND;
    return nullptr;
  }
  if (!made.fullAsGiven)
    made.path.assign(path);
  return Resolve(made, *root, beside, error);
}

PosixDosSystem::Resolved* PosixDosSystem::ResolvedFileOf(std::string_view path, size_t nameStart, DosError& error) {
  error = DOS_OK;
  if (path.size() >= kPathBufferSize)
    return ResolvedPathOf(path, error);
  if (Resolved* kept = KeptResolution(path, false))
    return kept;
  const std::optional<std::string>& root = drives_.Root(DriveFor(path));
  if (!root) {
    error = DOS_INVALID_DRIVE;
    return nullptr;
  }
  // A path in the directory of one resolved before differs from it only
  // in its name: the caller has checked that, and the directory's text
  // tells.
  std::string_view directory = path.substr(0, nameStart);
  const Resolved* beside = nullptr;
  for (const Resolved& other : knowledge_.resolved) {
    if (other.fullAsGiven && other.nameStart == nameStart && nameStart > 0 && other.full.front() == path.front() &&
        std::string_view(other.full).substr(0, nameStart) == directory) {
      beside = &other;
      break;
    }
  }
  Resolved& made = knowledge_.resolved[knowledge_.nextResolved];
  made.full.assign(path);
  made.fullAsGiven = true;
  made.nameStart = nameStart;
  made.wildcards = false;
  return Resolve(made, *root, beside, error);
}

PosixDosSystem::Resolved* PosixDosSystem::Resolve(Resolved& made, const std::string& root, const Resolved* beside,
                                                  DosError& error) {
  // Made in the place of the older of the two kept; a name that a listing
  // lacks is not kept, but looked for again, since its listing is brought
  // up to date first.
  size_t nameStart = made.nameStart;
  made.kept = false;
  made.missing = false;
  // A path beside one resolved before is resolved in that one's directory,
  // while the resolver still has it at hand.
  NameResolver::DirectoryHint hint = beside ? beside->directoryHint : NameResolver::DirectoryHint();
  if (beside && knowledge_.resolver.ResolveBeside(std::string_view(made.full).substr(nameStart), hint, made.where)) {
    made.directoryHint = hint;
  } else if (!knowledge_.resolver.Resolve(root, std::string_view(made.full).substr(2), made.where,
                                          &made.directoryHint)) {
    error = DOS_FILE_NOT_FOUND;
    return nullptr;
  }
  made.hostFormed = false;
  made.generation = knowledge_.cache->Generation();
  made.entry = Resolved::ENTRY_UNSEEN;
  made.searchedFile = false;
  if (made.where.found) {
    made.kept = true;
    knowledge_.nextResolved ^= 1;
  } else {
    made.missing = made.where.listed;
  }
  return &made;
}

bool PosixDosSystem::IsFull(std::string_view path, size_t& nameStart, bool& wildcards,
                           const Resolved** beside) const {
  *beside = nullptr;
  // A path in the directory of one that IsFullPath took differs from it
  // only in its last component, which alone then needs the check: not
  // empty, neither "." nor "..", no slash (nor backslash: then it is in
  // another directory).
  for (const Resolved& other : knowledge_.resolved) {
    size_t directory = other.nameStart;
    if (!other.fullAsGiven || directory == 0 || path.size() <= directory ||
        path.substr(0, directory) != std::string_view(other.full).substr(0, directory))
      continue;
    std::string_view name = path.substr(directory);
    uint8_t classes = CharacterClassesOf(name);
    if (classes & CHARACTER_SEPARATOR)
      break;
    nameStart = directory;
    wildcards = (classes & CHARACTER_WILDCARD) != 0;
    if (name == "." || name == "..")
      return false;
    *beside = &other;
    return true;
  }
  nameStart = LastComponentStart(path);
  wildcards = (CharacterClassesOf(path.substr(nameStart)) & CHARACTER_WILDCARD) != 0;
  return IsFullPath(path, Directories());
}

DosError PosixDosSystem::HostPathOf(std::string_view path, HostPath& where, std::string* fullPath) {
  DosError error = DOS_OK;
  const Resolved* resolved = ResolvedPathOf(path, error);
  if (!resolved)
    return error;
  where = resolved->where;
  if (fullPath)
    *fullPath = resolved->full;
  return DOS_OK;
}

std::optional<std::string> PosixDosSystem::HostPathFor(std::string_view path) {
  HostPath where;
  if (HostPathOf(path, where) != DOS_OK)
    return std::nullopt;
  return where.Full();
}

DosError PosixDosSystem::FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) {
  record = FindRecord();
  DosError error = DOS_OK;
  Resolved* resolved = ResolvedPathOf(pattern, error);
  if (!resolved)
    return error;
  const HostPath& where = resolved->where;
  if (where.name.empty())
    return DOS_FILE_NOT_FOUND;
  std::string_view lastComponent = std::string_view(resolved->full).substr(resolved->nameStart);
  if (resolved->wildcards) {
    FindMatches(where.directory, lastComponent, attributeMask, record);
    return FindNextEntry(record);
  }
  return SearchResolved(*resolved, attributeMask, record.entry);
}

DosError PosixDosSystem::FindFile(std::string_view path, size_t nameStart, FindEntry& entry) {
  DosError error = DOS_OK;
  Resolved* resolved = ResolvedFileOf(path, nameStart, error);
  if (!resolved)
    return error;
  if (resolved->where.name.empty())
    return DOS_FILE_NOT_FOUND;
  return SearchResolved(*resolved, 0, entry);
}

DosError PosixDosSystem::SearchResolved(Resolved& resolved, uint8_t attributeMask, FindEntry& entry) {
  const HostPath& where = resolved.where;
  if (IsKnownMissing(where))
    return DOS_FILE_NOT_FOUND;
  // A single match goes straight to the entry found: the search has no
  // other to give next.
  std::optional<bool> link;
  // The resolution may have just looked at the entry to find it: only a
  // link then needs its directory, to be followed.
  // An entry seen by the resolution was looked up in capitals.
  const struct stat* seen = where.seen ? &where.status : nullptr;
  struct stat& shown = resolved.searched;
  bool found;
  if (seen && !S_ISLNK(seen->st_mode)) {
    shown = *seen;
    link = false;
    found = EntryShown(shown, where.name, attributeMask, entry, true);
  } else {
    int directory =
        knowledge_.lookupDirectories.Of(where.directory, knowledge_.resolver.LookupHint(resolved.directoryHint));
    found = directory >= 0 ? SearchEntry(directory, where.name.c_str(), where.name, attributeMask, entry, shown,
                                         &link, seen, where.seen)
                           : SearchEntry(AT_FDCWD, resolved.Host().c_str(), where.name, attributeMask, entry,
                                         shown, &link, seen, where.seen);
  }
  resolved.searchedFile = found && S_ISREG(shown.st_mode);
  if (link)
    resolved.entry = *link ? Resolved::ENTRY_LINK : Resolved::ENTRY_NO_LINK;
  return found ? DOS_OK : DOS_FILE_NOT_FOUND;
}

void PosixDosSystem::FindMatches(const std::string& directory, std::string_view pattern, uint8_t attributeMask,
                                FindRecord& record) {
  const DirectoryListing* listing = knowledge_.cache->Listing(directory);
  if (listing == nullptr)
    return;
  // Of names that differ only in case, the program sees the first. The
  // pattern turns most names away, sooner than the check of a DOS name.
  std::vector<std::string> names = listing->FirstSpellings(
      [pattern](std::string_view name) { return MatchesSearchPattern(name, pattern) && IsShortName(name); });
  for (const std::string& name : names) {
    struct stat status;
    if (FindEntry entry; SearchEntry(AT_FDCWD, JoinHostPath(directory, name).c_str(), name, attributeMask, entry, status))
      record.matches.push_back(std::move(entry));
  }
}

DosError PosixDosSystem::MakeDirectory(std::string_view path) {
  // Whether the level exists decides what is done: the listings must be
  // as the directories are now.
  knowledge_.cache->TakeNotices();
  HostPath where;
  if (DosError error = HostPathOf(path, where))
    return error;
  if (where.found) {
    // A listing that is not watched may still hold a level that someone
    // has removed since: the host tells, and the listing is read anew.
    struct stat status;
    if (stat(where.Full().c_str(), &status) == 0)
      return DOS_ACCESS_DENIED;
    knowledge_.cache->Forget(where.directory);
    if (DosError error = HostPathOf(path, where))
      return error;
    if (where.found)
      return DOS_ACCESS_DENIED;
  }
  DosError result = DOS_OK;
  std::shared_ptr<const OpenedDirectory> parent = DirectoryToWrite(path, where.directory, IsKnownMissing(where), result);
  if (!parent)
    return result;
  result = mkdirat(parent->Descriptor(), where.name.c_str(), 0777) == 0 ? DOS_OK : DosErrorOfMakeDirectory(errno);
  if (result == DOS_OK) {
    knowledge_.cache->NoteAdded(where.directory, where.name, parent->Descriptor());
    knowledge_.cache->NoteMadeDirectory(where.Full(), parent->Descriptor(), where.name);
    writtenDrives_[DriveFor(path)] = true;
  } else
    NoteChange(where.directory);
  return result;
}

bool PosixDosSystem::LeavesItsDrive(std::string_view path) {
  DosError error = DOS_OK;
  const Resolved* resolved = ResolvedPathOf(path, error);
  if (!resolved)
    return false;
  if (DirectoryLeavesItsDrive(path, resolved->where.directory))
    return true;
  // The entry itself may be a link off the drive: a replacement would
  // replace the link, but what it leads to is no copy.
  if (resolved->where.name.empty() || resolved->entry == Resolved::ENTRY_NO_LINK)
    return false;
  struct stat entry;
  if (resolved->entry == Resolved::ENTRY_UNSEEN && (!LookAt(resolved->where, resolved->Host(), entry, false) ||
                                                    !S_ISLNK(entry.st_mode)))
    return false;
  char target[PATH_MAX];
  if (realpath(resolved->Host().c_str(), target) == nullptr)
    return false;
  const std::string& root = *drives_.Root(DriveFor(path));
  std::string_view within(target);
  return !(root == "/" || (within.substr(0, root.size()) == root && within.size() > root.size() &&
                           within[root.size()] == '/'));
}

// Many targets share a directory: it is looked at once until the next wait
// for the user. What is written goes through a directory checked since
// the last wait, and only while its listing shows that its path still
// leads to it (see DirectoryToWrite).
bool PosixDosSystem::DirectoryLeavesItsDrive(std::string_view path, const std::string& directory) {
  if (auto known = knowledge_.directoriesLeaving.find(directory); known != knowledge_.directoriesLeaving.end())
    return known->second;
  DosError error = DOS_OK;
  DirectoryToWrite(path, directory, false, error);
  bool leaves = error == DOS_LINK_LEAVES_DRIVE;
  knowledge_.directoriesLeaving.emplace(directory, leaves);
  return leaves;
}

DosError PosixDosSystem::PathExists(std::string_view path) {
  DosError error = DOS_OK;
  const Resolved* resolved = ResolvedPathOf(path, error);
  if (!resolved || IsKnownMissing(resolved->where))
    return DOS_FILE_NOT_FOUND;
  // An entry that the resolution has just seen, and that is no link, is
  // there; any other is looked at, its link followed.
  const HostPath& where = resolved->where;
  if (where.seen && !S_ISLNK(where.status.st_mode))
    return DOS_OK;
  struct stat status;
  return LookAt(where, resolved->Host(), status, true) ? DOS_OK : DOS_FILE_NOT_FOUND;
}

DosError PosixDosSystem::OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) {
  stream.reset();
  DosError error = DOS_OK;
  const Resolved* resolved = ResolvedPathOf(path, error);
  if (!resolved)
    return DOS_FILE_NOT_FOUND;
  if (resolved->where.name.empty())
    return DOS_ACCESS_DENIED;  // a drive's root
  // A file is opened by its full path, never relative to a directory kept
  // open: bytes read from a folder that was replaced since it was looked
  // at would make a copy that looks newer than the source it is not. The
  // open's own walk of the path is what says where it leads now.
  // A file that a search has just shown is opened on the search's word,
  // which the copy's check of changes then holds it to.
  bool reading = IsOpenForReadingOnly(mode);
  std::unique_ptr<FileStream> opened = reading && resolved->searchedFile
                                           ? FileStream::OpenAsSearched(resolved->Host(), resolved->searched)
                                           : FileStream::Open(resolved->Host(), mode);
  if (!opened)
    return DosErrorOfOpen(errno);
  if (!reading) {
    NoteChange(resolved->where.directory);
    writtenDrives_[DriveFor(path)] = true;
  }
  stream = std::move(opened);
  return DOS_OK;
}

DosError PosixDosSystem::CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) {
  return StartReplacement(path, REPLACEMENT_NAMED_IF_NEEDED, file);
}

DosError PosixDosSystem::CreateUnnamedReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) {
  return StartReplacement(path, REPLACEMENT_UNNAMED_ONLY, file);
}

std::optional<std::thread> PosixDosSystem::StartCopyThread(std::function<void()> work) {
  // The new thread starts with the mask of the thread that makes it.
  sigset_t every;
  sigset_t previous;
  sigfillset(&every);
  pthread_sigmask(SIG_BLOCK, &every, &previous);
  std::optional<std::thread> thread;
  try {
    thread.emplace(std::move(work));
  } catch (const std::system_error&) {
    // No thread to be had: the copies are made on this one.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

DosError PosixDosSystem::StartReplacement(std::string_view path, ReplacementNaming naming,
                                          std::unique_ptr<ReplacementFile>& file) {
  file.reset();
  DosError error = DOS_OK;
  const Resolved* resolved = ResolvedPathOf(path, error, true);
  if (!resolved)
    return error;
  // Nothing below resolves another path: the kept resolution stands.
  const HostPath& where = resolved->where;
  if (where.name.empty())
    return DOS_ACCESS_DENIED;
  // A current listing that lacks the target has just said that it is not there.
  bool missing = IsKnownMissing(where);
  bool reused = false;
  std::shared_ptr<const OpenedDirectory> directory = DirectoryToWrite(path, where.directory, missing, error, &reused);
  if (!directory)
    return error;
  if (!knowledge_.newFilePermissions)
    knowledge_.newFilePermissions = PosixReplacementFile::NewFilePermissions();
  file = PosixReplacementFile::Create(directory, where.name, *knowledge_.newFilePermissions, knowledge_.cache, error,
                                      missing, naming);
  if (!file && reused) {
    // A kept directory that failed may have gone since it was checked:
    // the directory at the path now is opened and checked, and tried.
    knowledge_.writeDirectories.Forget(where.directory);
    directory = DirectoryToWrite(path, where.directory, missing, error);
    if (!directory)
      return error;
    file = PosixReplacementFile::Create(directory, where.name, *knowledge_.newFilePermissions, knowledge_.cache, error,
                                        missing, naming);
  }
  if (file)
    writtenDrives_[DriveFor(path)] = true;
  return error;
}

// Several drives may share one file system, which is flushed once. A
// drive whose root cannot be opened to flush its file system (a root
// that may be written and searched but not read), or a kernel without
// syncfs, has every file system flushed instead.
DosError PosixDosSystem::FlushWrites(int& failedDrive) {
  std::vector<dev_t> flushed;
  bool flushAll = false;
  for (int drive = 0; drive < int(writtenDrives_.size()); ++drive) {
    if (!writtenDrives_[drive] || !drives_.Root(drive))
      continue;
    int descriptor = knowledge_.rootDescriptors[drive] >= 0
                         ? openat(knowledge_.rootDescriptors[drive], ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                         : open(drives_.Root(drive)->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat root;
    if (descriptor < 0 || fstat(descriptor, &root) != 0) {
      flushAll = true;
    } else if (std::find(flushed.begin(), flushed.end(), root.st_dev) == flushed.end()) {
      flushed.push_back(root.st_dev);
      if (syncfs(descriptor) != 0) {
        if (errno != ENOSYS) {
          DosError error = DosErrorOfWrite(errno);
          close(descriptor);
          failedDrive = drive;
          return error;
        }
        flushAll = true;
      }
    }
    if (descriptor >= 0)
      close(descriptor);
  }
  if (flushAll)
    sync();
  writtenDrives_.fill(false);
  return DOS_OK;
}

void PosixDosSystem::ForgetAfterWait() { knowledge_.Forget(); }

bool PosixDosSystem::LookAt(const HostPath& where, const std::string& host, struct stat& status, bool follow) {
  int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
  int directory = where.name.empty() ? -1 : LookupDirectory(where.directory);
  if (directory >= 0)
    return fstatat(directory, where.name.c_str(), &status, flags) == 0;
  return fstatat(AT_FDCWD, host.c_str(), &status, flags) == 0;
}

int PosixDosSystem::EndRun(int status) {
  int error = 0;
  if (console_.Flush(error))
    return status;
  std::string line = "tremvale: cannot write to standard output: " + std::string(strerror(error)) + "\n";
  fputs(line.c_str(), stderr);
  fflush(stderr);
  return 1;
}

bool PosixDosSystem::KeyAvailable() {
  return console_.KeyAvailable();
}

int PosixDosSystem::ReadKeyEcho() {
  return console_.ReadKeyEcho();
}

}  // namespace tremvale
