#include "platform/posix/directory_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/posix/directory_watch.h"

namespace tremvale {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int64_t Nanoseconds(const timespec& time) { return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// How far apart two file times must be for the file system to tell them
// apart: whole seconds (2 on FAT) where times carry no fraction; otherwise
// the step of the kernel's coarse clock, a few milliseconds, with room.
int64_t TimeGranularity(const DirectoryStamp& stamp) {
  if (stamp.modified.tv_nsec == 0 && stamp.changed.tv_nsec == 0)
    return 2'000'000'000;
  return 50'000'000;
}

// True when a change made after `readAt` could leave `stamp` as it is.
bool IsRacy(const DirectoryStamp& stamp, const timespec& readAt) {
  int64_t latest = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
  return Nanoseconds(readAt) - latest < TimeGranularity(stamp);
}

std::optional<DirectoryStamp> StampOf(const struct stat& status) {
  if (!S_ISDIR(status.st_mode))
    return std::nullopt;
  DirectoryStamp stamp;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.modified = status.st_mtim;
  stamp.changed = status.st_ctim;
  stamp.size = status.st_size;
  stamp.links = status.st_nlink;
  return stamp;
}

std::optional<DirectoryStamp> StampOfDirectory(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0)
    return std::nullopt;
  return StampOf(status);
}

// The stamp of the directory open as `descriptor`.
std::optional<DirectoryStamp> StampOfOpenDirectory(int descriptor) {
  struct stat status;
  if (fstat(descriptor, &status) != 0)
    return std::nullopt;
  return StampOf(status);
}

// About how many names a directory of this stamp holds, to make room for
// them at once: a file system that sizes a directory by its entries gives
// about this many or fewer (tmpfs counts 20 bytes a name); one that sizes
// it in blocks gives a few hundred for a block, and the table grows past
// its guess in either case.
size_t ExpectedNames(const DirectoryStamp& stamp) {
  constexpr off_t kBytesPerName = 24;
  constexpr off_t kMostExpected = 4096;
  return static_cast<size_t>(std::clamp<off_t>(stamp.size / kBytesPerName, 0, kMostExpected));
}

// The names go straight into the listing, without a string apiece.
std::optional<DirectoryListing> ReadListing(const std::string& path, size_t expected) {
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(path.c_str()), closedir);
  if (!directory)
    return std::nullopt;
  std::optional<DirectoryListing> listing(std::in_place, expected);
  while (const dirent* entry = readdir(directory.get())) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      listing->Add(name);
  }
  return listing;
}

}  // namespace

DirectoryListing::DirectoryListing(const std::vector<std::string>& names) : byName_(names.size()) {
  for (const std::string& name : names)
    Add(name);
}

DirectoryListing::DirectoryListing(size_t expected) : byName_(expected) {}

std::vector<std::string>* DirectoryListing::OthersOf(const CaseBlindNames::Entry& entry) {
  return entry.value == 0 ? nullptr : &others_[entry.value - 1];
}

const std::vector<std::string>& DirectoryListing::Names() const {
  if (!namesMade_) {
    names_.clear();
    names_.reserve(byName_.size());
    byName_.ForEach([&](const CaseBlindNames::Entry& first) {
      names_.emplace_back(first.name);
      if (first.value != 0)
        names_.insert(names_.end(), others_[first.value - 1].begin(), others_[first.value - 1].end());
    });
    namesMade_ = true;
    sorted_ = false;
  }
  if (!sorted_) {
    std::sort(names_.begin(), names_.end());
    sorted_ = true;
  }
  return names_;
}

const DirectoryListing::Name* DirectoryListing::Find(std::string_view component) const {
  const CaseBlindNames::Entry* found = byName_.Find(component);
  return found == nullptr ? nullptr : &found->name;
}

void DirectoryListing::Add(std::string_view name) {
  auto [kept, added] = byName_.Insert(name);
  if (!added) {
    if (kept->name == name)
      return;
    std::vector<std::string>* others = OthersOf(*kept);
    if (others != nullptr && std::find(others->begin(), others->end(), name) != others->end())
      return;
    if (others == nullptr) {
      others = &others_.emplace_back();
      kept->value = static_cast<uint32_t>(others_.size());
    }
    if (name < kept->name) {
      // The new name is the first spelling now.
      others->emplace_back(kept->name);
      byName_.Respell(*kept, name);
    } else {
      others->emplace_back(name);
    }
  }
  if (namesMade_) {
    names_.emplace_back(name);
    sorted_ = false;
  }
}

void DirectoryListing::Remove(const std::string& name) {
  CaseBlindNames::Entry* kept = byName_.Find(name);
  if (kept == nullptr)
    return;
  std::vector<std::string>* others = OthersOf(*kept);
  if (kept->name != name) {
    if (others == nullptr)
      return;
    auto at = std::find(others->begin(), others->end(), name);
    if (at == others->end())
      return;
    others->erase(at);
  } else if (others == nullptr || others->empty()) {
    byName_.Erase(name);
  } else {
    // The first spelling went: the next one in byte order stands in.
    auto next = std::min_element(others->begin(), others->end());
    byName_.Respell(*kept, *next);
    others->erase(next);
  }
  if (!namesMade_)
    return;
  // A sorted list loses the name in place; any other is made anew when
  // next asked for.
  auto at = sorted_ ? std::lower_bound(names_.begin(), names_.end(), name) : names_.end();
  if (at != names_.end() && *at == name)
    names_.erase(at);
  else
    namesMade_ = false;
}

timespec DirectoryCache::SystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

bool DirectoryStamp::operator==(const DirectoryStamp& other) const {
  return device == other.device && inode == other.inode && SameTime(modified, other.modified) &&
         SameTime(changed, other.changed) && size == other.size && links == other.links;
}

DirectoryCache::DirectoryCache(Clock clock, Watching watching)
    : clock_(clock), mayWatch_(watching != WATCH_NONE), waited_(watching == WATCH_LOCAL_DIRECTORIES) {}

DirectoryCache::~DirectoryCache() = default;

const DirectoryListing* DirectoryCache::Listing(const std::string& path) {
  FollowChanges();
  return ListingAsNoticed(path);
}

const DirectoryListing* DirectoryCache::ListingAsNoticed(const std::string& path) {
  if (const DirectoryListing* current = Current(path))
    return current;
  return Read(path);
}

// The kept listing of `path` when it is known to be as the directory is
// now; null otherwise.
const DirectoryListing* DirectoryCache::Current(const std::string& path) {
  auto kept = entries_.find(path);
  if (kept == entries_.end())
    return nullptr;
  return Current(kept);
}

const DirectoryListing* DirectoryCache::Current(Entries::iterator kept) {
  if (kept->second.watch >= 0)
    return &kept->second.listing;
  std::optional<DirectoryStamp> stamp = StampOfDirectory(kept->first);
  if (stamp && !kept->second.racy && kept->second.stamp == *stamp)
    return &kept->second.listing;
  Drop(kept);
  return nullptr;
}

HostLookup DirectoryCache::Find(const std::string& path, std::string_view component) {
  auto kept = entries_.find(path);
  bool readNow = kept == entries_.end();
  const DirectoryListing* listing = readNow ? Read(path, false) : &kept->second.listing;
  if (listing == nullptr)
    return {};
  if (const DirectoryListing::Name* name = listing->Find(component))
    return {name, true, readNow ? nullptr : listing};
  // A listing read just now is as the directory is: read again at once,
  // even one too recent to be trusted later, it would show the same.
  // Where watching may begin, it is read again all the same, watched.
  if (readNow && !(mayWatch_ && waited_))
    return {nullptr, true};
  uint64_t before = generation_;
  FollowChanges();
  listing = WatchedListing(path);
  if (listing == nullptr)
    return {};
  // No listing changed at all: this one still lacks the name.
  if (generation_ == before)
    return {nullptr, true};
  return {listing->Find(component), true};
}

// The listing of `path` as the directory is now, watched where it can be.
const DirectoryListing* DirectoryCache::WatchedListing(const std::string& path) {
  auto kept = entries_.find(path);
  if (kept != entries_.end()) {
    if (kept->second.watch >= 0)
      return &kept->second.listing;
    if (!CanWatch(path)) {
      // Checked by its stamp.
      if (const DirectoryListing* current = Current(kept))
        return current;
      return Read(path);
    }
    Drop(kept);
  }
  return Read(path);
}

bool DirectoryCache::CanWatch(const std::string& path) {
  if (!mayWatch_ || !waited_ || !NoticesEveryChange(path))
    return false;
  // The kernel's watch is set up with the first directory to watch, so
  // that a run that needs none pays nothing for it at its end.
  if (!watch_) {
    auto watch = std::make_unique<DirectoryWatch>();
    if (!watch->Usable()) {
      mayWatch_ = false;
      return false;
    }
    watch_ = std::move(watch);
  }
  return true;
}

void DirectoryCache::AfterWait() {
  waited_ = true;
  FollowChanges();
  for (auto entry = entries_.begin(); entry != entries_.end();)
    entry = entry->second.watch < 0 ? Drop(entry) : std::next(entry);
}

const DirectoryListing* DirectoryCache::Read(const std::string& path, bool watch) {
  timespec readAt = clock_();
  std::optional<DirectoryStamp> stamp = StampOfDirectory(path);
  if (!stamp)
    return nullptr;
  // Watched before it is read, so that no change can fall between the two:
  // a notice of a change that the reading already shows changes nothing.
  int watching = watch ? StartWatching(path) : -1;
  std::optional<DirectoryListing> listing = ReadListing(path, ExpectedNames(*stamp));
  if (!listing) {
    if (watching >= 0 && !followers_.contains(watching))
      watch_->Unwatch(watching);
    return nullptr;
  }
  ++readings_;
  ++generation_;
  auto [entry, added] = entries_.insert_or_assign(
      path, Entry{*stamp, IsRacy(*stamp, readAt), std::move(*listing), watching, ++lastReading_});
  if (!added)
    ++pathsGeneration_;
  if (watching >= 0)
    followers_[watching].push_back(path);
  return &entry->second.listing;
}

int DirectoryCache::StartWatching(const std::string& path) {
  if (!CanWatch(path))
    return -1;
  return watch_->Watch(path);
}

void DirectoryCache::FollowChanges() {
  if (!watch_)
    return;
  for (const DirectoryWatch::Change& change : watch_->TakeChanges())
    FollowChange(change);
}

void DirectoryCache::FollowChange(const DirectoryWatch::Change& change) {
  ++generation_;
  ++pathsGeneration_;
  if (change.kind == DirectoryWatch::CHANGE_OVERFLOW) {
    DropAll();
    return;
  }
  auto followers = followers_.find(change.watch);
  if (followers == followers_.end())
    return;
  // Dropping a listing changes the list of followers: walk a copy.
  std::vector<std::string> paths = followers->second;
  for (const std::string& path : paths) {
    auto entry = entries_.find(path);
    if (entry == entries_.end())
      continue;
    switch (change.kind) {
      case DirectoryWatch::CHANGE_ADDED:
        entry->second.listing.Add(change.name);
        break;
      case DirectoryWatch::CHANGE_REMOVED:
        entry->second.listing.Remove(change.name);
        // Whatever was kept through that name (a directory, or a link to
        // one) is no longer reached by it.
        DropWithin(path + "/" + change.name);
        break;
      default:
        DropWithin(path);
        break;
    }
  }
}

DirectoryCache::Entries::iterator DirectoryCache::Drop(Entries::iterator entry) {
  ++generation_;
  ++pathsGeneration_;
  if (int watch = entry->second.watch; watch >= 0) {
    std::vector<std::string>& paths = followers_[watch];
    std::erase(paths, entry->first);
    if (paths.empty()) {
      followers_.erase(watch);
      watch_->Unwatch(watch);
    }
  }
  return entries_.erase(entry);
}

void DirectoryCache::DropWithin(const std::string& path) {
  std::string below = path + "/";
  for (auto entry = entries_.begin(); entry != entries_.end();)
    entry = entry->first == path || entry->first.starts_with(below) ? Drop(entry) : std::next(entry);
}

void DirectoryCache::DropAll() {
  while (!entries_.empty())
    Drop(entries_.begin());
}

void DirectoryCache::Forget(const std::string& path) {
  if (auto kept = entries_.find(path); kept != entries_.end())
    Drop(kept);
}

void DirectoryCache::NoteChange(const std::string& path) {
  if (auto kept = entries_.find(path); kept != entries_.end() && kept->second.watch < 0)
    Drop(kept);
}

bool DirectoryCache::IsCurrent(const std::string& path) {
  auto kept = entries_.find(path);
  if (kept == entries_.end())
    return false;
  if (kept->second.watch >= 0) {
    FollowChanges();
    return entries_.contains(path);
  }
  std::optional<DirectoryStamp> stamp = StampOfDirectory(path);
  return stamp && !kept->second.racy && kept->second.stamp == *stamp;
}

bool DirectoryCache::KeptDirectory(const std::string& path, dev_t& device, ino_t& inode, uint64_t& reading) {
  auto kept = entries_.find(path);
  if (kept != entries_.end() && kept->second.watch >= 0) {
    // A watched directory that went since is known only by its notice.
    FollowChanges();
    kept = entries_.find(path);
  }
  if (kept == entries_.end())
    return false;
  device = kept->second.stamp.device;
  inode = kept->second.stamp.inode;
  reading = kept->second.reading;
  return true;
}

void DirectoryCache::NoteMadeDirectory(const std::string& path, int parent, const std::string& name) {
  if (mayWatch_ && waited_)
    return;  // read, and watched, at its first use
  struct stat status;
  // Looked at without following a link: what someone else put in its
  // place is no directory the program made.
  if (fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return;
  std::optional<DirectoryStamp> stamp = StampOf(status);
  if (!stamp)
    return;
  ++generation_;
  auto [entry, added] =
      entries_.insert_or_assign(path, Entry{*stamp, false, DirectoryListing(), -1, ++lastReading_});
  if (!added)
    ++pathsGeneration_;
}

std::optional<timespec> DirectoryCache::EarliestStampTime(const std::string& path) const {
  auto kept = entries_.find(path);
  if (kept == entries_.end())
    return std::nullopt;
  const DirectoryStamp& stamp = kept->second.stamp;
  return Nanoseconds(stamp.changed) < Nanoseconds(stamp.modified) ? stamp.changed : stamp.modified;
}

void DirectoryCache::NoteAdded(const std::string& path, const std::string& name, int descriptor) {
  auto kept = entries_.find(path);
  if (kept == entries_.end() || kept->second.watch >= 0)
    return;
  std::optional<DirectoryStamp> stamp = descriptor >= 0 ? StampOfOpenDirectory(descriptor) : StampOfDirectory(path);
  // The path (or the directory written through) may be of another
  // directory by now, put there by someone else: then the listing is of
  // no directory there.
  if (!stamp || stamp->device != kept->second.stamp.device || stamp->inode != kept->second.stamp.inode) {
    Drop(kept);
    return;
  }
  // The new stamp is the program's own doing, so the listing is not racy:
  // read again after every file that the program adds, one directory of
  // many files would be read once per file.
  ++generation_;
  kept->second.listing.Add(name);
  kept->second.stamp = *stamp;
  kept->second.racy = false;
}

}  // namespace tremvale
