/*
 * Respells the tail of a target path in place, character by character. Capitals and small letters
 * need the target's text alone. The host's case works in two layers: the host's path below the
 * drive's root is laid over the target first, then the names found in `spellings` go on top and so
 * win.
 */
#include "copy/target_case.h"

#include <optional>

#include "platform/ascii.h"

namespace tremvale {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The host's spelling of `sourcePath` below its drive's root, with
// backslashes; none where the host gives none that matches the DOS names
// letter for letter.
std::optional<std::string> HostSpelling(std::string_view sourcePath, DosSystem& system) {
  if (sourcePath.size() < 3 || !IsSeparator(sourcePath[2]))
    return std::nullopt;
  std::optional<std::string> host = system.HostPathFor(sourcePath);
  std::optional<std::string> root = system.HostPathFor(sourcePath.substr(0, 3));
  if (!host || !root || host->size() < root->size() || host->compare(0, root->size(), *root) != 0)
    return std::nullopt;
  std::string below = host->substr(root->size());
  // The host's root may come with or without a closing separator; dropping one here makes index 0
  // the first letter of the first name, as in `dosBelow`.
  if (!below.empty() && IsSeparator(below.front()))
    below.erase(0, 1);
  std::string_view dosBelow = sourcePath.substr(3);
  if (below.size() != dosBelow.size())
    return std::nullopt;
  for (size_t i = 0; i < below.size(); ++i) {
    if (IsSeparator(below[i]))
      below[i] = '\\';
    if (AsciiUpper(below[i]) != AsciiUpper(dosBelow[i]) && !(IsSeparator(below[i]) && IsSeparator(dosBelow[i])))
      return std::nullopt;
  }
  return below;
}

// Gives each component of the mirrored part that `spellings` holds its
// spelling there; the part begins at `from` in `target`, at 3 in
// `sourcePath`.
void SpellAsTheSourcesDo(std::string& target, size_t from, std::string_view sourcePath,
                         const TargetSpellings& spellings) {
  // Grows by one component a turn: for "C:\Demo\gfx" it is "C:\DEMO", then "C:\DEMO\GFX".
  // Backslashes join it even where the source has '/', since the map's keys are written so.
  std::string key(sourcePath.substr(0, 2));
  key = AsciiUpper(key);
  size_t start = 3;
  while (start < sourcePath.size()) {
    size_t end = sourcePath.find_first_of("\\/", start);
    if (end == std::string_view::npos)
      end = sourcePath.size();
    key += '\\';
    key += AsciiUpper(sourcePath.substr(start, end - start));
    auto spelled = spellings.find(key);
    if (spelled != spellings.end() && spelled->second.size() == end - start) {
      // With `from` at 7, the "gfx" that starts at 8 in "C:\Demo\gfx" lies at 7 + (8 - 3) = 12 in
      // the target.
      size_t at = from + (start - 3);
      for (size_t i = 0; i < spelled->second.size() && at + i < target.size(); ++i) {
        if (AsciiUpper(spelled->second[i]) == AsciiUpper(target[at + i]))
          target[at + i] = spelled->second[i];
      }
    }
    start = end + 1;
  }
}

}  // namespace

void SpellMirroredPart(std::string& target, size_t from, std::string_view sourcePath, TargetCase letterCase,
                       DosSystem& system, const TargetSpellings* spellings) {
  if (letterCase == TARGET_CASE_AS_FORMED || from > target.size())
    return;
  switch (letterCase) {
    case TARGET_CASE_UPPER:
      for (size_t i = from; i < target.size(); ++i)
        target[i] = AsciiUpper(target[i]);
      return;
    case TARGET_CASE_LOWER:
      for (size_t i = from; i < target.size(); ++i)
        target[i] = AsciiLower(target[i]);
      return;
    default:
      break;
  }
  std::optional<std::string> spelling = HostSpelling(sourcePath, system);
  if (spelling && spelling->size() == target.size() - from) {
    for (size_t i = 0; i < spelling->size(); ++i) {
      // HostSpelling gives only backslashes as separators, so a '/' in the target differs here and
      // stays.
      if (AsciiUpper((*spelling)[i]) == AsciiUpper(target[from + i]))
        target[from + i] = (*spelling)[i];
    }
  }
  // Tried even where the host gave no spelling. Equal lengths let a place in the source stand for
  // the same place in the target.
  if (spellings && !spellings->empty() && sourcePath.size() - 3 == target.size() - from)
    SpellAsTheSourcesDo(target, from, sourcePath, *spellings);
}

}  // namespace tremvale
