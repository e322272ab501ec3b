#ifndef TREMVALE_COPY_FILE_LIST_MATCH_H_
#define TREMVALE_COPY_FILE_LIST_MATCH_H_

#include <cstdint>
#include <string_view>

namespace tremvale {

// Whether some item of a filespec list matches `path`, the full
// path of a file: 1 when one does, 0 otherwise.
//
// The list's items are separated by semicolons (empty items are dropped).
// Each item is a DOS path whose drive and directory are literal and whose
// name and extension may hold the wildcards * and ?. An item without a
// drive stands for `currentDrive` (0 for A:); one without a directory
// matches only paths without one, so '*.OBJ' matches no full path; a
// missing name is "*", a missing extension matches any extension or none,
// and a lone dot matches only a path without an extension. Letter case
// never matters. Parts are compared whole, also where a host name is
// longer than a DOS name's eight and three characters.
int16_t MatchesFileList(std::string_view path, std::string_view list, int currentDrive);

}  // namespace tremvale

#endif  // TREMVALE_COPY_FILE_LIST_MATCH_H_
