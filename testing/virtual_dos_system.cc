/*
 * Simulates a DOS machine in memory for tests: drives, a tree of files and directories, a clock, a
 * console and failures on demand. Resolve turns a path into a full spelling and an upper-case key,
 * and entries_ maps that key to a name and a shared node with the contents and stamps. Fixture
 * calls change the tree directly and abort on a bad setup, whereas the simulated file calls log
 * themselves, consult failures_ and return a DosError. New contents arrive either through a stream
 * on the node's own bytes or through a Replacement, which swaps in a new node on Commit. A drive
 * must be mapped before its paths resolve.
 */
#include "testing/virtual_dos_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/dos/ascii.h"
#include "platform/dos/civil_calendar.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/memory_stream.h"
#include "platform/dos/short_name.h"
#include "testing/failing_stream.h"

namespace tremvale {

namespace {

constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

const int64_t kEpoch1980 = DaysOfCivilDate({1980, 1, 1});

// Seconds from 1980-01-01 00:00:00 to a DOS date and time.
int64_t SecondsOfDosStamp(uint16_t date, uint16_t time) {
  // The date holds the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in
  // bits 0 to 4. 0x1ECF gives 15, 6 and 15, which is 1995-06-15.
  int64_t days = DaysOfCivilDate({1980 + (date >> 9), (date >> 5) & 15, date & 31}) - kEpoch1980;
  // Seconds are stored halved, so a DOS time moves in steps of two. 0x6000 is 12 hours, or 43,200
  // seconds.
  return days * kSecondsPerDay + (time >> 11) * 3600 + ((time >> 5) & 63) * 60 + (time & 31) * 2;
}

// The moment `secondsSince1980` after 1980-01-01 00:00:00, taken as UTC.
ModificationTime ModificationTimeOf(int64_t secondsSince1980) {
  return ModificationTime{kEpoch1980 * kSecondsPerDay + secondsSince1980, 0};
}

// The DOS date of the moment `secondsSince1980`, which DOS cannot show
// before 1980-01-01.
uint16_t DosDateAt(int64_t secondsSince1980) {
  CivilDate date = CivilDateOfDays(kEpoch1980 + std::max<int64_t>(secondsSince1980, 0) / kSecondsPerDay);
  return PackDosDate(static_cast<int>(date.year), date.month, date.day);
}

// Clamps as DosDateAt does, so that a moment before 1980 reads as 1980-01-01 00:00:00 in both.
// Second 45,296 of a day gives 12:34:56.
uint16_t DosTimeAt(int64_t secondsSince1980) {
  int64_t second = std::max<int64_t>(secondsSince1980, 0) % kSecondsPerDay;
  return PackDosTime(static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                     static_cast<int>(second % 60));
}

// Ends the process, so the callers go on without a check of their own, for example to use an entry
// that they have just tested for null. The views need not end in a NUL, hence the explicit
// lengths.
[[noreturn]] void FixtureError(std::string_view what, std::string_view path) {
  std::fprintf(stderr, "VirtualDosSystem: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(path.size()), path.data());
  std::abort();
}

bool IsRootKey(const std::string& key) { return key.size() == 3; }  // "C:\"

// The key of the directory that holds `key`; a drive's root keeps its
// backslash.
std::string ParentKey(const std::string& key) {
  std::string parent(ParentPath(key));
  // The parent of C:\A comes back as "C:", but the root's key is "C:\", so the backslash has to be
  // put back for Find to succeed.
  return parent.size() == 2 ? parent + '\\' : parent;
}

std::string RootPath(int drive) { return std::string(1, char('A' + drive)) + ":\\"; }

}  // namespace

// ---- Replacement -------------------------------------------------------

// Collects the bytes and hands them to the system on Commit: until then
// the target is untouched and nothing else can see them.
class VirtualDosSystem::Replacement : public ReplacementFile {
 public:
  // The write limit is a copy, so a later ClearFailures does not lift it from a replacement
  // already created.
  Replacement(VirtualDosSystem& system, std::string key, std::string full,
              std::optional<std::pair<uint64_t, DosError>> writeLimit, std::optional<ModificationTime> noEarlierThan)
      : system_(system),
        key_(std::move(key)),
        full_(std::move(full)),
        writeLimit_(writeLimit),
        noEarlierThan_(noEarlierThan) {}

  DosError Write(const void* buffer, size_t count) override {
    // The first error sticks: later writes return it without taking bytes, and so does Commit.
    if (error_ != DOS_OK)
      return error_;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    size_t accepted = count;
    // Takes the part that still fits and then fails. With a limit of 10, a first write of 6 leaves
    // 4; a second write of 6 stores 4 bytes and returns the error. Reaching the limit exactly is
    // not yet an error.
    if (writeLimit_ && writeLimit_->first < accepted) {
      accepted = static_cast<size_t>(writeLimit_->first);
      error_ = writeLimit_->second;
    }
    bytes_.insert(bytes_.end(), bytes, bytes + accepted);
    if (writeLimit_)
      writeLimit_->first -= accepted;
    return error_;
  }

  DosError SetModificationTime(const ModificationTime& modified) override {
    if (error_ != DOS_OK || committed_)
      return error_ != DOS_OK ? error_ : DOS_GENERAL_FAILURE;
    // Just remembered here; CommitReplacement applies it to the new node in place of the clock's
    // time.
    modified_ = modified;
    return DOS_OK;
  }

  DosError Commit() override {
    if (committed_)
      return DOS_GENERAL_FAILURE;
    // Set before the outcome is known, so a failed commit also uses up the replacement. A second
    // try could not work, because the bytes are moved out below.
    committed_ = true;
    if (error_ != DOS_OK)
      return error_;
    return system_.CommitReplacement(key_, full_, std::move(bytes_), modified_, committedFile_);
  }
  // Keeps its default value until a commit succeeds, and afterwards too when the system withholds
  // the identity of new files.
  FileIdentity CommittedFile() const override { return committedFile_; }
  std::optional<ModificationTime> WrittenNoEarlierThan() const override { return noEarlierThan_; }

 private:
  // Held by reference, so the system must outlive its replacements.
  VirtualDosSystem& system_;
  std::string key_;
  std::string full_;
  // The bytes still accepted, counted down by Write, and the error for the write that goes beyond
  // them.
  std::optional<std::pair<uint64_t, DosError>> writeLimit_;
  std::vector<uint8_t> bytes_;
  std::optional<ModificationTime> modified_;  // kept from the source, when set
  DosError error_ = DOS_OK;
  bool committed_ = false;
  FileIdentity committedFile_;
  std::optional<ModificationTime> noEarlierThan_;
};

// ---- Setting up ----------------------------------------------------------

VirtualDosSystem::VirtualDosSystem() {
  MapDrive('C');
  SetCurrentDrive('C');
  // A fixed start at noon makes the stamps of a test independent of the host's clock.
  SetClock(PackDosDate(1995, 6, 15), PackDosTime(12, 0, 0));
}

void VirtualDosSystem::MapDrive(char letter, std::string_view currentDirectory) {
  int drive = DriveOfPath(std::string(1, letter) + ":");
  if (drive < 0)
    FixtureError("not a drive letter", std::string(1, letter));
  // Must come first, because Resolve refuses a drive that has no current directory, and
  // ResolveOrDie below would abort.
  directories_.directory[drive] = std::string(currentDirectory);
  std::string root = RootPath(drive);
  // The root has to exist before AddDirectories, whose recursion ends at an existing entry.
  // Mapping a drive again keeps its files and changes its current directory.
  if (!Find(root))
    AddEntry(root, DirectoryNode());
  AddDirectories(ResolveOrDie(std::string(1, letter) + ":" + std::string(currentDirectory)).full);
}

// The drive need not be mapped. If it is not, paths without a drive letter resolve to
// DOS_INVALID_DRIVE.
void VirtualDosSystem::SetCurrentDrive(char letter) {
  int drive = DriveOfPath(std::string(1, letter) + ":");
  if (drive < 0)
    FixtureError("not a drive letter", std::string(1, letter));
  directories_.currentDrive = drive;
}

void VirtualDosSystem::SetDriveTableProblem(std::string message) { driveTableProblem_ = std::move(message); }

void VirtualDosSystem::AddFile(std::string_view path, std::string_view bytes) {
  // The clock does not advance here, so files added in a row carry the same stamp.
  AddFile(path, bytes, ClockDate(), ClockTime());
}

void VirtualDosSystem::AddFile(std::string_view path, std::string_view bytes, uint16_t date, uint16_t time) {
  Resolved resolved = ResolveOrDie(path);
  const std::string& key = resolved.key;
  if (IsRootKey(key) || (Find(key) && Find(key)->node->isDirectory))
    FixtureError("a directory is in the way of the file", path);
  AddDirectories(ParentKey(resolved.full));
  // A new node, even when the file exists: an alias of the old file keeps the old contents.
  auto node = std::make_shared<Node>();
  node->bytes->assign(bytes.begin(), bytes.end());
  node->date = date;
  node->time = time;
  node->modified = ModificationTimeOf(SecondsOfDosStamp(date, time));
  node->attributes = ATTRIBUTE_ARCHIVE;
  entries_.erase(key);
  AddEntry(resolved.full, std::move(node));
}

void VirtualDosSystem::AddDirectory(std::string_view path) { AddDirectories(ResolveOrDie(path).full); }

// Makes two names for one node. Contents, stamps and attributes changed through one name show
// under the other, until AddFile or a committed replacement gives one of them a new node.
void VirtualDosSystem::AliasFile(std::string_view path, std::string_view existing) {
  const Entry* original = Find(KeyOrDie(existing));
  if (!original || original->node->isDirectory)
    FixtureError("no file to alias", existing);
  // This pointer keeps the node alive through the erase below, which would otherwise destroy it
  // when both paths name the same entry.
  std::shared_ptr<Node> node = original->node;
  Resolved resolved = ResolveOrDie(path);
  if (Find(resolved.key) && Find(resolved.key)->node->isDirectory)
    FixtureError("a directory is in the way of the file", path);
  AddDirectories(ParentKey(resolved.full));
  entries_.erase(resolved.key);
  AddEntry(resolved.full, std::move(node));
}

// Leaves the DOS date and time as they are, so a test can make the two kinds of stamp disagree or
// leave the finer one out.
void VirtualDosSystem::SetModified(std::string_view path, std::optional<ModificationTime> modified) {
  Entry* entry = Find(KeyOrDie(path));
  if (!entry || entry->node->isDirectory)
    FixtureError("no file to set the time of", path);
  entry->node->modified = modified;
}

void VirtualDosSystem::SetAttributes(std::string_view path, uint8_t attributes) {
  Entry* entry = Find(KeyOrDie(path));
  if (!entry || entry->node->isDirectory)
    FixtureError("no file to set attributes of", path);
  // The directory bit is masked out because isDirectory decides what a node is; with the bit set,
  // CreateReplacement would refuse the file as a directory.
  entry->node->attributes = attributes & ~ATTRIBUTE_DIRECTORY;
}

void VirtualDosSystem::Remove(std::string_view path) {
  std::string key = KeyOrDie(path);
  if (!Find(key) || IsRootKey(key))
    FixtureError("nothing to remove", path);
  // The backslash limits the match to what lies inside: removing C:\A takes C:\A\B along but
  // leaves C:\AB.
  std::string below = key + "\\";
  std::erase_if(entries_, [&](const auto& item) { return item.first == key || item.first.starts_with(below); });
}

void VirtualDosSystem::SetClock(uint16_t date, uint16_t time) { clock_ = SecondsOfDosStamp(date, time); }

void VirtualDosSystem::AdvanceClock(int seconds) { clock_ += seconds; }

uint16_t VirtualDosSystem::ClockDate() const { return DosDateAt(clock_); }

uint16_t VirtualDosSystem::ClockTime() const { return DosTimeAt(clock_); }

void VirtualDosSystem::QueueKeys(std::string_view keys) { keys_ += keys; }

void VirtualDosSystem::OnKeyRead(std::function<void(VirtualDosSystem&)> hook) { keyHook_ = std::move(hook); }

// ---- Injected failures ---------------------------------------------------

void VirtualDosSystem::FailMakeDirectory(std::string_view path, DosError error) {
  // The failure is stored under the resolved key, so the path matches in either case and need not
  // exist, but its drive must be mapped. A relative path is tied to the current directory at this
  // moment.
  failures_.makeDirectory[KeyOrDie(path)] = error;
}

// The whole pattern is the key: a failure set for *.C does not touch a search for MAIN.C in the
// same directory.
void VirtualDosSystem::FailFind(std::string_view pattern, DosError error) { failures_.find[KeyOrDie(pattern)] = error; }

void VirtualDosSystem::FailOpen(std::string_view path) { failures_.open.push_back(KeyOrDie(path)); }

void VirtualDosSystem::FailReplacement(std::string_view path, DosError error) {
  failures_.replacement[KeyOrDie(path)] = error;
}

void VirtualDosSystem::FailCommit(std::string_view path, DosError error) { failures_.commit[KeyOrDie(path)] = error; }

// Serves streams and replacements alike, but OpenFile passes on just the byte count; the error
// code is returned by replacements.
void VirtualDosSystem::FailWriteAfter(std::string_view path, uint64_t bytes, DosError error) {
  failures_.writeAfter[KeyOrDie(path)] = {bytes, error};
}

void VirtualDosSystem::FailReadAfter(std::string_view path, uint64_t bytes) {
  failures_.readAfter[KeyOrDie(path)] = bytes;
}

void VirtualDosSystem::ChangeWhileOpen(std::string_view path) {
  failures_.changeWhileOpen.push_back(KeyOrDie(path));
}

void VirtualDosSystem::FailFlush(int drive, DosError error) { failures_.flush = std::make_pair(drive, error); }

void VirtualDosSystem::ClearFailures() { failures_ = Failures(); }

// ---- Looking at the result -----------------------------------------------

bool VirtualDosSystem::Exists(std::string_view path) const {
  // Resolve, not ResolveOrDie: a path on an unmapped drive counts as absent instead of aborting
  // the test. The calls in this section leave the log alone.
  Resolved resolved = Resolve(path);
  return resolved.error == DOS_OK && Find(resolved.key);
}

std::optional<std::string> VirtualDosSystem::Contents(std::string_view path) const {
  Resolved resolved = Resolve(path);
  const Entry* entry = resolved.error == DOS_OK ? Find(resolved.key) : nullptr;
  if (!entry || entry->node->isDirectory)
    return std::nullopt;
  return std::string(entry->node->bytes->begin(), entry->node->bytes->end());
}

std::optional<FindEntry> VirtualDosSystem::Stamp(std::string_view path) const {
  Resolved resolved = Resolve(path);
  const Entry* entry = resolved.error == DOS_OK ? Find(resolved.key) : nullptr;
  if (!entry)
    return std::nullopt;
  return EntryAsFound(*entry);
}

std::vector<std::string> VirtualDosSystem::Entries() const {
  std::vector<std::string> paths;
  for (const auto& [key, entry] : entries_) {
    // Roots are left out, and a directory gets a trailing backslash to tell it from a file.
    if (!IsRootKey(key))
      paths.push_back(entry.node->isDirectory ? entry.path + "\\" : entry.path);
  }
  return paths;
}

// ---- Files and directories -----------------------------------------------

DosError VirtualDosSystem::FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) {
  Resolved resolved = Resolve(pattern);
  // Logged before the checks, so a test also sees the calls that fail.
  log.push_back("find " + LogPath(resolved, pattern));
  record = FindRecord();
  if (resolved.error != DOS_OK)
    return resolved.error;
  if (auto failure = failures_.find.find(resolved.key); failure != failures_.find.end())
    return failure->second;
  if (IsRootKey(resolved.key))
    return DOS_FILE_NOT_FOUND;  // a search needs a name
  std::string directoryKey = ParentKey(resolved.key);
  const Entry* directory = Find(directoryKey);
  if (!directory || !directory->node->isDirectory)
    return DOS_FILE_NOT_FOUND;
  // The matches are collected as copies now, so changes to the tree during the search do not alter
  // its results.
  record.matches = SearchDirectory(directoryKey, FileName(resolved.full), attributeMask);
  return FindNextEntry(record);
}

DosError VirtualDosSystem::MakeDirectory(std::string_view path) {
  Resolved resolved = Resolve(path);
  log.push_back("mkdir " + LogPath(resolved, path));
  if (resolved.error != DOS_OK)
    return resolved.error;
  if (auto failure = failures_.makeDirectory.find(resolved.key); failure != failures_.makeDirectory.end())
    return failure->second;
  // An existing file blocks the name just as a directory does.
  if (Find(resolved.key))
    return DOS_ACCESS_DENIED;
  // Parents are not created here, unlike in AddDirectories; a parent that is missing or is a file
  // gives the same error.
  if (!FindParentDirectory(resolved.key))
    return DOS_FILE_NOT_FOUND;
  AddEntry(resolved.full, DirectoryNode());
  // Records the directories made by this call, not those set up by the fixture.
  directoriesMade_.push_back(resolved.full);
  return DOS_OK;
}

DosError VirtualDosSystem::PathExists(std::string_view path) {
  Resolved resolved = Resolve(path);
  log.push_back("exists " + LogPath(resolved, path));
  // Reports any failure to resolve, even an unmapped drive, as DOS_FILE_NOT_FOUND.
  return resolved.error == DOS_OK && Find(resolved.key) ? DOS_OK : DOS_FILE_NOT_FOUND;
}

DosError VirtualDosSystem::OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& opened) {
  opened.reset();
  Resolved resolved = Resolve(path);
  log.push_back("open " + std::string(mode) + " " + LogPath(resolved, path));
  char kind = mode.empty() ? '\0' : mode.front();
  bool update = mode.find('+') != std::string_view::npos;
  if (resolved.error != DOS_OK)
    return DOS_FILE_NOT_FOUND;
  if (kind != 'r' && kind != 'w' && kind != 'a')
    return DOS_GENERAL_FAILURE;
  if (std::find(failures_.open.begin(), failures_.open.end(), resolved.key) != failures_.open.end())
    return DOS_GENERAL_FAILURE;
  // "r" reads, "w" and "a" write, and a plus sign adds the other direction. Thus "r+" does both
  // but, unlike the others, does not create a missing file.
  bool reads = kind == 'r' || update;
  bool writes = kind != 'r' || update;

  Entry* entry = Find(resolved.key);
  if (entry && entry->node->isDirectory)
    return DOS_ACCESS_DENIED;
  if (entry && writes && (entry->node->attributes & ATTRIBUTE_READ_ONLY))
    return DOS_ACCESS_DENIED;
  if (!entry) {
    if (IsRootKey(resolved.key))
      return DOS_ACCESS_DENIED;
    if (kind == 'r' || !FindParentDirectory(resolved.key))
      return DOS_FILE_NOT_FOUND;
    auto node = std::make_shared<Node>();
    node->attributes = ATTRIBUTE_ARCHIVE;
    entry = &AddEntry(resolved.full, std::move(node));
  }
  // Empties the node's own bytes, so an alias of the file becomes empty too.
  if (kind == 'w')
    entry->node->bytes->clear();
  // The stamp is set on opening, not on writing, and "r+" leaves it unchanged. Two seconds is the
  // smallest step a DOS time can show, so the next file stamped differs from this one.
  if (kind != 'r') {
    StampWithClock(*entry->node);
    AdvanceClock(2);
  }

  auto stream = std::make_unique<FailingStream>(entry->node->bytes);
  // A direction that the mode lacks is given a limit of 0 bytes, by the same means as an injected
  // failure.
  if (!reads)
    stream->FailReadsAfter(0);
  else if (auto limit = failures_.readAfter.find(resolved.key); limit != failures_.readAfter.end())
    stream->FailReadsAfter(limit->second);
  if (!writes)
    stream->FailWritesAfter(0);
  else if (auto limit = failures_.writeAfter.find(resolved.key); limit != failures_.writeAfter.end())
    stream->FailWritesAfter(limit->second.first);
  if (kind == 'a')
    stream->Seek(entry->node->bytes->size());
  const std::vector<std::string>& changing = failures_.changeWhileOpen;
  if (std::find(changing.begin(), changing.end(), resolved.key) != changing.end())
    stream->ReportChanged();
  opened = std::move(stream);
  return DOS_OK;
}

DosError VirtualDosSystem::FlushWrites(int& drive) {
  log.push_back("flush");
  if (!failures_.flush)
    return DOS_OK;
  // The drive is set for an injected failure alone; on success the caller's value stays. The
  // failure repeats until ClearFailures.
  drive = failures_.flush->first;
  return failures_.flush->second;
}

DosError VirtualDosSystem::CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) {
  file.reset();
  Resolved resolved = Resolve(path);
  log.push_back("replace " + LogPath(resolved, path));
  DosError error = resolved.error;
  if (error == DOS_OK) {
    // An injected error comes before the checks of the parent and the target, so it is returned
    // whatever the tree looks like.
    if (auto failure = failures_.replacement.find(resolved.key); failure != failures_.replacement.end())
      error = failure->second;
    else if (IsRootKey(resolved.key) || !FindParentDirectory(resolved.key))
      error = DOS_FILE_NOT_FOUND;
    // As a read-only file cannot be opened for writing, nor a file made
    // where a directory is.
    else if (const Entry* target = Find(resolved.key);
             target && (target->node->attributes & (ATTRIBUTE_READ_ONLY | ATTRIBUTE_DIRECTORY)))
      error = DOS_ACCESS_DENIED;
  }
  if (error != DOS_OK)
    return error;
  std::optional<std::pair<uint64_t, DosError>> writeLimit;
  if (auto limit = failures_.writeAfter.find(resolved.key); limit != failures_.writeAfter.end())
    writeLimit = limit->second;
  std::optional<ModificationTime> noEarlierThan;
  // The clock at creation serves as the lower bound, since the commit stamps the file with the
  // clock as it stands then.
  if (copiesEarliestTimeTold_)
    noEarlierThan = ModificationTimeOf(clock_);
  file = std::make_unique<Replacement>(*this, resolved.key, resolved.full, writeLimit, noEarlierThan);
  return DOS_OK;
}

// ---- Console ---------------------------------------------------------------

void VirtualDosSystem::Write(std::string_view text) { output_ += text; }

// The queued keys are always there at once, and after them the end of the
// input, so something is always waiting.
bool VirtualDosSystem::KeyAvailable() { return true; }

int VirtualDosSystem::ReadKeyEcho() {
  // Runs before the queue is checked, so keys that the hook queues can be read by this very call.
  if (keyHook_)
    keyHook_(*this);
  if (nextKey_ >= keys_.size())
    return END_OF_INPUT;
  char key = keys_[nextKey_++];
  output_ += key;
  // Through unsigned char, because a key of 0x80 or above would turn negative where char is
  // signed.
  return static_cast<unsigned char>(key);
}

// ---- Inner workings ----------------------------------------------------------

VirtualDosSystem::Resolved VirtualDosSystem::Resolve(std::string_view path) const {
  Resolved resolved;
  int drive = path.size() >= 2 && path[1] == ':' ? DriveOfPath(path) : directories_.currentDrive;
  // Checked ahead of FullPath, so that an unmapped drive gets its own error and not
  // DOS_FILE_NOT_FOUND.
  if (drive < 0 || drive >= kDriveCount || !directories_.directory[drive]) {
    resolved.error = DOS_INVALID_DRIVE;
    return resolved;
  }
  std::optional<std::string> full = FullPath(path, directories_);
  if (!full) {
    resolved.error = DOS_FILE_NOT_FOUND;
    return resolved;
  }
  resolved.full = *full;
  // From a full path c:\Src, full becomes C:\Src for display and new entries, and key becomes
  // C:\SRC for lookup.
  resolved.full[0] = AsciiUpper(resolved.full[0]);  // as the drive's root is spelled
  resolved.key = AsciiUpper(*full);
  return resolved;
}

std::optional<std::string> VirtualDosSystem::HostPathFor(std::string_view path) {
  Resolved resolved = Resolve(path);
  if (!hostRoot_ || resolved.error != DOS_OK)
    return std::nullopt;
  std::string host = *hostRoot_ + "/" + resolved.full[0];
  std::string key = resolved.key.substr(0, 3);
  for (std::string_view component : SplitAtDelimiters(std::string_view(resolved.full).substr(3), "\\")) {
    // The key starts as the root with its backslash, so a separator is needed from the second
    // component on.
    if (key.back() != '\\')
      key += '\\';
    key += AsciiUpper(component);
    const Entry* entry = Find(key);
    host += '/';
    // An existing component takes its stored spelling, which matters on a host that tells case
    // apart; others stay as written. With an entry C:\Src, the path c:\src\new.c ends in
    // /C/Src/new.c.
    host += entry ? FileName(entry->path) : component;
  }
  return host;
}

VirtualDosSystem::Resolved VirtualDosSystem::ResolveOrDie(std::string_view path) const {
  Resolved resolved = Resolve(path);
  if (resolved.error != DOS_OK)
    FixtureError("no full path can be formed", path);
  return resolved;
}

std::string VirtualDosSystem::KeyOrDie(std::string_view path) const { return ResolveOrDie(path).key; }

std::shared_ptr<VirtualDosSystem::Node> VirtualDosSystem::DirectoryNode() {
  auto node = std::make_shared<Node>();
  node->isDirectory = true;
  // Both marks are needed: searches filter by the attribute, while most other checks read
  // isDirectory.
  node->attributes = ATTRIBUTE_DIRECTORY;
  StampWithClock(*node);
  return node;
}

// Expects a key from Resolve, in upper case. The pointer leads into entries_ and must not be used
// once that entry is erased.
const VirtualDosSystem::Entry* VirtualDosSystem::Find(const std::string& key) const {
  auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

VirtualDosSystem::Entry* VirtualDosSystem::Find(const std::string& key) {
  auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

const VirtualDosSystem::Entry* VirtualDosSystem::FindParentDirectory(const std::string& key) const {
  const Entry* parent = Find(ParentKey(key));
  return parent && parent->node->isDirectory ? parent : nullptr;
}

// The entry's spelling is its parent's followed by its own last component
// as the caller wrote it; the parent must exist.
VirtualDosSystem::Entry& VirtualDosSystem::AddEntry(const std::string& full, std::shared_ptr<Node> node) {
  std::string key = AsciiUpper(full);
  std::string path = key;
  if (!IsRootKey(key)) {
    const Entry* parent = Find(ParentKey(key));
    // A root's spelling already ends in a backslash. Under a parent stored as C:\Src, the full
    // path C:\SRC\main.c is stored as C:\Src\main.c.
    path = IsRootKey(ParentKey(key)) ? parent->path : parent->path + "\\";
    path += FileName(full);
  }
  return entries_[key] = Entry{std::move(path), std::move(node)};
}

void VirtualDosSystem::AddDirectories(const std::string& full) {
  if (const Entry* entry = Find(AsciiUpper(full))) {
    if (!entry->node->isDirectory)
      FixtureError("a file is in the way of the directory", entry->path);
    return;
  }
  // Parents come first, because AddEntry reads the parent's spelling without a null check. The
  // recursion stops at the drive's root, which MapDrive has added.
  AddDirectories(ParentKey(full));
  AddEntry(full, DirectoryNode());
}

std::vector<FindEntry> VirtualDosSystem::SearchDirectory(const std::string& directoryKey,
                                                         std::string_view pattern, uint8_t attributeMask) const {
  // Hidden, system and directory entries show only when the mask asks for them.
  const uint8_t selective = ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM | ATTRIBUTE_DIRECTORY;
  std::vector<FindEntry> matches;
  auto consider = [&](const Entry& entry) {
    FindEntry found = EntryAsFound(entry);
    // Hides an entry that has a selective bit missing from the mask: a hidden file does not show
    // with mask 0. The read-only and archive bits have no effect.
    if ((found.attributes & selective & ~attributeMask) != 0)
      return;
    // An entry whose name is not a short name stays invisible to searches, although the calls that
    // take a path can reach it.
    if (IsShortName(found.name) && MatchesSearchPattern(found.name, pattern))
      matches.push_back(std::move(found));
  };
  // A short name without wildcards matches the one entry of that name:
  // looked up, so that a test of thousands of files stays fast.
  if (IsShortName(pattern) && !HasWildcards(pattern)) {
    std::string key = directoryKey + (IsRootKey(directoryKey) ? "" : "\\") + AsciiUpper(pattern);
    if (auto entry = entries_.find(key); entry != entries_.end())
      consider(entry->second);
    return matches;
  }
  for (const auto& [key, entry] : entries_) {
    // Takes direct children and leaves out deeper descendants.
    if (!IsRootKey(key) && ParentKey(key) == directoryKey)
      consider(entry);
  }
  std::sort(matches.begin(), matches.end(),
            [](const FindEntry& a, const FindEntry& b) { return a.name < b.name; });
  return matches;
}

FindEntry VirtualDosSystem::EntryAsFound(const Entry& entry) const {
  FindEntry found;
  found.name = FileName(entry.path);
  found.date = entry.node->date;
  found.time = entry.node->time;
  found.attributes = entry.node->attributes;
  found.modified = entry.node->modified;
  found.size = entry.node->isDirectory ? 0 : entry.node->bytes->size();
  // Names that share a node (aliases) are one file.
  found.identity = FileIdentity{1, uint64_t(reinterpret_cast<uintptr_t>(entry.node.get()))};
  return found;
}

DosError VirtualDosSystem::CommitReplacement(const std::string& key, const std::string& full, std::vector<uint8_t> bytes,
                                        const std::optional<ModificationTime>& modified, FileIdentity& committed) {
  log.push_back("commit " + full);
  if (auto failure = failures_.commit.find(key); failure != failures_.commit.end())
    return failure->second;
  // Checked again, since the tree may have changed after CreateReplacement. The failing returns
  // come before the first change, so a failed commit leaves the tree and the clock as they were.
  if (!FindParentDirectory(key))
    return DOS_FILE_NOT_FOUND;
  const Entry* target = Find(key);
  if (target && target->node->isDirectory)
    return DOS_ACCESS_DENIED;
  // The new file takes the place of the old one under its old spelling; a
  // stream still open on the old one keeps the old bytes.
  auto node = std::make_shared<Node>();
  *node->bytes = std::move(bytes);
  node->attributes = ATTRIBUTE_ARCHIVE;
  StampWithClock(*node);
  if (modified) {
    // Turns the time back into seconds since 1980 for the DOS fields. A time before 1980 is
    // clamped there, while node->modified keeps the exact value.
    int64_t secondsSince1980 = modified->seconds - kEpoch1980 * kSecondsPerDay;
    node->date = DosDateAt(secondsSince1980);
    node->time = DosTimeAt(secondsSince1980);
    node->modified = modified;
  }
  AdvanceClock(2);
  // Must be worked out before the node is moved into the entry below. The identity is withheld
  // just for a file that did not exist, when newCopiesUntold_ is set.
  committed = target || !newCopiesUntold_ ? FileIdentity{1, uint64_t(reinterpret_cast<uintptr_t>(node.get()))}
                                          : FileIdentity();
  // Exchanges the node of this one entry, so an alias of the old file keeps the old node.
  if (target)
    entries_[key].node = std::move(node);
  else
    AddEntry(full, std::move(node));
  return DOS_OK;
}

void VirtualDosSystem::StampWithClock(Node& node) {
  node.date = ClockDate();
  node.time = ClockTime();
  node.modified = ModificationTimeOf(clock_);
}

std::string VirtualDosSystem::LogPath(const Resolved& resolved, std::string_view path) const {
  // An unresolved path has no full form, so the log shows it as the caller wrote it.
  return resolved.error == DOS_OK ? resolved.full : std::string(path);
}

}  // namespace tremvale
