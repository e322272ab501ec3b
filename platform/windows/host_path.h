#ifndef TREMVALE_PLATFORM_WINDOWS_HOST_PATH_H_
#define TREMVALE_PLATFORM_WINDOWS_HOST_PATH_H_

// Host paths on Windows: absolute, backslash-separated UTF-8 text ("C:\DOS\C",
// "\\server\share\dir"), a drive's root with its backslash ("C:\").

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tremvale {

// `path` in the form that the wide API calls take it without rewriting
// it: the "\\?\" prefix, so that every name is taken as it is written
// (no device names such as CON, no trailing dots dropped, no length
// limit). A relative path is made absolute first.
std::wstring ApiPath(std::string_view path);

// `path` made absolute against the working directory (and the current
// drive), "." and ".." taken out; an absolute path as it stands.
std::string AbsoluteWindowsPath(std::string_view path);

// `directory` and `name` joined by one backslash.
std::string JoinWindowsPath(std::string_view directory, std::string_view name);

// The directory that holds host file `path`; `path` itself for a root.
std::string WindowsDirectoryOf(std::string_view path);

// The path of the file open as `handle`, with every junction and link on
// the way resolved, without the "\\?\" prefix; none when the host cannot
// tell.
std::optional<std::string> FinalPathOf(HANDLE handle);

// The same for the file or directory at `path`.
std::optional<std::string> FinalPathOf(std::string_view path);

// True when `path` is `root` or lies below it, letter case ignored as
// Windows ignores it.
bool LiesUnder(std::string_view path, std::string_view root);

// True when `path` is absolute: a drive letter, colon and backslash, or a
// share ("\\server\share").
bool IsAbsoluteWindowsPath(std::string_view path);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_HOST_PATH_H_
