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

// The parts of `path` as SplitPath finds them, but each kept whole: a
// host name longer than a DOS name's fields ('PARSER_TABLE.C') cut to
// them would match the item of another file ('PARSER_TOOLS.C').
PathParts SplitWhole(std::string_view path) {
  PathParts parts;
  size_t start = path.find_first_not_of(' ');
  std::string_view rest = start == std::string_view::npos ? std::string_view() : path.substr(start);
  rest = rest.substr(0, rest.find('\0'));
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  size_t lastSeparator = rest.find_last_of("\\/");
  if (lastSeparator != std::string_view::npos) {
    parts.directory = rest.substr(0, lastSeparator + 1);
    rest.remove_prefix(lastSeparator + 1);
  }
  size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos) {
    parts.extension = rest.substr(dot);
    rest = rest.substr(0, dot);
  }
  parts.name = rest;
  return parts;
}

Filespec ReadFilespec(std::string_view item, int currentDrive) {
  PathParts parts = SplitWhole(item);
  Filespec filespec;
  filespec.drive = parts.drive.empty() ? std::string{char('A' + currentDrive), ':'} : parts.drive;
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
  PathParts parts = SplitWhole(path);
  for (std::string_view item : SplitAtDelimiters(list, ";")) {
    if (Matches(ReadFilespec(item, currentDrive), parts))
      return 1;
  }
  return 0;
}

}  // namespace tremvale
