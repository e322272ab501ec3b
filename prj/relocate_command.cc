// relocate: rewrites the recorded paths of a project that has moved.

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/dos/ascii.h"
#include "platform/dos/dos_path.h"
#include "platform/host_file_folder.h"
#include "prj/dependency_table_rebuild.h"
#include "prj/dos_name_check.h"
#include "prj/option_change.h"
#include "prj/path_relocation.h"
#include "prj/prj_command.h"
#include "prj/project_description.h"
#include "prj/project_rewrite.h"
#include "prj/read_project.h"
#include "prj/write_project.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/project_format.h"
#include "project/option_section.h"

namespace tremvale {

namespace {

// What one relocation run changes, and the first reason to change nothing.
class Relocation {
 public:
  Relocation(const RelocateSettings& settings, const PrjOutput& output,
             const std::optional<WorkingDirectories>& projectFolder)
      : settings_(settings),
        output_(output),
        paths_(settings.from, settings.to, projectFolder),
        texts_(settings.from, settings.to) {}

  // False, with the message written, when the file must stay as it is.
  bool MoveFileList(FileListSection& fileList);
  bool MoveDependencies(DependencySection& dependencies, std::vector<RecordReplacement>& records);
  bool MoveOptions(OptionSection& options, const std::vector<std::string>& libraries);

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
  bool Fits(const std::string& what, std::string_view before, const std::string& after);
  bool DirectoriesFit(const std::string& what, std::string_view before, const std::string& after,
                      const std::vector<std::string>& libraries);

  const RelocateSettings& settings_;
  const PrjOutput& output_;
  PathRelocation paths_;
  PathRelocation texts_;  // for the defines, which are no paths
};

std::string TooLong(size_t length) {
  return std::to_string(length) + " characters; a DOS path holds at most " + std::to_string(kMaxPathLength);
}

// A moved path that the copy would refuse is refused here: longer than a
// DOS path as recorded, or made full from the project's folder, or with a
// name that DOS cannot hold where the path as it was held none (the new
// prefix brought it).
bool Relocation::Fits(const std::string& what, std::string_view before, const std::string& after) {
  if (after.size() > kMaxPathLength)
    return Refuse(what + " would hold \"" + PrintableText(after) + "\", " + TooLong(after.size()));
  if (DriveOfPath(after) < 0) {
    std::optional<std::string> full = paths_.FullPathOf(after);
    if (full && full->size() > kMaxPathLength)
      return Refuse(what + " would hold \"" + PrintableText(after) + "\", whose full path " + PrintableText(*full) +
                    " has " + TooLong(full->size()));
  }
  if (std::optional<std::string> problem = DosPathProblem(after); problem && !DosPathProblem(before))
    return Refuse(what + " would hold \"" + PrintableText(after) + "\", which is no DOS path: " + *problem);
  return true;
}

std::vector<std::string_view> Items(std::string_view list) {
  return SplitAtDelimiters(list, std::string_view(&kLibraryDirectorySeparator, 1));
}

// Each moved item of a directory option, and for the library directories
// each library that the copy would look for along it.
bool Relocation::DirectoriesFit(const std::string& what, std::string_view before, const std::string& after,
                                const std::vector<std::string>& libraries) {
  std::vector<std::string_view> old = Items(before);
  std::vector<std::string_view> now = Items(after);
  // A separator in the new prefix would part one directory into two.
  if (now.size() != old.size())
    return Refuse(what + " would hold \"" + PrintableText(after) + "\", " + std::to_string(now.size()) +
                  " directories where it holds " + std::to_string(old.size()));
  for (size_t i = 0; i < now.size(); ++i) {
    if (i < old.size() && now[i] == old[i])
      continue;
    std::string item(now[i]);
    std::string_view was = i < old.size() ? old[i] : std::string_view();
    if (!Fits(what + " item", was, item))
      return false;
    for (const std::string& library : libraries) {
      std::string candidate = item + (item.back() == '\\' ? "" : "\\") + library;
      std::string wasCandidate = std::string(was) + (was.ends_with('\\') ? "" : "\\") + library;
      if (!Fits(what + " item \"" + PrintableText(item) + "\" with " + library + ",", wasCandidate, candidate))
        return false;
    }
  }
  return true;
}

// The bare library names of the list proper, which the copy looks for
// along the library directories.
std::vector<std::string> BareLibraries(const FileListSection& fileList) {
  std::vector<std::string> libraries;
  for (int index = 0; index < fileList.Count(); ++index) {
    FileEntryView entry = *fileList.GetEntry(index);
    if (entry.EndFlag())
      break;
    std::string_view path = entry.Path();
    if (path.find('\\') == std::string_view::npos && SplitPath(path).extension == ".LIB")
      libraries.emplace_back(path);
  }
  return libraries;
}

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
    // A DOS path (79 characters) is shorter than the entry's field.
    if (!Fits("file list entry " + std::to_string(index), before, *after))
      return false;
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
  std::set<int> names = dependencies.NamedNameNodes();
  std::map<int, std::string> renamed;
  bool sameLengths = true;
  for (int k : names) {
    std::string_view before = *dependencies.GetNode(k)->NamePath();
    if (std::optional<std::string> after = paths_.Relocate(before)) {
      if (!Fits("dependency node " + std::to_string(k), before, *after))
        return false;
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
bool Relocation::MoveOptions(OptionSection& options, const std::vector<std::string>& libraries) {
  for (uint16_t id : {kOptionText301, kOptionText302, kOptionLibraryDirectories, kOptionText307}) {
    std::optional<OptionItem> item = options.FindItem(id);
    if (!item)
      continue;
    std::optional<std::string_view> text = ReadText(item->value, 0);
    bool directories = id != kOptionText307;
    std::optional<std::string> after = (directories ? paths_ : texts_).RelocateList(text.value_or(""));
    if (!after)
      continue;
    std::string before(text.value_or(""));
    if (directories &&
        !DirectoriesFit("option " + OptionName(id), before, *after,
                        id == kOptionLibraryDirectories ? libraries : std::vector<std::string>{}))
      return false;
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
  // Names recorded relative to the project are made full from its folder,
  // as a copy started there makes them.
  std::string problem;
  std::optional<WorkingDirectories> folder = DirectoriesAtFolderOf(settings.file, problem);
  if (!folder)
    output.Error(settings.file + ": names recorded relative to it are moved only as written: " +
                 problem.substr(0, problem.find('\n')));
  Relocation relocation(settings, output, folder);
  std::vector<std::string> libraries = BareLibraries(fileList);
  std::vector<RecordReplacement> records;
  if (!relocation.MoveFileList(fileList) || !relocation.MoveDependencies(dependencies, records) ||
      !relocation.MoveOptions(options, libraries))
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
