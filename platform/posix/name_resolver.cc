#include "platform/posix/name_resolver.h"

#include <fcntl.h>

#include <algorithm>

#include "platform/dos/ascii.h"
#include "platform/dos/dos_path.h"
#include "platform/posix/lookup_directories.h"

namespace tremvale {

std::string HostPath::Full() const { return name.empty() ? directory : JoinHostPath(directory, name); }

std::string JoinHostPath(std::string_view directory, std::string_view name) {
  // Sized once: a path grown from the directory's copy would be
  // allocated twice.
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path += directory;
  if (path.empty() || path.back() != '/')
    path += '/';
  path += name;
  return path;
}

std::optional<HostPath> NameResolver::Resolve(const std::string& root, std::string_view path) {
  std::optional<HostPath> where(std::in_place);
  if (!Resolve(root, path, *where))
    return std::nullopt;
  return where;
}

bool NameResolver::Resolve(const std::string& root, std::string_view path, HostPath& where,
                           DirectoryHint* hint) {
  if (hint)
    *hint = {};
  // The last component: scanned by hand, as a search for either
  // separator would look each character up in the pair.
  size_t end = path.size();
  while (end > 0 && IsSeparator(path[end - 1]))
    --end;
  if (end == 0) {
    where.directory.assign(root);
    where.name.clear();
    where.found = true;
    where.listed = true;
    where.seen = false;
    return true;
  }
  size_t start = end - 1;
  while (start > 0 && !IsSeparator(path[start - 1]))
    --start;
  RecentDirectory* recent = nullptr;
  bool absent = false;
  if (!ResolveDirectory(root, path.substr(0, start), where.directory, recent, absent))
    return false;
  std::string_view component = path.substr(start, end - start);
  if (!IsSafeComponent(component))
    return false;
  if (absent) {
    // Its folder is known not to exist: nor does the entry.
    SpellNewName(component, where.name);
    where.found = false;
    where.listed = true;
    where.seen = false;
    return true;
  }
  where.seen = HostName(where.directory, component, where.name, where.found, where.listed, &where.status, recent);
  if (hint && recent)
    *hint = {size_t(recent - recent_.data()), recentEpoch_};
  return true;
}

bool NameResolver::ResolveDirectory(const std::string& root, std::string_view directoryPart,
                                    std::string& hostDirectory, RecentDirectory*& recent, bool& absent) {
  absent = false;
  if (cache_.PathsGeneration() != generation_) {
    ForgetDirectories();
    generation_ = cache_.PathsGeneration();
  }
  for (size_t at = 0; at < recentCount_; ++at) {
    RecentDirectory& candidate = recent_[at];
    if (candidate.dos == directoryPart && candidate.root == root) {
      hostDirectory.assign(candidate.host);
      recent = &candidate;
      return true;
    }
  }
  key_.assign(root);
  key_ += '\0';
  key_ += directoryPart;
  if (auto kept = resolvedDirectories_.find(key_); kept != resolvedDirectories_.end()) {
    hostDirectory = kept->second;
    recent = Remember(root, directoryPart, hostDirectory);
    return true;
  }

  hostDirectory = root;
  bool everyComponentFound = true;
  std::string name;
  // Components one by one; runs of separators count as one.
  for (size_t start = directoryPart.find_first_not_of("\\/"); start != std::string_view::npos;
       start = directoryPart.find_first_not_of("\\/", start)) {
    size_t end = std::min(directoryPart.find_first_of("\\/", start), directoryPart.size());
    std::string_view component = directoryPart.substr(start, end - start);
    start = end;
    if (!IsSafeComponent(component))
      return false;
    bool found = false;
    bool listed = false;
    // Below a level that a listing lacks nothing exists to be looked for.
    if (absent)
      SpellNewName(component, name);
    else
      HostName(hostDirectory, component, name, found, listed);
    absent = absent || (listed && !found);
    if (hostDirectory.empty() || hostDirectory.back() != '/')
      hostDirectory += '/';
    hostDirectory += name;
    everyComponentFound = everyComponentFound && found;
  }
  // Resolving may have changed the listings it went through.
  if (everyComponentFound && cache_.PathsGeneration() == generation_) {
    resolvedDirectories_.emplace(key_, hostDirectory);
    recent = Remember(root, directoryPart, hostDirectory);
  }
  return true;
}

NameResolver::RecentDirectory* NameResolver::Remember(const std::string& root,
                                                      std::string_view directoryPart,
                                                      const std::string& hostDirectory) {
  if (recentCount_ == kRecent)
    ++recentEpoch_;  // one is replaced
  size_t at = recentCount_ < kRecent ? recentCount_++ : nextRecent_;
  nextRecent_ = (at + 1) % kRecent;
  RecentDirectory& made = recent_[at];
  made.root.assign(root);
  made.dos.assign(directoryPart);
  made.host.assign(hostDirectory);
  made.keepsKnown = false;
  made.lookup = {};
  made.listing = nullptr;
  return &made;
}

bool NameResolver::CacheKeeps(const std::string& directory, RecentDirectory* recent) {
  if (!recent)
    return cache_.Keeps(directory);
  if (!recent->keepsKnown || recent->keepsGeneration != cache_.Generation()) {
    recent->keeps = cache_.Keeps(directory);
    recent->keepsGeneration = cache_.Generation();
    recent->keepsKnown = true;
  }
  return recent->keeps;
}

bool NameResolver::HostName(const std::string& directory, std::string_view component, std::string& name,
                            bool& found, bool& listed, struct stat* status, RecentDirectory* recent) {
  if (directories_ && !CacheKeeps(directory, recent)) {
    AsciiUpperInto(component, name);
    struct stat seen;
    if (directories_->Look(directory, name, status ? *status : seen, AT_SYMLINK_NOFOLLOW,
                           recent ? &recent->lookup : nullptr)) {
      found = true;
      listed = false;
      return status != nullptr;
    }
  }
  // The listing that the last name was found in, while it stands, holds
  // what the cache's lookup would find in it first.
  if (recent && recent->listing && recent->listingGeneration == cache_.Generation()) {
    if (const DirectoryListing::Name* kept = recent->listing->Find(component)) {
      found = listed = true;
      name = *kept;
      return false;
    }
  }
  HostLookup lookup = cache_.Find(directory, component);
  if (recent) {
    recent->listing = lookup.keptListing;
    recent->listingGeneration = cache_.Generation();
  }
  found = lookup.name != nullptr;
  listed = lookup.listed;
  if (found) {
    name = *lookup.name;
  } else {
    SpellNewName(component, name);
  }
  return false;
}

// What is made under a name that names nothing takes the spelling DOS
// gives it, unless the names made are to keep their own.
void NameResolver::SpellNewName(std::string_view component, std::string& name) const {
  if (keepNewSpelling_)
    name.assign(component);
  else
    AsciiUpperInto(component, name);
}

}  // namespace tremvale
