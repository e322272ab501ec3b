/*
 * Checks a recorded path from the whole to its parts and returns the first problem found, or none.
 * Length, control characters, wildcards and colons are judged before the path is split; then each
 * component gets the verdict of JudgeDosName, which ComponentProblem turns into words.
 */
#include "prj/dos_name_check.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

namespace {

// Words the copier's own verdict on a component, so that check reports
// exactly the names that tremvale refuses.
std::optional<std::string> ComponentProblem(std::string_view component) {
  // An empty component, . and .. are steps in a path rather than names, so they pass unjudged.
  if (component.empty() || component == "." || component == "..")
    return std::nullopt;
  std::string quoted(1, '"');
  quoted += VisibleText(component);
  quoted += '"';
  switch (JudgeDosName(component)) {
  case DOS_NAME_HELD:
    return std::nullopt;
  case DOS_NAME_TOO_LONG:
    return quoted + " is longer than a DOS name (8 characters, a dot and 3)";
  case DOS_NAME_INVALID:
    break;
  }
  // The verdict is already made; the dots only choose its wording.
  if (std::count(component.begin(), component.end(), '.') > 1)
    return quoted + " holds more than one dot";
  return quoted + " is no DOS name (a character DOS forbids in names, or nothing behind its dot)";
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<std::string> DosPathProblem(std::string_view path) {
  if (path.size() > kMaxPathLength)
    return std::to_string(path.size()) + " characters, more than the " + std::to_string(kMaxPathLength) +
           " of a DOS path";
  if (HasAsciiControl(path))
    return "it holds a control character";
  // Control characters have returned above, so a hit here is a wildcard.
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
