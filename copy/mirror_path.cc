#include "copy/mirror_path.h"

#include "platform/dos_path.h"

namespace tremvale {

namespace {

// The length of the directory part of `path` as written, before a split
// would cut it to the longest directory a DOS path holds.
size_t DirectoryLengthAsWritten(std::string_view path) {
  size_t start = path.find_first_not_of(' ');
  if (start == std::string_view::npos)
    return 0;
  path.remove_prefix(start);
  path = path.substr(0, path.find('\0'));
  if (path.size() >= 2 && path[1] == ':')
    path.remove_prefix(2);
  size_t lastSeparator = path.find_last_of("\\/");
  return lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
}

}  // namespace

OutputRoot::OutputRoot(std::string_view path) : text_(path) {
  PathParts parts = SplitPath(path);
  drive_ = parts.drive;
  directory_ = parts.directory;
  fits_ = DirectoryLengthAsWritten(path) <= kMaxDirectoryLength;
}

std::optional<std::string> MirrorPath(const OutputRoot& output, std::string_view source) {
  if (!output.Fits() || DirectoryLengthAsWritten(source) > kMaxDirectoryLength)
    return std::nullopt;
  PathParts from = SplitPath(source);
  if (from.cut)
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
