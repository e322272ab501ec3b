#ifndef TREMVALE_PLATFORM_POSIX_NAME_RESOLVER_H_
#define TREMVALE_PLATFORM_POSIX_NAME_RESOLVER_H_

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/posix/directory_cache.h"
#include "platform/posix/lookup_directories.h"

namespace tremvale {

// Where a DOS path lies on the host.
struct HostPath {
  std::string directory;  // host directory that holds the last component
  std::string name;       // host name of the last component; empty for a drive's root
  bool found = false;     // `name` is an entry of `directory` (true for a root)
  bool listed = false;    // `directory` (or a level above it) was read: when not found, it holds no such entry
  // The resolution looked at the entry itself (its link not followed) to
  // find it: what it showed then. It does so only under the name spelt in
  // capitals, which `name` then is.
  bool seen = false;
  struct stat status {};

  std::string Full() const;
};

// `directory` and `name` joined by one slash.
std::string JoinHostPath(std::string_view directory, std::string_view name);

// Maps DOS paths onto host paths one component at a time: a component
// names the entry of its host directory whose name equals it ignoring
// ASCII case, the first in byte order where several do; a component that
// names nothing is spelt in capitals, so that what is created carries the
// spelling a DOS file system gives it.
//
// Names are looked up with DirectoryCache::Find: one that a kept
// listing holds is taken as it stands, one that it lacks has the listing
// brought up to date first. Where no listing is kept, the entry spelt in
// capitals is looked at first: the first in byte order of all spellings
// that differ only in case, it is the answer wherever it exists, and no
// directory need be read for it. The directories that paths lead through
// are kept once resolved, while the cache's paths generation stays (no
// listing dropped, read anew or changed by a notice: the program's own
// additions move no directory found) and until ForgetDirectories.
class NameResolver {
 public:
  // `directories`, when given, are where entries spelt in capitals are
  // looked at; without them every name is looked up in a listing.
  explicit NameResolver(DirectoryCache& cache, LookupDirectories* directories = nullptr)
      : cache_(cache), directories_(directories) {}

  // `path` is a full DOS path without its drive ("\SRC\MAIN.C", "\"),
  // `root` the host directory at the root of its drive. None when a
  // component could lead elsewhere than below the root ("." or "..") or
  // holds a zero byte.
  std::optional<HostPath> Resolve(const std::string& root, std::string_view path);
  // Where the directory part of a path was resolved: one of the last few
  // resolved, which a path in the same directory can take again at once.
  struct DirectoryHint {
    size_t slot = SIZE_MAX;  // none
    uint64_t epoch = 0;
  };

  // The same, written into `where`, whose strings keep their buffers: a
  // caller that resolves path after path allocates nothing once they have
  // grown. False for none, `where` then being unspecified. `hint`, when
  // given, is set to where the directory part was resolved.
  bool Resolve(const std::string& root, std::string_view path, HostPath& where, DirectoryHint* hint = nullptr);

  // Resolves `name` (a component: no separator, neither "." nor "..") in
  // the directory that `hint` was set for by Resolve, as Resolve would a
  // path of the same root and the same directory part ending in `name`.
  // False, `where` unspecified, where the hint no longer serves: the
  // caller then resolves the whole path.
  bool ResolveBeside(std::string_view name, const DirectoryHint& hint, HostPath& where) {
    // Asked at nearly every search: kept here, where the caller's own code
    // takes it in. A changed paths generation forgets the recent
    // directories, which Resolve does.
    if (hint.epoch != recentEpoch_ || hint.slot >= recentCount_ || cache_.PathsGeneration() != generation_ ||
        name.empty() || !IsSafeComponent(name))
      return false;
    RecentDirectory& recent = recent_[hint.slot];
    // A caller's HostPath mostly holds the same directory as the last
    // time: comparing it costs less than copying it again.
    if (where.directory != recent.host)
      where.directory.assign(recent.host);
    where.seen = HostName(where.directory, name, where.name, where.found, where.listed, &where.status, &recent);
    return true;
  }

  // Where the descriptor of the directory that `hint` was set for is kept
  // (see LookupDirectories::Of), while that directory is still among
  // the recent ones; null otherwise.
  LookupDirectories::Hint* LookupHint(const DirectoryHint& hint) {
    return hint.epoch == recentEpoch_ && hint.slot < recentCount_ ? &recent_[hint.slot].lookup : nullptr;
  }

  // From now on a component that names nothing keeps its own spelling,
  // for a system that makes a tree whose names are spelt as asked.
  void KeepSpellingOfNewNames() { keepNewSpelling_ = true; }

  // Forgets the directories resolved so far: after a wait for the user,
  // who may have moved any, including those found without a listing.
  void ForgetDirectories() {
    resolvedDirectories_.clear();
    recentCount_ = 0;
    ++recentEpoch_;
  }

 private:
  // One of the last few directory parts resolved: paths come in runs
  // through the same two or three directories (a source's, its target's),
  // which are found by comparing their DOS text, without a key built and
  // hashed. Kept alongside resolvedDirectories_ and forgotten with it.
  struct RecentDirectory {
    std::string root;
    std::string dos;   // the directory part as given
    std::string host;  // the host directory it leads to
    // Whether the cache keeps a listing of `host`, as of cache generation
    // `keepsGeneration` (the set of listings kept changes only with it).
    uint64_t keepsGeneration = 0;
    bool keepsKnown = false;
    bool keeps = false;
    LookupDirectories::Hint lookup;  // where its descriptor was kept
    // The cache's kept listing of `host` that a name was last found in, as
    // of cache generation `listingGeneration`.
    const DirectoryListing* listing = nullptr;
    uint64_t listingGeneration = 0;
  };
  static constexpr size_t kRecent = 4;

  // Whether `component` names an entry of its directory and nothing
  // beyond it: neither "." nor "..", no zero byte.
  static bool IsSafeComponent(std::string_view component) {
    // Most names are longer than "..": they are compared with neither.
    if (component.size() <= 2 && (component == "." || component == ".."))
      return false;
    return component.find('\0') == std::string_view::npos;
  }

  // The host name that `component` takes in host directory `directory`,
  // written into `name`; `found` tells whether it names an entry there.
  // `status`, when given, takes what the entry showed where it was looked
  // at; the result tells whether it was. `recent`, when given, is the
  // memo of `directory`.
  bool HostName(const std::string& directory, std::string_view component, std::string& name, bool& found,
                bool& listed, struct stat* status = nullptr, RecentDirectory* recent = nullptr);

  // Resolves the components of `directoryPart` below `root` into
  // `hostDirectory`, the host directory they lead to. False for a
  // component that could lead out of the root. `recent` is set to its memo
  // when it has one. `absent` tells that a level of it is known not to
  // exist (a listing lacks it).
  bool ResolveDirectory(const std::string& root, std::string_view directoryPart, std::string& hostDirectory,
                        RecentDirectory*& recent, bool& absent);
  void SpellNewName(std::string_view component, std::string& name) const;
  // Keeps `directoryPart` below `root`, leading to `hostDirectory`, among
  // the recent ones, in the place of the oldest.
  RecentDirectory* Remember(const std::string& root, std::string_view directoryPart,
                            const std::string& hostDirectory);
  // Whether the cache keeps a listing of `directory`, asked of `recent`
  // when given.
  bool CacheKeeps(const std::string& directory, RecentDirectory* recent);

  DirectoryCache& cache_;
  LookupDirectories* directories_;
  bool keepNewSpelling_ = false;
  // The host directories that directory parts lead to, kept where every
  // component was found, by root and DOS text (joined by a zero byte).
  std::unordered_map<std::string, std::string> resolvedDirectories_;
  std::string key_;  // the key being looked up, its buffer kept between calls
  std::array<RecentDirectory, kRecent> recent_;  // the first recentCount_ hold directories
  size_t recentCount_ = 0;
  size_t nextRecent_ = 0;  // where the next one goes once all are used
  // Changes whenever a recent directory is forgotten or replaced: hints
  // of an older epoch may name another directory or none.
  uint64_t recentEpoch_ = 1;
  // The cache's paths generation when resolvedDirectories_ was filled:
  // a directory found stays where it was found while it stays.
  uint64_t generation_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_NAME_RESOLVER_H_
