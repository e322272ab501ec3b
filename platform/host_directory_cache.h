#ifndef TREMVALE_PLATFORM_HOST_DIRECTORY_CACHE_H_
#define TREMVALE_PLATFORM_HOST_DIRECTORY_CACHE_H_

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tremvale {

// The entry names of one host directory, as one reading found them.
class HostDirectoryListing {
 public:
  explicit HostDirectoryListing(std::vector<std::string> names);

  // Every name but "." and "..", in byte order (sorted on first use:
  // most listings only answer Find).
  const std::vector<std::string>& Names() const;

  // The name that `component` spells ignoring ASCII case; of several, the
  // first in byte order. Null when none does.
  const std::string* Find(std::string_view component) const;

 private:
  mutable std::vector<std::string> names_;
  mutable bool sorted_ = false;
  // Upper-cased name -> its first spelling in byte order.
  std::unordered_map<std::string, std::string> byUpperName_;
};

// What tells one state of a directory from another without reading it.
struct HostDirectoryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  off_t size = 0;
  nlink_t links = 0;
  bool operator==(const HostDirectoryStamp& other) const;
};

// Listings of host directories, kept between lookups and taken anew when a
// directory's stamp changes. A listing read while its directory's stamp
// was too recent to tell a later change from the state read (the clock of
// file times advances in steps) is "racy" and read again on its next use,
// so a file added or restored by someone else is always seen.
class HostDirectoryCache {
 public:
  // The wall clock that file times are compared with.
  using Clock = timespec (*)();
  static timespec SystemClock();

  explicit HostDirectoryCache(Clock clock = SystemClock) : clock_(clock) {}

  // The listing of directory `path` (following symbolic links) as it is
  // now; null when `path` is no directory that can be read. Valid until
  // the next call.
  const HostDirectoryListing* Listing(const std::string& path);

  // Drops what is kept of directory `path`, after the program changed it.
  void Forget(const std::string& path);

  // How many directory readings the cache has made, for measurements.
  uint64_t Readings() const { return readings_; }

 private:
  struct Entry {
    HostDirectoryStamp stamp;
    bool racy = false;
    HostDirectoryListing listing;
  };

  Clock clock_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t readings_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_DIRECTORY_CACHE_H_
