#include "copy/target_directory.h"

#include <vector>

#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"

namespace tremvale {

// Taken from the text as it stands, never from a split, which would cut a
// directory longer than 65 characters and make a stray directory of the
// cut name.
std::string TargetDirectoryOf(std::string_view target) { return std::string(ParentPath(target)); }

DosError MakePath(DosSystem& system, std::string_view path) {
  std::vector<std::string_view> components = SplitAtDelimiters(path, "\\");
  if (components.empty())
    return DOS_OK;

  // The first level runs from the very start of the path, so that a
  // leading backslash stays in front of it.
  const char* pathStart = path.data();
  std::string_view first = components.front();
  std::string level(pathStart, size_t(first.data() + first.size() - pathStart));
  if (level.size() < 2 || level[1] != ':') {
    DosError error = system.MakeDirectory(level);
    if (error != DOS_OK && error != DOS_ACCESS_DENIED)
      return error;
  }

  // Only the last level's answer says whether the path was made here.
  DosError last = DOS_OK;
  for (size_t i = 1; i < components.size(); ++i) {
    level += '\\';
    level += components[i];
    last = system.MakeDirectory(level);
    if (last != DOS_OK && last != DOS_ACCESS_DENIED)
      return last;
  }
  return last;
}

DosError CreateTargetDirectory(DosSystem& system, std::string_view target, std::string& message) {
  std::string directory = TargetDirectoryOf(target);
  DosError error = MakePath(system, directory);
  // A directory that was there already is as good as one made.
  if (error == DOS_OK || error == DOS_ACCESS_DENIED)
    return DOS_OK;
  // Nothing is made where a link would take it: say why.
  std::string reason = error == DOS_LINK_LEAVES_DRIVE ? std::string(" (") + DosErrorText(error) + ")" : "";
  message = "Cannot create directory " + VisibleText(directory) + reason + "  process aborted!\n";
  return error;
}

DosError CreateTargetDirectory(DosSystem& system, std::string_view target) {
  std::string message;
  DosError error = CreateTargetDirectory(system, target, message);
  if (error != DOS_OK)
    system.Write(message);
  return error;
}

}  // namespace tremvale
