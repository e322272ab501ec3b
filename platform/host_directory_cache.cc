/*
 * Keeps the names in host directories in memory and reads a directory again only when its stat
 * data changed or the last reading came too soon after a change to rely on. Listing compares a
 * fresh stamp with the kept one and, where needed, builds a new HostDirectoryListing, which finds
 * names without regard to ASCII case. The pointers handed out lead into the cache's own entries,
 * so a later Listing or Forget for the same path can replace or destroy what they point to.
 */
#include "platform/host_directory_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/ascii.h"

namespace tremvale {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int64_t Nanoseconds(const timespec& time) { return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// How far apart two file times must be for the file system to tell them
// apart: whole seconds (2 on FAT) where times carry no fraction; otherwise
// the step of the kernel's coarse clock, a few milliseconds, with room.
int64_t TimeGranularity(const HostDirectoryStamp& stamp) {
  if (stamp.modified.tv_nsec == 0 && stamp.changed.tv_nsec == 0)
    return 2'000'000'000;
  return 50'000'000;
}

// True when a change made after `readAt` could leave `stamp` as it is.
bool IsRacy(const HostDirectoryStamp& stamp, const timespec& readAt) {
  int64_t latest = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
  // With whole-second times, a change at 10 s read at 11.5 s is racy, as 1.5 s is less than 2 s.
  // With fractions, a reading 90 ms after the change is not. A stamp ahead of the clock gives a
  // negative age and counts as racy.
  return Nanoseconds(readAt) - latest < TimeGranularity(stamp);
}

std::optional<HostDirectoryStamp> DirectoryStamp(const std::string& path) {
  struct stat status;
  // stat follows symbolic links, so a link to a directory is accepted and stamped as its target.
  if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return std::nullopt;
  HostDirectoryStamp stamp;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.modified = status.st_mtim;
  stamp.changed = status.st_ctim;
  stamp.size = status.st_size;
  stamp.links = status.st_nlink;
  return stamp;
}

std::optional<std::vector<std::string>> ReadNames(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(path.c_str()), closedir);
  if (!directory)
    return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(directory.get())) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      names.emplace_back(name);
  }
  return names;
}

}  // namespace

HostDirectoryListing::HostDirectoryListing(std::vector<std::string> names) : names_(std::move(names)) {
  byUpperName_.reserve(names_.size());
  for (const std::string& name : names_) {
    // Names that differ only in case share one key, and the lowest in byte order wins whatever
    // order the directory gives: "README" is kept over "readme".
    auto [kept, added] = byUpperName_.try_emplace(AsciiUpper(name), name);
    if (!added && name < kept->second)
      kept->second = name;
  }
}

const std::vector<std::string>& HostDirectoryListing::Names() const {
  // Sorting waits for the first caller that wants the names in order; Find uses the map's own
  // strings and does not depend on it.
  if (!sorted_) {
    std::sort(names_.begin(), names_.end());
    sorted_ = true;
  }
  return names_;
}

const std::string* HostDirectoryListing::Find(std::string_view component) const {
  auto found = byUpperName_.find(AsciiUpper(component));
  return found == byUpperName_.end() ? nullptr : &found->second;
}

timespec HostDirectoryCache::SystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

bool HostDirectoryStamp::operator==(const HostDirectoryStamp& other) const {
  // Device and inode reveal another directory put at the same path, even when its times are equal.
  return device == other.device && inode == other.inode && SameTime(modified, other.modified) &&
         SameTime(changed, other.changed) && size == other.size && links == other.links;
}

const HostDirectoryListing* HostDirectoryCache::Listing(const std::string& path) {
  // The clock is read before the stamp, and the stamp before the names. A change during the
  // reading then shows up as a newer stamp on the next call, and any delay makes the age look
  // smaller, which errs towards reading again.
  timespec readAt = clock_();
  std::optional<HostDirectoryStamp> stamp = DirectoryStamp(path);
  auto kept = entries_.find(path);
  if (stamp && kept != entries_.end() && !kept->second.racy && kept->second.stamp == *stamp)
    return &kept->second.listing;

  std::optional<std::vector<std::string>> names;
  if (stamp)
    names = ReadNames(path);
  if (!names) {
    // A directory that is gone or cannot be read loses its entry, so its old names are not served
    // later.
    if (kept != entries_.end())
      entries_.erase(kept);
    return nullptr;
  }
  ++readings_;
  // A racy entry is still returned now, but the next call reads the directory again, until a
  // reading falls long enough after the last change.
  Entry entry{*stamp, IsRacy(*stamp, readAt), HostDirectoryListing(std::move(*names))};
  if (kept != entries_.end()) {
    kept->second = std::move(entry);
    return &kept->second.listing;
  }
  return &entries_.emplace(path, std::move(entry)).first->second.listing;
}

void HostDirectoryCache::Forget(const std::string& path) { entries_.erase(path); }

}  // namespace tremvale
