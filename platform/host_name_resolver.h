#ifndef TREMVALE_PLATFORM_HOST_NAME_RESOLVER_H_
#define TREMVALE_PLATFORM_HOST_NAME_RESOLVER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/host_directory_cache.h"

namespace tremvale {

// Where a DOS path lies on the host.
struct HostPath {
  std::string directory;  // host directory that holds the last component
  std::string name;       // host name of the last component; empty for a drive's root
  bool found = false;     // `name` is an entry of `directory` (true for a root)
  bool listed = false;    // `directory` was read: when not found, it holds no such entry

  std::string Full() const;
};

// `directory` and `name` joined by one slash.
std::string JoinHostPath(std::string_view directory, std::string_view name);

// Maps DOS paths onto host paths one component at a time: a component
// names the entry of its host directory whose name equals it ignoring
// ASCII case, the first in byte order where several do; a component that
// names nothing keeps its own spelling, so that what is created carries
// the DOS spelling.
//
// Names are looked up with HostDirectoryCache::Find: one that a kept
// listing holds is taken as it stands, one that it lacks has the listing
// brought up to date first. The directories that paths lead through are
// kept once resolved, for as long as the listings they were resolved
// through stay as they were.
class HostNameResolver {
 public:
  explicit HostNameResolver(HostDirectoryCache& cache) : cache_(cache) {}

  // `path` is a full DOS path without its drive ("\SRC\MAIN.C", "\"),
  // `root` the host directory at the root of its drive. None when a
  // component could lead elsewhere than below the root ("." or "..") or
  // holds a zero byte.
  std::optional<HostPath> Resolve(const std::string& root, std::string_view path);
  // The same, written into `where`, whose strings keep their buffers: a
  // caller that resolves path after path allocates nothing once they have
  // grown. False for none, `where` then being unspecified.
  bool Resolve(const std::string& root, std::string_view path, HostPath& where);

 private:
  // The host name that `component` takes in host directory `directory`,
  // written into `name`; `found` tells whether it names an entry there.
  void HostName(const std::string& directory, std::string_view component, std::string& name, bool& found,
                bool& listed);

  // Resolves the components of `directoryPart` below `root` into
  // `hostDirectory`, the host directory they lead to. False for a
  // component that could lead out of the root.
  bool ResolveDirectory(const std::string& root, std::string_view directoryPart, std::string& hostDirectory);

  HostDirectoryCache& cache_;
  // The host directories that directory parts lead to, kept where every
  // component was found, by root and DOS text (joined by a zero byte).
  std::unordered_map<std::string, std::string> directories_;
  std::string key_;  // the key being looked up, its buffer kept between calls
  uint64_t generation_ = 0;  // of the cache when directories_ was filled
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_NAME_RESOLVER_H_
