/*
 * Cuts a path to 8.3 names in one pass, copying the drive and the separators and cutting what lies
 * between them.
 */
#include "copy/short_name_cut.h"

#include <algorithm>

namespace tremvale {

namespace {

constexpr size_t kNameField = 8;
constexpr size_t kExtensionField = 3;

void AppendCutComponent(std::string& out, std::string_view component) {
  if (component == "." || component == "..") {
    out += component;
    return;
  }
  size_t dot = component.find('.');
  std::string_view name = component.substr(0, dot);
  out += name.substr(0, std::min(name.size(), kNameField));
  if (dot == std::string_view::npos)
    return;
  // Later dots count among the 3 characters: "a.b.cd" has the extension "b.cd" and becomes
  // "a.b.c".
  std::string_view extension = component.substr(dot + 1);
  out += '.';
  out += extension.substr(0, std::min(extension.size(), kExtensionField));
}

}  // namespace

std::string CutToShortNames(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  if (path.size() >= 2 && path[1] == ':') {
    out += path.substr(0, 2);
    path.remove_prefix(2);
  }
  size_t start = 0;
  // Goes one step past the end, so that the last component, which no separator closes, is added
  // too.
  for (size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '\\' && path[at] != '/')
      continue;
    AppendCutComponent(out, path.substr(start, at - start));
    if (at < path.size())
      out += path[at];
    start = at + 1;
  }
  return out;
}

}  // namespace tremvale
