#include "prj/needed_build_files.h"

#include "platform/dos/ascii.h"
#include "project/file_list_section.h"
#include "project/option_section.h"

namespace tremvale {

namespace {

bool KnownAs(const NeededFile& file, NeedKind kind) {
  for (const NeedOrigin& origin : file.origins)
    if (origin.kind == kind)
      return true;
  return false;
}

// The file of the set that file list entry `path` stands for: a library
// found along the library directories by its name, otherwise the file at
// its full path.
std::optional<size_t> ListedIndex(const NeededFileSet& set, const ProjectLocation& location, std::string_view path) {
  for (size_t index = 0; index < set.files.size(); ++index)
    if (KnownAs(set.files[index], NEED_LIBRARY_FOUND) && AsciiUpper(set.files[index].name) == AsciiUpper(path))
      return index;
  if (std::optional<std::string> full = location.FullPathOf(path))
    if (std::optional<size_t> index = set.Find(*full))
      return index;
  return set.Find(path);
}

// The headers a source needs: those its include lines name, in turn; for
// a source the scanner could not read, those the IDE recorded for it.
std::vector<size_t> HeadersOf(const NeededFileSet& set, size_t source) {
  if (set.files[source].scanned)
    return set.HeadersOf(source);
  std::vector<size_t> headers;
  for (size_t index = 0; index < set.files.size(); ++index)
    for (const NeedOrigin& origin : set.files[index].origins)
      if (origin.kind == NEED_RECORDED_INCLUDE && AsciiUpper(origin.by) == AsciiUpper(set.files[source].dosPath)) {
        headers.push_back(index);
        break;
      }
  return headers;
}

NeededForBuild::Listed ListedOf(const NeededFileSet& set, const ProjectLocation& location, std::string_view path) {
  NeededForBuild::Listed listed;
  listed.path = std::string(path);
  listed.fullPath = location.FullPathOf(path);
  std::optional<size_t> index = ListedIndex(set, location, path);
  if (!index)
    return listed;
  const NeededFile& file = set.files[*index];
  listed.fullPath = file.dosPath;
  listed.hostPath = file.hostPath;
  listed.found = file.found;
  for (size_t header : HeadersOf(set, *index)) {
    const NeededFile& needed = set.files[header];
    if (needed.found)
      listed.headers.push_back(needed.dosPath);
    else if (!needed.MissingOnlyConditionally())
      listed.missingHeaders.push_back(needed.dosPath);
  }
  return listed;
}

}  // namespace

NeededForBuild BuildFilesOf(const NeededFileSet& set, TrackedFile& project, const ProjectLocation& location) {
  NeededForBuild needed;
  FileListSection fileList(project);
  // A file list that cannot be read whole builds nothing, as the needed
  // files it came with name nothing of it.
  (void)fileList.Load();
  for (int index = 0; index < fileList.Count(); ++index) {
    FileEntryView entry = *fileList.GetEntry(index);
    if (entry.EndFlag())
      break;
    needed.listed.push_back(ListedOf(set, location, entry.Path()));
  }
  for (const NeededFile& file : set.files) {
    for (const NeedOrigin& origin : file.origins) {
      if (origin.kind != NEED_LINKED_BY_OPTION)
        continue;
      BuildLibrary library;
      library.found = file.found;
      library.path = file.found ? file.dosPath : file.name;
      library.hostPath = file.hostPath;
      library.why = "option " + std::to_string(origin.option);
      needed.optionLibraries.push_back(library);
      break;
    }
  }
  for (const NeedNote& note : set.notes)
    if (note.file.empty())
      needed.notes.push_back(note.text);
  return needed;
}

BuildDescription BuildOf(const NeededFileSet& set, TrackedFile& project, const ProjectLocation& location,
                         const std::optional<BuildToolchain>& toolchain, DosSystem& system) {
  OptionSection options(project);
  // Options that cannot be read whole are the IDE's defaults, as a reader
  // of the project shows them.
  (void)options.Load();
  return GatherBuild(options, location, BuildFilesOf(set, project, location), toolchain, system);
}

}  // namespace tremvale
