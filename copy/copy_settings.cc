#include "copy/copy_settings.h"

#include <string>

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

std::string OutputPathText(std::string_view given) {
  std::string path = AsciiUpper(given);
  if (!path.empty() && path.back() != '\\')
    path += '\\';
  return path;
}

// The lists' buffers are sized; a longer list is refused rather than cut,
// as a cut list would remove other files.
CopySettingsProblem MakeCopySettings(std::string_view outputPath, std::string_view includeList,
                                     std::string_view excludeList, bool copyDependencies, CopySettings& settings) {
  if (includeList.size() > kMaxFileListLength)
    return SETTINGS_INCLUDES_TOO_LONG;
  if (excludeList.size() > kMaxFileListLength)
    return SETTINGS_EXCLUDES_TOO_LONG;
  std::string path = OutputPathText(outputPath);
  if (path.empty())
    return SETTINGS_OUTPUT_BLANK;
  if (HasAsciiControl(path))
    return SETTINGS_OUTPUT_INVALID;
  if (path.size() > kMaxPathLength)
    return SETTINGS_OUTPUT_TOO_LONG;
  // The output tree holds DOS names only: no wildcard, no colon but the
  // drive's, no component that DOS would cut or refuse.
  if (JudgeDosPath(path) != DOS_NAME_HELD)
    return SETTINGS_OUTPUT_INVALID;
  settings.output = OutputRoot(path);
  settings.copyDependencies = copyDependencies;
  settings.includes = FileList(includeList);
  settings.excludes = FileList(excludeList);
  return SETTINGS_OK;
}

}  // namespace tremvale
