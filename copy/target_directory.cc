#include "copy/target_directory.h"

#include <vector>

#include "platform/ascii.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace tremvale {

namespace {

// Makes one level. Returns 0 when made, -1 when it existed already
// (`error` DOS_ACCESS_DENIED); any other failure -1 too, `error` set.
int MakeLevel(DosSystem& system, std::string_view level, int& error) {
  error = system.MakeDirectory(level);
  return error == DOS_OK ? 0 : -1;
}

}  // namespace

// Taken from the text as it stands, never from a split, which would cut a
// directory longer than 65 characters and make a stray directory of the
// cut name.
std::string TargetDirectoryOf(std::string_view target) { return std::string(ParentPath(target)); }

int MakePath(DosSystem& system, std::string_view path, int& error) {
  error = DOS_OK;
  std::vector<std::string_view> components = SplitAtDelimiters(path, "\\");
  if (components.empty())
    return 0;

  // The first level runs from the very start of the path, so that a
  // leading backslash stays in front of it.
  const char* pathStart = path.data();
  std::string_view first = components.front();
  std::string level(pathStart, size_t(first.data() + first.size() - pathStart));
  if (level.size() < 2 || level[1] != ':') {
    if (MakeLevel(system, level, error) != 0 && error != DOS_ACCESS_DENIED)
      return -1;
  }

  int result = 0;
  for (size_t i = 1; i < components.size(); ++i) {
    level += '\\';
    level += components[i];
    result = MakeLevel(system, level, error);
    if (result != 0 && error != DOS_ACCESS_DENIED)
      return -1;
  }
  if (result == 0)
    error = DOS_OK;
  return result;
}

int CreateTargetDirectory(DosSystem& system, std::string_view target, std::string& message) {
  std::string directory = TargetDirectoryOf(target);
  int error = DOS_OK;
  if (MakePath(system, directory, error) != 0 && error != DOS_ACCESS_DENIED) {
    // Nothing is made where a link would take it: say why.
    std::string reason = error == DOS_LINK_LEAVES_DRIVE ? std::string(" (") + DosErrorText(error) + ")" : "";
    message = "Cannot create directory " + VisibleText(directory) + reason + "  process aborted!\n";
    return -1;
  }
  return 0;
}

int CreateTargetDirectory(DosSystem& system, std::string_view target) {
  std::string message;
  if (CreateTargetDirectory(system, target, message) == 0)
    return 0;
  system.Write(message);
  return -1;
}

}  // namespace tremvale
