#ifndef TREMVALE_PLATFORM_WINDOWS_NAME_RESOLVER_H_
#define TREMVALE_PLATFORM_WINDOWS_NAME_RESOLVER_H_

#include <optional>
#include <string>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tremvale {

// Where a DOS path lies on a Windows host.
struct WindowsPath {
  std::string directory;  // host directory that holds the last component
  std::string name;       // host name of the last component; empty for a drive's root
  bool found = false;     // `name` is an entry of `directory` (true for a root)

  std::string Full() const;
};

// The names in host directory `path` (FindFirstFileExW over its entries),
// "." and ".." left out; none when it cannot be read.
std::optional<std::vector<std::string>> WindowsDirectoryNames(const std::string& path);

// The name in `names` that `component` spells ignoring ASCII case; of
// several (a case-sensitive folder may hold "main.c" and "MAIN.C"), the
// first in byte order, so that the same file is always the one meant.
// Null when none does.
const std::string* MatchingName(const std::vector<std::string>& names, std::string_view component);

// Maps DOS paths onto the host one component at a time, each read from
// its directory's listing (a search by name would also match the volume's
// generated short names). A component that names nothing is spelt in
// capitals, so that what is created carries the spelling a DOS file system
// gives it; a trailing dot goes, as DOS takes "NAME." for "NAME".
//
// Listings are kept between lookups: a name that a kept listing holds is
// taken as it stands (whoever asked goes on to open or examine that very
// entry, which tells if it has gone), and a name that it lacks has the
// listing read anew first, so that an entry that someone else added is
// found.
class WindowsNameResolver {
 public:
  // `path` is a full DOS path without its drive ("\SRC\MAIN.C", "\"),
  // `root` the host directory at the root of its drive. None when a
  // component could lead elsewhere than below the root ("." or ".."),
  // could name a stream of a file (":") or holds a character that no
  // Windows name may hold.
  std::optional<WindowsPath> Resolve(const std::string& root, std::string_view path);

  // The names of host directory `directory` as they are now, kept from
  // then on; none when it cannot be read.
  const std::vector<std::string>* FreshListing(const std::string& directory);

  // The program has just made entry `name` in `directory`: a kept listing
  // takes it in, so that the program's own additions need no new reading.
  void NoteAdded(const std::string& directory, const std::string& name);

  // Drops the kept listing of `directory`, or every listing (after the
  // program waited for the user, who may have changed anything).
  void Forget(const std::string& directory) { listings_.erase(directory); }
  void ForgetAll() { listings_.clear(); }

  // From now on a component that names nothing keeps its own spelling,
  // for a system that makes a tree whose names are spelt as asked.
  void KeepSpellingOfNewNames() { keepNewSpelling_ = true; }

  // How many listings have been read, for tests and measurements.
  uint64_t Readings() const { return readings_; }

 private:
  struct Listing {
    std::vector<std::string> names;
    // Upper-cased name -> its first spelling in byte order.
    std::unordered_map<std::string, std::string> first;
  };

  // The host name that `component` names in `directory`; null for none.
  const std::string* Find(const std::string& directory, std::string_view component);

  std::unordered_map<std::string, Listing> listings_;
  uint64_t readings_ = 0;
  bool keepNewSpelling_ = false;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_NAME_RESOLVER_H_
