#include "copy/planning_dos_system.h"

#include <chrono>
#include <optional>

#include "platform/dos/ascii.h"
#include "platform/dos/civil_calendar.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/find_record.h"

namespace tremvale {

namespace {

constexpr uint8_t kEveryEntry = ATTRIBUTE_DIRECTORY | ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM;

// Planned copies are told apart from every file of the disk by a device
// that no host numbers.
constexpr uint64_t kPlannedDevice = ~uint64_t(0);

// A file written now, as a search would show it: its time of last write,
// and the date and time of the day in DOS form (on the universal clock,
// which only a system without times of last write compares).
FindEntry WrittenNow(std::string_view name, FileIdentity identity) {
  using namespace std::chrono;
  auto since = system_clock::now().time_since_epoch();
  int64_t seconds = duration_cast<std::chrono::seconds>(since).count();
  FindEntry entry;
  entry.name = AsciiUpper(name);
  entry.attributes = ATTRIBUTE_ARCHIVE;
  entry.identity = identity;
  entry.modified = ModificationTime{seconds, int64_t(duration_cast<nanoseconds>(since).count() % 1000000000)};
  int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  int64_t inDay = seconds - days * 86400;
  CivilDate date = CivilDateOfDays(days);
  if (date.year >= 1980 && date.year <= 2107) {
    entry.date = PackDosDate(int(date.year), date.month, date.day);
    entry.time = PackDosTime(int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60));
  } else {
    entry.date = entry.time = 0xFFFF;
  }
  return entry;
}

// The full path of `path` in capitals; none where it cannot be formed.
std::optional<std::string> FullKey(std::string_view path, const WorkingDirectories& directories) {
  std::optional<std::string> full = FullPath(path, directories);
  if (!full)
    return std::nullopt;
  return AsciiUpper(*full);
}

bool IsDriveRoot(std::string_view path) { return path.size() == 2 || (path.size() == 3 && path[2] == '\\'); }

}  // namespace

// Every copy planned in a folder is found through any name of the folder.
// A folder is looked up once for the plan: the plan waits for nobody, so
// the disk changes under it only as it would under the run.
std::string PlanningDosSystem::Key(std::string_view path) {
  std::string full = FullKey(path, Directories()).value_or(AsciiUpper(path));
  std::string folder(ParentPath(full));
  auto known = folderKeys_.find(folder);
  if (known == folderKeys_.end()) {
    std::string key = folder;
    FindRecord record;
    if (!IsDriveRoot(folder) && !directories_.contains(folder) &&
        Inner().FindFirstEntry(folder, kEveryEntry, record) == DOS_OK && record.entry.identity.Known())
      key = std::to_string(record.entry.identity.device) + ":" + std::to_string(record.entry.identity.file);
    known = folderKeys_.emplace(folder, std::move(key)).first;
  }
  return known->second + "\\" + std::string(FileName(full));
}

bool PlanningDosSystem::IsDirectory(std::string_view path) {
  std::optional<std::string> full = FullKey(path, Directories());
  if (!full)
    return false;
  if (IsDriveRoot(*full)) {
    int drive = DriveOfPath(*full);
    return drive >= 0 && Directories().directory[drive].has_value();
  }
  if (directories_.contains(*full))
    return true;
  FindRecord record;
  return Inner().FindFirstEntry(*full, kEveryEntry, record) == DOS_OK &&
         (record.entry.attributes & ATTRIBUTE_DIRECTORY) != 0;
}

const FindEntry* PlanningDosSystem::Planned(std::string_view path) {
  if (copies_.empty() || HasWildcards(path))
    return nullptr;
  auto planned = copies_.find(Key(path));
  return planned == copies_.end() ? nullptr : &planned->second;
}

DosError PlanningDosSystem::FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) {
  if (const FindEntry* planned = Planned(pattern)) {
    record = FindRecord();
    record.matches.push_back(*planned);
    return FindNextEntry(record);
  }
  return ForwardingDosSystem::FindFirstEntry(pattern, attributeMask, record);
}

DosError PlanningDosSystem::FindFile(std::string_view path, size_t nameStart, FindEntry& entry) {
  if (const FindEntry* planned = Planned(path)) {
    entry = *planned;
    return DOS_OK;
  }
  return ForwardingDosSystem::FindFile(path, nameStart, entry);
}

DosError PlanningDosSystem::PathExists(std::string_view path) {
  std::optional<std::string> full = FullKey(path, Directories());
  if ((full && directories_.contains(*full)) || Planned(path))
    return DOS_OK;
  return ForwardingDosSystem::PathExists(path);
}

DosError PlanningDosSystem::OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) {
  if (mode != "rb") {
    stream.reset();
    ++forbiddenRequests;
    return DOS_ACCESS_DENIED;
  }
  return ForwardingDosSystem::OpenFile(path, mode, stream);
}

// The answers of DosSystem::MakeDirectory, without the directory: an
// entry of that name comes first, as the real system looks at it first.
DosError PlanningDosSystem::MakeDirectory(std::string_view path) {
  std::optional<std::string> full = FullKey(path, Directories());
  if (!full)
    return DOS_FILE_NOT_FOUND;
  if (directories_.contains(*full) || Planned(*full) || Inner().PathExists(*full) == DOS_OK)
    return DOS_ACCESS_DENIED;
  if (LeavesItsDrive(*full))
    return DOS_LINK_LEAVES_DRIVE;
  if (!IsDirectory(ParentPath(*full)))
    return DOS_FILE_NOT_FOUND;
  directories_.insert(*full);
  return DOS_OK;
}

namespace {

// The replacement of a planned copy: its bytes go nowhere, and its commit
// plans the copy, as written now, in the system that planned it.
class PlannedReplacement : public ReplacementFile {
 public:
  PlannedReplacement(PlanningDosSystem& system, std::string key, std::string path, FileIdentity identity)
      : system_(system), key_(std::move(key)), path_(std::move(path)), identity_(identity) {}

  DosError Write(const void*, size_t) override { return DOS_OK; }
  DosError CopyFrom(BinaryStream&) override { return DOS_OK; }
  // A plan stops before a copy would take its source's time.
  DosError SetModificationTime(const ModificationTime&) override { return DOS_OK; }
  DosError Commit() override {
    system_.PlanCopy(key_, path_, identity_);
    return DOS_OK;
  }
  FileIdentity CommittedFile() const override { return identity_; }

 private:
  PlanningDosSystem& system_;
  std::string key_;
  std::string path_;
  FileIdentity identity_;
};

}  // namespace

// The answers of DosSystem::CreateReplacement, without the file: a folder
// that a link takes off the drive, a folder that is not one, a directory or
// a read-only file at the target's name refuse it as the real system
// would. A target that is itself a link off the drive is replaced, link
// and all, as the real system replaces it.
DosError PlanningDosSystem::CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) {
  file.reset();
  std::optional<std::string> full = FullKey(path, Directories());
  if (!full)
    return DOS_FILE_NOT_FOUND;
  std::string_view folder = ParentPath(*full);
  if (!IsDriveRoot(folder) && LeavesItsDrive(folder))
    return DOS_LINK_LEAVES_DRIVE;
  if (!IsDirectory(ParentPath(*full)))
    return DOS_FILE_NOT_FOUND;
  std::string key = Key(*full);
  FindRecord record;
  if (!copies_.contains(key) && Inner().FindFirstEntry(*full, kEveryEntry, record) == DOS_OK &&
      (record.entry.attributes & (ATTRIBUTE_DIRECTORY | ATTRIBUTE_READ_ONLY)) != 0)
    return DOS_ACCESS_DENIED;
  file = std::make_unique<PlannedReplacement>(*this, key, *full, FileIdentity{kPlannedDevice, ++lastCopy_});
  return DOS_OK;
}

void PlanningDosSystem::PlanCopy(const std::string& key, std::string_view path, FileIdentity identity) {
  copies_[key] = WrittenNow(FileName(path), identity);
}

// An answer to a prompt that a plan never shows: the end of the input.
int PlanningDosSystem::ReadKeyEcho() {
  ++forbiddenRequests;
  return END_OF_INPUT;
}

}  // namespace tremvale
