#ifndef TREMVALE_COPY_MIRROR_PATH_H_
#define TREMVALE_COPY_MIRROR_PATH_H_

#include <optional>
#include <string>
#include <string_view>

namespace tremvale {

// The place of `source` (a full path) in the output tree: the drive and
// directory of `outputPath` (which ends in a backslash; anything after its
// last backslash is dropped), then the source's directory without its
// leading backslash, its name and its extension. The source's drive is not
// used, so 'C:\INC\STDIO.H' and 'E:\INC\STDIO.H' share one target.
//
// None when a directory would not survive the split whole (the output
// path's or the source's longer than a DOS directory's 65 characters), when
// the joined directory exceeds 65 characters or the target 79: a cut path
// would put the copy somewhere else.
std::optional<std::string> MirrorPath(std::string_view outputPath, std::string_view source);

}  // namespace tremvale

#endif  // TREMVALE_COPY_MIRROR_PATH_H_
