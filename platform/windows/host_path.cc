/*
 * Converts host paths between the plain UTF-8 form that the program keeps and the wide "\\?\" form
 * handed to Windows. ApiPath completes a relative path through AbsoluteWindowsPath and then adds
 * the prefix. FinalPathOf for a text path opens that form and passes the handle to its overload,
 * which asks Windows for the resolved name and strips the prefix again. Joining, splitting and
 * LiesUnder work on the text alone, without asking the disk.
 */
#include "platform/windows/host_path.h"

#include <vector>

#include "platform/windows/text.h"

namespace tremvale {

namespace {

constexpr std::string_view kVerbatimPrefix = "\\\\?\\";
constexpr std::string_view kVerbatimSharePrefix = "\\\\?\\UNC\\";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string WithoutVerbatimPrefix(std::string path) {
  // The longer prefix is tried first because it begins with the shorter one:
  // "\\?\UNC\server\share" becomes "\\server\share", where the second test would leave
  // "UNC\server\share".
  if (path.compare(0, kVerbatimSharePrefix.size(), kVerbatimSharePrefix) == 0)
    return "\\\\" + path.substr(kVerbatimSharePrefix.size());
  if (path.compare(0, kVerbatimPrefix.size(), kVerbatimPrefix) == 0)
    return path.substr(kVerbatimPrefix.size());
  return path;
}

}  // namespace

std::string AbsoluteWindowsPath(std::string_view path) {
  if (IsAbsoluteWindowsPath(path))
    return std::string(path);
  std::wstring wide = WideText(path);
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0)
    return std::string(path);
  std::vector<wchar_t> buffer(length + 1);
  length = GetFullPathNameW(wide.c_str(), DWORD(buffer.size()), buffer.data(), nullptr);
  // On success the length leaves out the terminator, so one that reaches the buffer's size means
  // the path grew between the two calls.
  if (length == 0 || length >= buffer.size())
    return std::string(path);
  return Utf8Text(std::wstring_view(buffer.data(), length));
}

std::wstring ApiPath(std::string_view path) {
  std::string text = AbsoluteWindowsPath(path);
  // Behind the prefix Windows no longer takes "/" for a separator, so the change has to happen
  // here.
  for (char& c : text)
    if (c == '/')
      c = '\\';
  // Comes before the share test, since this prefix starts with two backslashes as well.
  if (text.compare(0, kVerbatimPrefix.size(), kVerbatimPrefix) == 0)
    return WideText(text);
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\')
    return WideText(std::string(kVerbatimSharePrefix) + text.substr(2));
  return WideText(std::string(kVerbatimPrefix) + text);
}

std::string JoinWindowsPath(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (joined.empty() || !IsSeparator(joined.back()))
    joined += '\\';
  joined += name;
  return joined;
}

std::string WindowsDirectoryOf(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  if (slash == std::string_view::npos)
    return std::string(path);
  // "C:\NAME" lies in the root "C:\", which keeps its backslash.
  if (slash == 2 && path[1] == ':')
    return std::string(path.substr(0, 3));
  return std::string(path.substr(0, slash));
}

std::optional<std::string> FinalPathOf(HANDLE handle) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0)
      return std::nullopt;
    // For a buffer too small Windows returns the size it needs instead, which the second attempt
    // then provides.
    if (length < buffer.size()) {
      std::string path = WithoutVerbatimPrefix(Utf8Text(std::wstring_view(buffer.data(), length)));
      // A root keeps its backslash, no other directory ends in one.
      if (path.size() > 3 && path.back() == '\\')
        path.pop_back();
      return path;
    }
    buffer.resize(length + 1);
  }
  return std::nullopt;
}

std::optional<std::string> FinalPathOf(std::string_view path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened; the full sharing keeps this
  // handle from blocking others.
  HANDLE handle = CreateFileW(ApiPath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return std::nullopt;
  std::optional<std::string> final = FinalPathOf(handle);
  CloseHandle(handle);
  return final;
}

bool LiesUnder(std::string_view path, std::string_view root) {
  if (path.size() < root.size())
    return false;
  std::wstring head = WideText(path.substr(0, root.size()));
  std::wstring wideRoot = WideText(root);
  if (CompareStringOrdinal(head.data(), int(head.size()), wideRoot.data(), int(wideRoot.size()), TRUE) !=
      CSTR_EQUAL)
    return false;
  // The match must end at a component: "C:\DOS" holds "C:\DOS\C" but not "C:\DOSBOX". A root such
  // as "C:\" brings its own separator. `root` must not be empty, as its last character is read.
  return path.size() == root.size() || IsSeparator(root.back()) || IsSeparator(path[root.size()]);
}

bool IsAbsoluteWindowsPath(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]))
    return true;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

}  // namespace tremvale
