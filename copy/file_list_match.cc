#include "copy/file_list_match.h"

#include "copy/wildcard_match.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

namespace {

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

// The extension of a split path without its dot; empty when there is none.
std::string_view ExtensionText(const PathParts& parts) {
  std::string_view extension = parts.extension;
  if (!extension.empty())
    extension.remove_prefix(1);
  return extension;
}

// The drive that an item without one stands for.
bool IsDrive(std::string_view drive, int currentDrive) {
  return drive.size() == 2 && drive[1] == ':' && AsciiUpper(drive[0]) == char('A' + currentDrive);
}

}  // namespace

FileList::FileList(std::string_view list) {
  for (std::string_view item : SplitAtDelimiters(list, ";")) {
    PathParts parts = SplitWhole(item);
    filespecs_.push_back({parts.drive, parts.directory, parts.name.empty() ? "*" : parts.name,
                          parts.extension.empty() ? "*" : parts.extension.substr(1)});
  }
}

bool FileList::Matches(std::string_view path, int currentDrive) const {
  if (filespecs_.empty())
    return false;
  PathParts parts = SplitWhole(path);
  for (const Filespec& filespec : filespecs_) {
    bool drive = filespec.drive.empty() ? IsDrive(parts.drive, currentDrive)
                                        : EqualsNoCase(parts.drive, filespec.drive);
    if (drive && EqualsNoCase(parts.directory, filespec.directory) &&
        WildMatchNoCase(parts.name, filespec.name) == 1 &&
        WildMatchNoCase(ExtensionText(parts), filespec.extensionPattern) == 1)
      return true;
  }
  return false;
}

int16_t MatchesFileList(std::string_view path, std::string_view list, int currentDrive) {
  return FileList(list).Matches(path, currentDrive) ? 1 : 0;
}

}  // namespace tremvale
