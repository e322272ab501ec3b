// files: the paths that a copy would visit, as the project file records them.

#include <set>
#include <string>

#include "platform/dos/ascii.h"
#include "prj/prj_command.h"
#include "prj/read_project.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/project_format.h"

namespace tremvale {

int RunFiles(const FilesSettings& settings, const PrjOutput& output) {
  std::unique_ptr<ProjectImage> image = ReadProject(settings.file, output);
  if (!image)
    return kPrjFailure;
  FileListSection fileList(image->File());
  DependencySection dependencies(image->File());
  // A record that cannot be read whole shows as empty: this command shows
  // what the file holds, and telling the damage is check's part.
  (void)dependencies.Load();
  (void)fileList.Load();

  // A DOS name is the same file in any letter case: each is listed once.
  std::set<std::string> listed;
  char separator = settings.nulSeparated ? '\0' : '\n';
  // On lines, a control byte is shown as an escape: a recorded name that
  // holds a line feed would reach xargs as two names, and one that holds
  // an escape sequence would drive the terminal. NUL-ended names are the
  // recorded bytes.
  auto list = [&](std::string_view path) {
    if (path.empty() || !listed.insert(AsciiUpper(path)).second)
      return;
    if (settings.nulSeparated)
      output.out << path << separator;
    else
      output.out << VisibleText(path) << separator;
  };
  for (int index = 0; index < fileList.Count(); ++index) {
    FileEntryView entry = *fileList.GetEntry(index);
    if (entry.EndFlag())
      break;
    list(entry.Path());
    if (settings.dependencies && entry.DependencyNode() != kNoDependencyNode) {
      for (std::string_view path : dependencies.DependencyPaths(dependencies.GetNode(entry.DependencyNode())))
        list(path);
    }
  }
  return kPrjSuccess;
}

}  // namespace tremvale
