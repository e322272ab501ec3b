#include "copy/file_list_match.h"

#include <string>

#include "copy/wildcard_match.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

namespace {

// An item of the list with its lacking parts filled in.
struct Filespec {
  std::string drive;
  std::string directory;
  std::string name;              // a wildcard pattern
  std::string extensionPattern;  // without its dot
};

Filespec ReadFilespec(std::string_view item, int currentDrive) {
  PathParts parts = SplitPath(item);
  Filespec filespec;
  filespec.drive = parts.drive.empty() ? std::string{char('A' + currentDrive), ':'} : std::string(parts.drive);
  filespec.directory = parts.directory;
  filespec.name = parts.name.empty() ? "*" : parts.name;
  filespec.extensionPattern = parts.extension.empty() ? "*" : parts.extension.substr(1);
  return filespec;
}

// The extension of a split path without its dot; empty when there is none.
std::string_view ExtensionText(const PathParts& parts) {
  std::string_view extension = parts.extension;
  if (!extension.empty())
    extension.remove_prefix(1);
  return extension;
}

bool Matches(const Filespec& filespec, const PathParts& path) {
  return EqualsNoCase(path.drive, filespec.drive) && EqualsNoCase(path.directory, filespec.directory) &&
         WildMatchNoCase(path.name, filespec.name) == 1 &&
         WildMatchNoCase(ExtensionText(path), filespec.extensionPattern) == 1;
}

}  // namespace

int16_t MatchesFileList(std::string_view path, std::string_view list, int currentDrive) {
  PathParts parts = SplitPath(path);
  for (std::string_view item : SplitAtDelimiters(list, ";")) {
    if (Matches(ReadFilespec(item, currentDrive), parts))
      return 1;
  }
  return 0;
}

}  // namespace tremvale
