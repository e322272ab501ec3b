/*
 * Walks a DOS path from the root down, turning each component into a host name through the
 * directory cache; each name, found or not, becomes part of the directory that the next is looked
 * up in.
 */
#include "platform/host_name_resolver.h"

#include <algorithm>

namespace tremvale {

namespace {

bool IsSafeComponent(std::string_view component) {
  return component != "." && component != ".." && component.find('\0') == std::string_view::npos;
}

}  // namespace

// A root has no name, and joining the empty one would leave a trailing slash.
std::string HostPath::Full() const { return name.empty() ? directory : JoinHostPath(directory, name); }

std::string JoinHostPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '/')
    path += '/';
  path += name;
  return path;
}

std::optional<HostPath> HostNameResolver::Resolve(const std::string& root, std::string_view path) {
  HostPath where{root, "", true};
  // Components one by one; runs of separators count as one.
  for (size_t start = path.find_first_not_of("\\/"); start != std::string_view::npos;
       start = path.find_first_not_of("\\/", start)) {
    size_t end = std::min(path.find_first_of("\\/", start), path.size());
    std::string_view component = path.substr(start, end - start);
    start = end;
    if (!IsSafeComponent(component))
      return std::nullopt;
    // For "\SRC\SUB" the second round moves the host name of "SRC" into the directory before
    // looking up "SUB", so `found` ends up telling of the last component alone.
    if (!where.name.empty())
      where.directory = JoinHostPath(where.directory, where.name);
    where.name = HostName(where.directory, component, where.found);
  }
  return where;
}

std::string HostNameResolver::HostName(const std::string& directory, std::string_view component,
                                       bool& found) {
  const std::string* name = cache_.Find(directory, component).name;
  found = name != nullptr;
  return name ? *name : std::string(component);
}

}  // namespace tremvale
