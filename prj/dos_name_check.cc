#include "prj/dos_name_check.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

namespace {

std::optional<std::string> ComponentProblem(std::string_view component) {
  if (component.empty() || component == "." || component == "..")
    return std::nullopt;
  size_t dots = size_t(std::count(component.begin(), component.end(), '.'));
  if (dots > 1)
    return "\"" + VisibleText(component) + "\" holds more than one dot";
  size_t dot = component.find('.');
  std::string_view name = component.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
  if (name.size() > kMaxNameLength || extension.size() > kMaxExtensionLength - 1)
    return "\"" + VisibleText(component) + "\" is longer than a DOS name (8 characters, a dot and 3)";
  return std::nullopt;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<std::string> DosPathProblem(std::string_view path) {
  if (path.size() > kMaxPathLength)
    return std::to_string(path.size()) + " characters, more than the " + std::to_string(kMaxPathLength) +
           " of a DOS path";
  if (HasAsciiControl(path))
    return "it holds a control character";
  if (HasControlOrWildcard(path))
    return "it holds a wildcard";
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0]))
    rest.remove_prefix(2);
  if (rest.find(':') != std::string_view::npos)
    return "it holds a colon that follows no drive letter";
  for (std::string_view component : SplitAtDelimiters(rest, "\\/"))
    if (std::optional<std::string> problem = ComponentProblem(component))
      return problem;
  return std::nullopt;
}

}  // namespace tremvale
