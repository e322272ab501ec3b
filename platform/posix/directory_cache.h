#ifndef TREMVALE_PLATFORM_POSIX_DIRECTORY_CACHE_H_
#define TREMVALE_PLATFORM_POSIX_DIRECTORY_CACHE_H_

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/posix/case_blind_names.h"
#include "platform/posix/directory_watch.h"

namespace tremvale {

// The entry names of one host directory, as one reading found them.
class DirectoryListing {
 public:
  // A name as the listing holds it, in the listing's own memory.
  using Name = std::string_view;

  explicit DirectoryListing(const std::vector<std::string>& names);
  // An empty listing, for the names of a reading added one by one, with
  // room for about `expected` of them.
  explicit DirectoryListing(size_t expected = 48);

  // Every name but "." and "..", in byte order (listed and sorted on
  // first use: most listings only answer Find).
  const std::vector<std::string>& Names() const;

  // Of each set of names that differ only in ASCII case, the first in byte
  // order (the one the program sees) where `keep` holds, in byte order. A
  // search that keeps a few names of many sorts only those few.
  template <typename Keep>
  std::vector<std::string> FirstSpellings(Keep keep) const {
    std::vector<std::string> kept;
    byName_.ForEach([&](const CaseBlindNames::Entry& first) {
      if (keep(first.name))
        kept.emplace_back(first.name);
    });
    std::sort(kept.begin(), kept.end());
    return kept;
  }

  // The name that `component` spells ignoring ASCII case; of several, the
  // first in byte order. Null when none does. Valid until the listing
  // changes.
  const Name* Find(std::string_view component) const;

  // Follow one change to the directory. Adding a name that is there, or
  // removing one that is not, changes nothing.
  void Add(std::string_view name);
  void Remove(const std::string& name);

 private:
  // The other spellings of an entry's name, or null for none.
  std::vector<std::string>* OthersOf(const CaseBlindNames::Entry& entry);

  // The names, each set equal ignoring case keyed by its first spelling in
  // byte order; the others, almost always none, are held in others_, at
  // the entry's value less one. Whether one exact name is there is
  // answered without a walk of them all.
  CaseBlindNames byName_;
  std::vector<std::vector<std::string>> others_;
  // Every name, made from byName_ on the first call of Names() and kept
  // up to date from then on.
  mutable std::vector<std::string> names_;
  mutable bool namesMade_ = false;
  mutable bool sorted_ = false;
};

// What a lookup of one name in a host directory found.
struct HostLookup {
  const DirectoryListing::Name* name = nullptr;  // the entry's host name; null for none
  bool listed = false;  // the directory was read: no name means no such entry
  // The kept listing that held the name as it stood, when it did: it
  // stays that directory's listing while the cache's Generation stays.
  const DirectoryListing* keptListing = nullptr;
};

// What tells one state of a directory from another without reading it.
struct DirectoryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  off_t size = 0;
  nlink_t links = 0;
  bool operator==(const DirectoryStamp& other) const;
};

// Listings of host directories, kept between lookups and always as the
// directories are now, so that a file added or restored by someone else,
// while the program waits at a prompt or at any other moment, is seen.
//
// A directory on a local file system is watched: its listing follows the
// kernel's notices of each change, its own and everyone else's, and is
// never read again while it is watched. Any other directory is taken anew
// when its stamp changes; a listing read while its directory's stamp was
// too recent to tell a later change from the state read (the clock of file
// times advances in steps) is "racy" and read again on its next use. The
// program's own additions go into a listing at once either way.
//
// With WATCH_AFTER_FIRST_WAIT nothing is watched until the program has
// waited for the user: the kernel takes a grace period to drop a process's
// watches when it ends, which a run that never waits (a script, a rerun
// with nothing to do) would pay for and not use.
class DirectoryCache {
 public:
  // The wall clock that file times are compared with.
  using Clock = timespec (*)();
  static timespec SystemClock();

  enum Watching { WATCH_LOCAL_DIRECTORIES, WATCH_AFTER_FIRST_WAIT, WATCH_NONE };

  explicit DirectoryCache(Clock clock = SystemClock, Watching watching = WATCH_LOCAL_DIRECTORIES);
  ~DirectoryCache();
  DirectoryCache(const DirectoryCache&) = delete;
  DirectoryCache& operator=(const DirectoryCache&) = delete;

  // The listing of directory `path` (following symbolic links) as it is
  // now; null when `path` is no directory that can be read. Valid until
  // the next call.
  const DirectoryListing* Listing(const std::string& path);

  // The same, without first taking the notices that arrived since the last
  // call of Listing or TakeNotices: for a caller that has just taken them.
  const DirectoryListing* ListingAsNoticed(const std::string& path);
  void TakeNotices() { FollowChanges(); }

  // The entry of directory `path` that `component` names, for a path
  // lookup (see DirectoryListing::Find). A name that the kept listing
  // holds is taken as it stands, without a notice taken or the directory
  // looked at: whoever asked goes on to open or examine that very entry,
  // which tells if it has gone. Only a name that the listing lacks has the
  // listing brought up to date first, and its directory watched from then
  // on where it can be, so that an entry that someone else adds is found;
  // a run that finds every name it looks for watches nothing.
  HostLookup Find(const std::string& path, std::string_view component);

  // Whether a listing of directory `path` is kept (as it stands).
  bool Keeps(const std::string& path) const { return entries_.contains(path); }

  // After the program waited for the user, who may have changed anything:
  // the watched listings take the notices, the others are dropped.
  void AfterWait();

  // Drops what is kept of directory `path`: its next use reads it anew.
  void Forget(const std::string& path);

  // The program has just changed directory `path`: a watched listing
  // follows the change's notice; any other is dropped.
  void NoteChange(const std::string& path);

  // The program has just made entry `name` in directory `path`: a watched
  // listing follows the notice; any other takes the name in at once, with
  // the directory's new stamp, so that the program's own additions never
  // make a directory be read again. With `descriptor`, the directory that
  // the entry was made through, the stamp is taken from it, without a walk
  // of the path: a path that leads to another directory by now shows it at
  // its next look, which is by the path.
  void NoteAdded(const std::string& path, const std::string& name, int descriptor = -1);

  // The program has just made directory `path` as entry `name` of the
  // directory open as `parent`: it is kept as empty, with the stamp that
  // it shows now, which is the program's own doing (as after NoteAdded),
  // so that a directory made for the copies is not read at all. Until the
  // first wait only: then it is read, and watched, at its first use.
  void NoteMadeDirectory(const std::string& path, int parent, const std::string& name);

  // True when a listing of `path` is kept and known to be as the directory
  // is now: watched (its notices taken first), or its stamp unchanged and
  // not racy. Unlike Listing it drops and reads nothing.
  bool IsCurrent(const std::string& path);

  // Which directory the kept listing of `path` is of: its device and
  // inode number, from its stamp or, when it is watched, as its notices
  // tell once taken; and the number of the reading it came from, which
  // changes whenever the listing is read anew (its stamp changed, or a
  // notice dropped it), but not with the program's own additions. False
  // when no listing of `path` is kept.
  bool KeptDirectory(const std::string& path, dev_t& device, ino_t& inode, uint64_t& reading);

  // The earlier of the times of last write and last change that the kept
  // stamp of `path` shows, as its file system dated them; none when no
  // listing of `path` is kept. A file written in the directory after the
  // stamp was taken is dated no earlier (the change time, which nobody can
  // set, stands in for a time of last write set ahead).
  std::optional<timespec> EarliestStampTime(const std::string& path) const;

  // Changes whenever a kept listing is dropped, read anew or follows a
  // notice: what was resolved through kept listings holds while it stays.
  uint64_t Generation() const { return generation_; }

  // Changes whenever a kept listing is dropped, replaced or follows a
  // notice, but not for a listing read for the first time or taking in
  // one of the program's own additions: what was found of where host
  // paths lead holds while it stays.
  uint64_t PathsGeneration() const { return pathsGeneration_; }

  // How many directory readings the cache has made, for measurements.
  uint64_t Readings() const { return readings_; }

 private:
  struct Entry {
    DirectoryStamp stamp;
    bool racy = false;
    DirectoryListing listing;
    int watch = -1;  // the watch whose notices the listing follows; -1 for none
    uint64_t reading = 0;  // the number of the reading it came from
  };
  using Entries = std::unordered_map<std::string, Entry>;

  const DirectoryListing* Current(const std::string& path);
  const DirectoryListing* Current(Entries::iterator kept);
  const DirectoryListing* Read(const std::string& path, bool watch = true);
  const DirectoryListing* WatchedListing(const std::string& path);
  bool CanWatch(const std::string& path);
  int StartWatching(const std::string& path);
  void FollowChanges();
  void FollowChange(const DirectoryWatch::Change& change);
  Entries::iterator Drop(Entries::iterator entry);
  void DropWithin(const std::string& path);
  void DropAll();

  Clock clock_;
  Entries entries_;
  bool mayWatch_;                              // watching asked for and possible
  bool waited_;                                // watching may begin
  std::unique_ptr<DirectoryWatch> watch_;  // none until something is watched
  // Watch number -> the paths of the kept listings that follow it (one
  // directory may be reached by several paths).
  std::unordered_map<int, std::vector<std::string>> followers_;
  uint64_t readings_ = 0;
  uint64_t lastReading_ = 0;  // the number of the last listing taken, read or made
  uint64_t generation_ = 0;
  uint64_t pathsGeneration_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_DIRECTORY_CACHE_H_
