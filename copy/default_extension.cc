/*
 * The path is always rebuilt from its split parts, so one that has an extension may change too.
 */
#include "copy/default_extension.h"

#include "platform/dos/dos_path.h"

namespace tremvale {

std::string ApplyDefaultExtension(std::string_view path, std::string_view extension) {
  PathParts parts = SplitPath(path);
  if (parts.extension.empty())
    parts.extension = extension;
  return MergePath(parts.drive, parts.directory, parts.name, parts.extension);
}

}  // namespace tremvale
