// A libFuzzer target: arbitrary bytes as a project file, through what
// tremvale-prj's show, check and writers do with one. Whatever the bytes,
// nothing may be read outside the file, the JSON description must be valid
// (its texts valid UTF-8), saving every loaded section back must give the
// file's own bytes, and a dependency table laid out anew must read back
// with each new name in its node.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "prj/dependency_table_rebuild.h"
#include "prj/description_json_writer.h"
#include "prj/project_damage.h"
#include "prj/project_description.h"
#include "prj/project_image.h"
#include "prj/project_rewrite.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/option_section.h"
#include "testing/project_file_builder.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

void Require(bool condition) {
  if (!condition)
    std::abort();
}

void SavedSectionsGiveTheSameBytes(ProjectImage& image) {
  FileListSection fileList(image.File());
  DependencySection dependencies(image.File());
  OptionSection options(image.File());
  std::vector<RecordReplacement> records;
  for (ProjectSection* section : {static_cast<ProjectSection*>(&fileList), static_cast<ProjectSection*>(&dependencies),
                                  static_cast<ProjectSection*>(&options)}) {
    if (section->IsFound() && section->Load() == 0)
      records.push_back({section->RecordOffset(), SavedRecord(*section)});
  }
  Require(RewriteImage(image, records) == image.Bytes());
}

void RebuiltTableReadsBack(ProjectImage& image) {
  DependencySection dependencies(image.File());
  if (dependencies.Load() != 0 || !dependencies.HasPayload())
    return;
  std::map<int, std::string> paths;
  for (int k = 1; k <= dependencies.Count(); ++k) {
    std::optional<NodeView> node = dependencies.GetNode(k);
    if (node && !node->IsDependencyList() && node->NamePath())
      paths[k] = "D:\\MOVED\\" + std::string(*node->NamePath());
  }
  std::string error;
  std::optional<std::vector<uint8_t>> rebuilt = RebuildDependencyTable(dependencies.Payload(), paths, error);
  if (!rebuilt)
    return;
  ProjectImage moved(ProjectFileBuilder().Header().Record(kDependencyTag, *rebuilt).End().Bytes());
  DependencySection after(moved.File());
  Require(after.Load() == 0 && after.Count() == dependencies.Count());
  for (const auto& [k, path] : paths) {
    std::optional<NodeView> node = after.GetNode(k);
    Require(node && node->NamePath() == path);
  }
}

}  // namespace
}  // namespace tremvale

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tremvale;
  ProjectImage image(std::vector<uint8_t>(data, data + size));
  std::ostringstream text, json;
  HeldProjectBytes bytes(image.View());
  DescribeProject(image.File(), bytes, "FUZZ.PRJ", true, *DescriptionTextWriter(text));
  Require(!text.str().empty());
  DescribeProject(image.File(), bytes, "FUZZ.PRJ", true, *DescriptionJsonWriter(json));
  Require(!nlohmann::json::parse(json.str()).is_null());
  FindDamage(image.File(), bytes);
  SavedSectionsGiveTheSameBytes(image);
  RebuiltTableReadsBack(image);
  return 0;
}
