#ifndef TREMVALE_PRJ_PATH_RELOCATION_H_
#define TREMVALE_PRJ_PATH_RELOCATION_H_

#include <optional>
#include <string>
#include <string_view>

namespace tremvale {

// The rewriting of recorded paths after a project has moved: a path that
// begins with the old prefix, as whole components and ignoring letter case
// as DOS does, has that prefix replaced by the new one. 'C:\OLD' moves
// 'C:\OLD\A.C' and 'c:\old' itself, not 'C:\OLDER\A.C'. A backslash at the
// end of either prefix makes no difference.
class PathRelocation {
 public:
  PathRelocation(std::string_view from, std::string_view to);

  // The moved path, or none when `path` does not begin with the prefix.
  std::optional<std::string> Relocate(std::string_view path) const;
  // A list of paths separated by ';' with each item moved, separators and
  // empty items kept; none when no item moves.
  std::optional<std::string> RelocateList(std::string_view list) const;

 private:
  std::string from_;
  std::string to_;
};

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PATH_RELOCATION_H_
