// relocate: rewrites the recorded paths of a project that has moved.

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "prj/dependency_table_rebuild.h"
#include "prj/option_change.h"
#include "prj/path_relocation.h"
#include "prj/prj_command.h"
#include "prj/project_description.h"
#include "prj/project_rewrite.h"
#include "prj/read_project.h"
#include "prj/write_project.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/little_endian.h"
#include "project/option_section.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

// What one relocation run changes, and the first reason to change nothing.
class Relocation {
 public:
  Relocation(const RelocateSettings& settings, const PrjOutput& output)
      : settings_(settings), output_(output), paths_(settings.from, settings.to) {}

  // False, with the message written, when the file must stay as it is.
  bool MoveFileList(FileListSection& fileList);
  bool MoveDependencies(DependencySection& dependencies, std::vector<RecordReplacement>& records);
  bool MoveOptions(OptionSection& options);

  int moved = 0;

 private:
  void Tell(const std::string& what, std::string_view before, const std::string& after) {
    output_.out << what << ": \"" << PrintableText(before) << "\" -> \"" << PrintableText(after) << "\"\n";
    ++moved;
  }
  bool Refuse(const std::string& why) {
    output_.Error(settings_.file + ": " + why + "; nothing written");
    return false;
  }

  const RelocateSettings& settings_;
  const PrjOutput& output_;
  PathRelocation paths_;
};

// Each path of the list proper, within its entry's field.
bool Relocation::MoveFileList(FileListSection& fileList) {
  for (int index = 0; index < fileList.Count(); ++index) {
    FileEntryView entry = *fileList.GetEntry(index);
    if (entry.EndFlag())
      break;
    std::string before(entry.Path());
    std::optional<std::string> after = paths_.Relocate(before);
    if (!after)
      continue;
    if (after->size() >= kFileEntryPathSize)
      return Refuse("file list entry " + std::to_string(index) + " would hold \"" + PrintableText(*after) + "\", " +
                    std::to_string(after->size()) + " characters; an entry holds at most " +
                    std::to_string(kFileEntryPathSize - 1));
    std::span<uint8_t> field = entry.Bytes().subspan(kFileEntryPathOffset, kFileEntryPathSize);
    std::memcpy(field.data(), after->data(), after->size());
    field[after->size()] = 0;
    Tell("file list entry " + std::to_string(index), before, *after);
  }
  return true;
}

// The name nodes that dependency lists name: in place where every new
// name has its old length, in a table laid out anew where one does not.
bool Relocation::MoveDependencies(DependencySection& dependencies, std::vector<RecordReplacement>& records) {
  std::set<int> names;
  for (int k = 1; k <= dependencies.Count(); ++k) {
    std::optional<NodeView> node = dependencies.GetNode(k);
    if (!node || !node->IsDependencyList())
      continue;
    for (int i = 1; i < node->CellCount(); ++i) {
      std::optional<uint16_t> cell = node->CellNode(i);
      if (!cell || *cell == kDependencyListEnd)
        break;
      if (dependencies.GetNode(*cell) && dependencies.GetNode(*cell)->NamePath())
        names.insert(*cell);
    }
  }
  std::map<int, std::string> renamed;
  bool sameLengths = true;
  for (int k : names) {
    std::string_view before = *dependencies.GetNode(k)->NamePath();
    if (std::optional<std::string> after = paths_.Relocate(before)) {
      sameLengths = sameLengths && after->size() == before.size();
      renamed[k] = *after;
      Tell("dependency node " + std::to_string(k), before, *after);
    }
  }
  if (renamed.empty())
    return true;
  if (sameLengths) {
    for (const auto& [k, path] : renamed)
      std::memcpy(dependencies.GetNode(k)->Bytes().data() + kNameNodePathOffset, path.data(), path.size());
    records.push_back({dependencies.RecordOffset(), SavedRecord(dependencies)});
    return true;
  }
  std::string error;
  std::optional<std::vector<uint8_t>> payload = RebuildDependencyTable(dependencies.Payload(), renamed, error);
  if (!payload)
    return Refuse(error);
  std::vector<uint8_t> record(kRecordHeadSize);
  WriteWord(record, kRecordTagOffset, kDependencyTag);
  WriteWord(record, kRecordLengthOffset, uint16_t(payload->size()));
  record.insert(record.end(), payload->begin(), payload->end());
  records.push_back({dependencies.RecordOffset(), record});
  return true;
}

// The directory and defines options, item by item.
bool Relocation::MoveOptions(OptionSection& options) {
  for (uint16_t id : {kOptionText301, kOptionText302, kOptionLibraryDirectories, kOptionText307}) {
    std::optional<OptionItem> item = options.FindItem(id);
    if (!item)
      continue;
    std::optional<std::string_view> text = ReadText(item->value, 0);
    std::optional<std::string> after = paths_.RelocateList(text.value_or(""));
    if (!after)
      continue;
    std::string before(text.value_or(""));
    OptionChange change = ApplyAssignment(options, {id, *after});
    if (!change.changed)
      return Refuse(change.refusal);
    Tell("option " + OptionName(id), before, *after);
  }
  return true;
}

}  // namespace

int RunRelocate(const RelocateSettings& settings, const PrjOutput& output) {
  if (settings.from.empty()) {
    output.Error("relocate: --from must not be empty");
    return kPrjUsage;
  }
  std::optional<ProjectToRewrite> project = ReadProjectToRewrite(settings.file, output);
  if (!project)
    return kPrjFailure;
  const std::unique_ptr<ProjectImage>& image = project->image;
  FileListSection fileList(image->File());
  DependencySection dependencies(image->File());
  OptionSection options(image->File());
  for (ProjectSection* section : std::initializer_list<ProjectSection*>{&fileList, &dependencies, &options}) {
    if (section->Load() != 0) {
      output.Error(settings.file + ": the " + std::string(section == &fileList ? "file list" : section == &options ? "option" : "dependency") +
                   " record does not load; nothing written");
      return kPrjFailure;
    }
  }
  Relocation relocation(settings, output);
  std::vector<RecordReplacement> records;
  if (!relocation.MoveFileList(fileList) || !relocation.MoveDependencies(dependencies, records) ||
      !relocation.MoveOptions(options))
    return kPrjFailure;
  if (relocation.moved == 0) {
    output.out << settings.file << ": no recorded path begins with " << settings.from << "; nothing written\n";
    return kPrjSuccess;
  }
  output.out << relocation.moved << (relocation.moved == 1 ? " path" : " paths") << " moved\n";
  for (ProjectSection* section : std::initializer_list<ProjectSection*>{&fileList, &options})
    if (section->IsFound())
      records.push_back({section->RecordOffset(), SavedRecord(*section)});
  for (const RecordReplacement& record : records) {
    if (record.record.size() < kRecordHeadSize) {
      output.Error(settings.file + ": a changed record cannot be saved; nothing written");
      return kPrjFailure;
    }
  }
  return WriteProject(settings.file, *project, RewriteImage(*image, records), settings.write, output);
}

}  // namespace tremvale
