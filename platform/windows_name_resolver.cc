/*
 * Turns a DOS path into a host path by matching each component, without regard to ASCII case,
 * against its directory's listing. Resolve walks down from the root and asks Find for each name;
 * Find answers from the kept listing and, on a miss, has FreshListing read the directory again.
 * NoteAdded puts the program's own new entries into a kept listing. The pointers that Find and
 * FreshListing return lead into the kept listings, so they must not be used after that listing is
 * read anew or dropped.
 */
#include "platform/windows_name_resolver.h"

#include <windows.h>

#include "platform/ascii.h"
#include "platform/short_name.h"
#include "platform/windows_host_path.h"
#include "platform/windows_text.h"

namespace tremvale {

namespace {

// Characters that no Windows name holds; "*" and "?" are left to the last
// component of a search, which is never opened.
bool IsForbiddenInName(char c) {
  // Without the cast, the bytes of a UTF-8 name from 0x80 up could be negative and count as
  // control characters.
  return static_cast<unsigned char>(c) < 0x20 || c == ':' || c == '"' || c == '<' || c == '>' || c == '|';
}

// The host spelling that DOS component `component` asks for, none when it
// cannot be one.
std::optional<std::string_view> HostComponent(std::string_view component) {
  if (component.empty() || component == "." || component == "..")
    return std::nullopt;
  for (char c : component)
    if (IsForbiddenInName(c))
      return std::nullopt;
  while (!component.empty() && component.back() == '.')
    component.remove_suffix(1);
  // A name of dots alone, such as "...", has nothing left.
  if (component.empty())
    return std::nullopt;
  return component;
}

}  // namespace

std::string WindowsPath::Full() const { return name.empty() ? directory : JoinWindowsPath(directory, name); }

std::optional<std::vector<std::string>> WindowsDirectoryNames(const std::string& path) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW(ApiPath(JoinWindowsPath(path, "*")).c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE)
    return std::nullopt;
  std::vector<std::string> names;
  do {
    std::wstring_view name = data.cFileName;
    if (name != L"." && name != L"..")
      names.push_back(Utf8Text(name));
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return names;
}

const std::string* MatchingName(const std::vector<std::string>& names, std::string_view component) {
  const std::string* best = nullptr;
  for (const std::string& name : names)
    if (EqualsNoCase(name, component) && (best == nullptr || name < *best))
      best = &name;
  return best;
}

std::optional<WindowsPath> WindowsNameResolver::Resolve(const std::string& root, std::string_view path) {
  WindowsPath where{root, "", true};
  std::vector<std::string_view> components = SplitAtDelimiters(path, "\\/");
  for (size_t i = 0; i < components.size(); ++i) {
    std::optional<std::string_view> component = HostComponent(components[i]);
    if (!component)
      return std::nullopt;
    if (i > 0)
      where.directory = where.Full();
    // Below a missing directory nothing can exist, so no more listings are read. With only "Src"
    // on the host and new names in capitals, "\src\new\a.c" gives the directory "Src\NEW" below
    // the root, the name "A.C" and `found` false.
    const std::string* match = where.found ? Find(where.directory, *component) : nullptr;
    where.found = match != nullptr;
    where.name = match ? *match : keepNewSpelling_ ? std::string(*component) : AsciiUpper(*component);
  }
  return where;
}

const std::vector<std::string>* WindowsNameResolver::FreshListing(const std::string& directory) {
  ++readings_;
  std::optional<std::vector<std::string>> names = WindowsDirectoryNames(directory);
  if (!names) {
    // A listing kept from before would let Find go on naming entries of a directory that cannot be
    // read.
    listings_.erase(directory);
    return nullptr;
  }
  Listing& listing = listings_[directory];
  listing.names = std::move(*names);
  listing.first.clear();
  for (const std::string& name : listing.names) {
    auto [kept, added] = listing.first.try_emplace(AsciiUpper(name), name);
    // For "main.c" and "MAIN.C" the key is the same and "MAIN.C" stays, as "M" comes before "m" in
    // byte order; MatchingName chooses alike.
    if (!added && name < kept->second)
      kept->second = name;
  }
  return &listing.names;
}

void WindowsNameResolver::NoteAdded(const std::string& directory, const std::string& name) {
  auto kept = listings_.find(directory);
  if (kept == listings_.end())
    return;
  Listing& listing = kept->second;
  auto [first, added] = listing.first.try_emplace(AsciiUpper(name), name);
  if (added || name != first->second)
    listing.names.push_back(name);
  if (!added && name < first->second)
    first->second = name;
}

const std::string* WindowsNameResolver::Find(const std::string& directory, std::string_view component) {
  std::string upper = AsciiUpper(component);
  auto kept = listings_.find(directory);
  if (kept != listings_.end()) {
    auto name = kept->second.first.find(upper);
    if (name != kept->second.first.end())
      return &name->second;
  }
  if (FreshListing(directory) == nullptr)
    return nullptr;
  // FreshListing has just stored this entry, so `at` finds it.
  const Listing& listing = listings_.at(directory);
  auto name = listing.first.find(upper);
  return name == listing.first.end() ? nullptr : &name->second;
}

}  // namespace tremvale
