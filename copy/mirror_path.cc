#include "copy/mirror_path.h"

#include "platform/dos_path.h"

namespace tremvale {

OutputRoot::OutputRoot(std::string_view path) : text_(path) {
  PathParts parts = SplitPath(path);
  drive_ = parts.drive;
  directory_ = parts.directory;
  // Measured as written, before a split would cut the directory to the
  // longest one a DOS path holds.
  fits_ = SplitPathAsWritten(path).directory.size() <= kMaxDirectoryLength;
}

std::optional<std::string> MirrorPath(const OutputRoot& output, std::string_view source) {
  // A split cuts a directory longer than a DOS directory, so a cut
  // source covers that one too.
  PathParts from = SplitPath(source);
  if (!output.Fits() || from.cut)
    return std::nullopt;
  std::string directory = output.Directory();
  if (!from.directory.empty())
    directory += from.directory.substr(1);
  if (directory.size() > kMaxDirectoryLength)
    return std::nullopt;
  std::string target = MergePath(output.Drive(), directory, from.name, from.extension);
  if (target.size() > kMaxPathLength)
    return std::nullopt;
  return target;
}

}  // namespace tremvale
