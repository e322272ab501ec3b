#include "copy/file_list_match.h"

#include "copy/wildcard_match.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_path.h"

namespace tremvale {

namespace {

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
    // Each part kept whole: a host name longer than a DOS name's fields
    // ('PARSER_TABLE.C') cut to them would match the item of another file
    // ('PARSER_TOOLS.C').
    PathParts parts = SplitPathAsWritten(item);
    filespecs_.push_back({std::string(parts.drive), std::string(parts.directory),
                          std::string(parts.name.empty() ? "*" : parts.name),
                          std::string(parts.extension.empty() ? "*" : parts.extension.substr(1))});
  }
}

bool FileList::Matches(std::string_view path, int currentDrive) const {
  if (filespecs_.empty())
    return false;
  PathParts parts = SplitPathAsWritten(path);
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

}  // namespace tremvale
