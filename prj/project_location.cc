#include "prj/project_location.h"

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace tremvale {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsoluteHostPath(std::string_view path) {
  return (!path.empty() && IsSeparator(path.front())) || (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]));
}

// The DOS form of a relative host path: its components joined with
// backslashes.
std::string DosForm(std::string_view relative) {
  std::string dos;
  for (char c : relative)
    dos += c == '/' ? '\\' : c;
  return dos;
}

// The part of `path` below host directory `root`, none when it lies
// elsewhere; a match ignores the separator's kind.
std::optional<std::string_view> Below(std::string_view path, std::string_view root) {
  while (root.size() > 1 && IsSeparator(root.back()))
    root.remove_suffix(1);
  if (path.size() <= root.size())
    return std::nullopt;
  for (size_t i = 0; i < root.size(); ++i) {
    if (path[i] != root[i] && !(IsSeparator(path[i]) && IsSeparator(root[i])))
      return std::nullopt;
  }
  if (IsSeparator(root.back()))
    return path.substr(root.size());
  if (!IsSeparator(path[root.size()]))
    return std::nullopt;
  return path.substr(root.size() + 1);
}

bool HoldsNoDosName(std::string_view dos) {
  return dos.empty() || HasControlOrWildcard(dos);
}

}  // namespace

std::optional<std::string> DosPathOfHostFile(DosSystem& system, std::string_view hostPath) {
  const WorkingDirectories& directories = system.Directories();
  if (!IsAbsoluteHostPath(hostPath)) {
    std::string dos = DosForm(hostPath);
    if (HoldsNoDosName(dos))
      return std::nullopt;
    return FullPath(dos, directories);
  }
  std::optional<std::string> best;
  size_t bestRoot = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!directories.directory[drive])
      continue;
    std::string rootPath = std::string(1, char('A' + drive)) + ":\\";
    std::optional<std::string> root = system.HostPathFor(rootPath);
    if (!root)
      continue;
    std::optional<std::string_view> below = Below(hostPath, *root);
    if (!below || (best && root->size() <= bestRoot))
      continue;
    std::string dos = DosForm(*below);
    if (HoldsNoDosName(dos))
      continue;
    std::optional<std::string> full = FullPath(rootPath + dos, directories);
    if (full) {
      best = full;
      bestRoot = root->size();
    }
  }
  return best;
}

}  // namespace tremvale
