#ifndef TREMVALE_COPY_FILE_LIST_MATCH_H_
#define TREMVALE_COPY_FILE_LIST_MATCH_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tremvale {

// A filespec list, read once: its items are separated by semicolons (empty
// items are dropped). Each item is a DOS path whose drive and directory are
// literal and whose name and extension may hold the wildcards * and ?. An
// item without a drive stands for the current drive; one without a
// directory matches only paths without one, so '*.OBJ' matches no full
// path; a missing name is "*", a missing extension matches any extension
// or none, and a lone dot matches only a path without an extension. Letter
// case never matters. Parts are compared whole, also where a host name is
// longer than a DOS name's eight and three characters.
class FileList {
 public:
  FileList() = default;
  explicit FileList(std::string_view list);

  // True when the list has no item.
  bool Empty() const { return filespecs_.empty(); }

  // True when some item matches `path`, the full path of a file; an item
  // without a drive stands for `currentDrive` (0 for A:).
  bool Matches(std::string_view path, int currentDrive) const;

 private:
  // An item with its lacking name and extension filled in.
  struct Filespec {
    std::string drive;             // empty: the current drive
    std::string directory;
    std::string name;              // a wildcard pattern
    std::string extensionPattern;  // without its dot
  };

  std::vector<Filespec> filespecs_;
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_FILE_LIST_MATCH_H_
