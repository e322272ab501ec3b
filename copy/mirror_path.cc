#include "copy/mirror_path.h"

#include "platform/dos/dos_path.h"

namespace tremvale {

OutputRoot::OutputRoot(std::string_view path) : text_(path) {
  PathParts parts = SplitPath(path);
  drive_ = parts.drive;
  directory_ = parts.directory;
  // Measured as written, before a split would cut the directory to the
  // longest one a DOS path holds.
  fits_ = SplitPathAsWritten(path).directory.size() <= kMaxDirectoryLength;
  if (!directory_.empty() && directory_.back() == '\\') {
    fullPrefix_ = drive_ + directory_;
    if (fullPrefix_.size() > 3)
      fullPrefix_.pop_back();
  }
}

// Joined as MergePath joins the output's drive, the joined directory, the
// name and the extension, without forming the directory on its own.
bool FormMirrorPath(std::string& target, const OutputRoot& output, const PathParts& from) {
  // A split cuts a directory longer than a DOS directory, so a cut
  // source covers that one too.
  if (!output.Fits() || from.cut)
    return false;
  std::string_view below = from.directory.empty() ? std::string_view() : from.directory.substr(1);
  size_t directorySize = output.Directory().size() + below.size();
  if (directorySize > kMaxDirectoryLength)
    return false;
  target.clear();
  if (!output.Drive().empty()) {
    target += output.Drive().front();
    target += ':';
  }
  target += output.Directory();
  target += below;
  if (directorySize != 0 && target.back() != '\\' && target.back() != '/')
    target += '\\';
  target += from.name;
  if (!from.extension.empty() && from.extension.front() != '.')
    target += '.';
  target += from.extension;
  return target.size() <= kMaxPathLength;
}

}  // namespace tremvale
