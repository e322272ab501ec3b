#include "copy/mirror_path.h"

#include "platform/dos_path.h"

namespace tremvale {

std::optional<std::string> MirrorPath(std::string_view outputPath, std::string_view source) {
  // Measured as written, before a split would cut the directory to the
  // longest one a DOS path holds.
  if (SplitPathAsWritten(outputPath).directory.size() > kMaxDirectoryLength ||
      SplitPathAsWritten(source).directory.size() > kMaxDirectoryLength)
    return std::nullopt;
  PathParts output = SplitPath(outputPath);
  PathParts from = SplitPath(source);
  if (from.cut)
    return std::nullopt;
  std::string directory(output.directory);
  if (!from.directory.empty())
    directory += from.directory.substr(1);
  if (directory.size() > kMaxDirectoryLength)
    return std::nullopt;
  std::string target = MergePath(output.drive, directory, from.name, from.extension);
  if (target.size() > kMaxPathLength)
    return std::nullopt;
  return target;
}

}  // namespace tremvale
