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

#include "copy/needed_files.h"
#include "prj/build_description.h"
#include "prj/cmake_writer.h"
#include "prj/dependency_table_rebuild.h"
#include "prj/description_json_writer.h"
#include "prj/makefile_writer.h"
#include "prj/needed_build_files.h"
#include "prj/project_damage.h"
#include "prj/project_description.h"
#include "prj/project_image.h"
#include "prj/project_rewrite.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/option_section.h"
#include "testing/project_file_builder.h"
#include "testing/virtual_dos_system.h"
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

// The build description and the two build files of whatever the bytes
// hold: the description is valid JSON, and no recorded name adds a line of
// its own to a makefile (each of its lines is one the writer began).
void ExportedBuildIsWritten(ProjectImage& image) {
  VirtualDosSystem system;
  ProjectLocation location = LocationAt("C:\\FUZZ.PRJ", system.Directories());
  NeededFileSettings needs;
  needs.projectPath = location.dosPath;
  needs.projectHostPath = "FUZZ.PRJ";
  NeededFileSet set = FindNeededFiles(system, image.File(), needs);
  BuildDescription build = BuildOf(set, image.File(), location, std::nullopt, system);
  Require(!BuildJson(build).dump().empty());
  std::string makefile = WriteMakefile(build);
  for (size_t at = 0; at < makefile.size(); ++at) {
    auto byte = uint8_t(makefile[at]);
    if (byte == '\r')
      Require(at + 1 < makefile.size() && makefile[at + 1] == '\n');
    else if (byte == '\n')
      Require(at > 0 && makefile[at - 1] == '\r');
    else
      Require(byte >= 0x20 && byte != 0x7F);
  }
  Require(!WriteCMakeLists(build, CMakePlace{"/tree", "/tree"}).empty());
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
  ExportedBuildIsWritten(image);
  return 0;
}
