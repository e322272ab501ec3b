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
// None when a part of the source would not survive the split whole (a
// name longer than 8 characters, an extension longer than 3, a directory
// longer than 65), when the output path's directory is longer than 65,
// when the joined directory exceeds 65 characters or the target 79: a cut
// path would put the copy somewhere else.
std::optional<std::string> MirrorPath(std::string_view outputPath, std::string_view source);

}  // namespace tremvale

#endif  // TREMVALE_COPY_MIRROR_PATH_H_
