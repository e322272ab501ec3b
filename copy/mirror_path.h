#ifndef TREMVALE_COPY_MIRROR_PATH_H_
#define TREMVALE_COPY_MIRROR_PATH_H_

#include <string>
#include <string_view>

#include "platform/dos/dos_path.h"

namespace tremvale {

// The output path of a run, split once for all its files: its drive and
// directory (anything after its last backslash is dropped).
class OutputRoot {
 public:
  OutputRoot() = default;
  explicit OutputRoot(std::string_view path);

  // The path as given (upper case, ending in a backslash).
  const std::string& Text() const { return text_; }
  const std::string& Drive() const { return drive_; }
  const std::string& Directory() const { return directory_; }
  // False when its directory is longer than a DOS directory: no copy can
  // be placed under it.
  bool Fits() const { return fits_; }
  // True when what FormMirrorPath forms from the parts of a full path (as
  // FullPath gives one) is full as it stands: the output path is full
  // (on a drive that `directories` maps), its directory ending in a
  // backslash.
  bool MirrorsFullPaths(const WorkingDirectories& directories) const {
    return !fullPrefix_.empty() && IsFullPath(fullPrefix_, directories);
  }

 private:
  std::string text_;
  // The drive and directory without the backslash that ends it (but for
  // the root's), for MirrorsFullPaths; empty where the directory ends in
  // none.
  std::string fullPrefix_;
  std::string drive_;
  std::string directory_;
  bool fits_ = true;
};

// The place of a source in the output tree, formed in `target` from
// `from`, the source's full path split by SplitPath: the drive and
// directory of `output`, then the source's directory without its leading
// backslash, its name and its extension. The source's drive is not used,
// so 'C:\INC\STDIO.H' and 'E:\INC\STDIO.H' share one target. `target`
// keeps its buffer, for a caller that forms one target after another;
// `from` must not lie in it.
//
// False (and `target` unspecified) when a part of the source would not
// survive the split whole (a name longer than 8 characters, an extension
// longer than 3, a directory longer than 65), when the output path's
// directory is longer than 65, when the joined directory exceeds 65
// characters or the target 79: a cut path would put the copy somewhere
// else.
bool FormMirrorPath(std::string& target, const OutputRoot& output, const PathParts& from);

}  // namespace tremvale

#endif  // TREMVALE_COPY_MIRROR_PATH_H_
