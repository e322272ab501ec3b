#ifndef TREMVALE_PLATFORM_WINDOWS_NAME_RESOLVER_H_
#define TREMVALE_PLATFORM_WINDOWS_NAME_RESOLVER_H_

#include <optional>
#include <string>
#include <string_view>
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

// Maps full DOS path `path` without its drive ("\SRC\MAIN.C", "\") onto
// the host below drive root `root`, one component at a time, each read
// from its directory's listing (a search by name would also match the
// volume's generated short names). A component that names nothing keeps
// its own spelling, so that what is created carries the DOS spelling; a
// trailing dot goes, as DOS takes "NAME." for "NAME". None when a
// component could lead elsewhere than below the root ("." or ".."), could
// name a stream of a file (":") or holds a character that no Windows name
// may hold.
std::optional<WindowsPath> ResolveWindowsPath(const std::string& root, std::string_view path);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_NAME_RESOLVER_H_
