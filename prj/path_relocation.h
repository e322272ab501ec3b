#ifndef TREMVALE_PRJ_PATH_RELOCATION_H_
#define TREMVALE_PRJ_PATH_RELOCATION_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.h"

namespace tremvale {

// The rewriting of recorded paths after a project has moved: a path that
// begins with the old prefix, as whole components and ignoring letter case
// as DOS does, has that prefix replaced by the new one. 'C:\OLD' moves
// 'C:\OLD\A.C' and 'c:\old' itself, not 'C:\OLDER\A.C'. A backslash at the
// end of either prefix makes no difference.
//
// Given the project file's folder (the directories a copy started there
// has), a path without a drive that does not begin with the prefix as it
// is written is made full against that folder, as the copy makes it
// full, and moved when its full form begins with the full form of the old
// prefix. It keeps its form: a path relative to the folder
// ('..\..\BORLANDC\INCLUDE\DOS.H') stays relative to it, one from the root
// ('\BORLANDC\INCLUDE\DOS.H') stays so, unless the new place is on another
// drive, which only a full path reaches.
class PathRelocation {
 public:
  PathRelocation(std::string_view from, std::string_view to,
                 std::optional<WorkingDirectories> projectFolder = std::nullopt);

  // The moved path, or none when `path` does not begin with the prefix.
  std::optional<std::string> Relocate(std::string_view path) const;
  // A list of paths separated by ';' with each item moved, separators and
  // empty items kept; none when no item moves.
  std::optional<std::string> RelocateList(std::string_view list) const;

  // The full path that recorded `path` names from the project file's
  // folder, none without the folder or where none can be formed.
  std::optional<std::string> FullPathOf(std::string_view path) const;

 private:
  std::optional<std::string> RelocateFromFolder(std::string_view path) const;

  std::string from_;
  std::string to_;
  std::optional<WorkingDirectories> folder_;
  std::optional<std::string> fullFrom_;  // the prefixes made full against the folder
  std::optional<std::string> fullTo_;
};

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PATH_RELOCATION_H_
