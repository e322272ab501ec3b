// show: everything a project file holds.

#include "prj/description_json_writer.h"
#include "prj/prj_command.h"
#include "prj/project_description.h"
#include "prj/read_project.h"
#include "project/project_format_check.h"

namespace tremvale {

int RunShow(const ShowSettings& settings, const PrjOutput& output) {
  std::string error;
  std::unique_ptr<StreamedProject> project = OpenProject(settings.file, error);
  if (!project) {
    output.Error(settings.file + ": " + error);
    return kPrjFailure;
  }
  // A file that is no project file holds no record chain: what would be
  // read as one is its text.
  if (!settings.force && CheckProjectFormat(project->file) == FORMAT_NOT_PROJECT_FILE) {
    output.Error(settings.file + ": not a project file; give --force to show it anyway");
    return kPrjFailure;
  }
  std::unique_ptr<DescriptionWriter> writer =
      settings.json ? DescriptionJsonWriter(output.out) : DescriptionTextWriter(output.out);
  DescribeProject(project->file, *project->bytes, settings.file, settings.dependencies, *writer);
  return kPrjSuccess;
}

}  // namespace tremvale
