// show: everything a project file holds.

#include "prj/prj_command.h"
#include "prj/project_description.h"
#include "prj/read_project.h"

namespace tremvale {

int RunShow(const ShowSettings& settings, const PrjOutput& output) {
  std::unique_ptr<ProjectImage> image = ReadProject(settings.file, output);
  if (!image)
    return kPrjFailure;
  Json description = DescribeProject(*image, settings.file, settings.dependencies);
  if (settings.json)
    output.out << description.dump(2) << "\n";
  else
    output.out << DescriptionText(description);
  return kPrjSuccess;
}

}  // namespace tremvale
