#ifndef TREMVALE_COPY_SHORT_NAME_CUT_H_
#define TREMVALE_COPY_SHORT_NAME_CUT_H_

#include <string>
#include <string_view>

namespace tremvale {

// The path DOS opens for `path`: each component's name cut to 8
// characters and its extension (from the first dot) to 3, as DOS cuts a
// name it is given ("strstream.h" opens "strstrea.h", "include.dir\x.h"
// opens "include.dir\x.h" and "longfolder\a.cpp" "longfold\a.cpp"). The
// drive, the separators and "." and ".." stay as written; letter case is
// kept.
std::string CutToShortNames(std::string_view path);

}  // namespace tremvale

#endif  // TREMVALE_COPY_SHORT_NAME_CUT_H_
