/*
 * Works out which files a build needs from the project's own records. It loads the three sections,
 * looks up each listed file and its recorded include files, then derives further libraries from
 * the option values. Every lookup goes through the same helper, and a file that is not found stays
 * in the result, marked as missing.
 */
#include "prj/recorded_build_files.h"

#include "platform/ascii.h"
#include "platform/dos_error.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/option_section.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

// The full path may be set although nothing was found; found is true only when it is set and
// exists, and the host path is asked for only then.
struct Lookup {
  std::optional<std::string> fullPath;
  std::optional<std::string> hostPath;
  bool found = false;
};

Lookup Look(DosSystem& system, const ProjectLocation& location, std::string_view name) {
  Lookup lookup;
  lookup.fullPath = location.FullPathOf(name);
  if (lookup.fullPath && system.PathExists(*lookup.fullPath) == DOS_OK) {
    lookup.found = true;
    lookup.hostPath = system.HostPathFor(*lookup.fullPath);
  }
  return lookup;
}

// A library named without a directory: in the project's directory, then
// along the library directories.
Lookup LookForLibrary(DosSystem& system, const ProjectLocation& location, std::string_view name,
                      const std::vector<std::string>& directories) {
  Lookup here = Look(system, location, name);
  // A name with a directory or drive is looked up only as written, never along the library
  // directories.
  if (here.found || name.find_first_of("\\:") != std::string_view::npos)
    return here;
  for (const std::string& directory : directories) {
    std::string candidate = directory;
    // Adds the separator only where it is lacking; an empty directory stays empty, so the bare
    // name is looked up again.
    if (!candidate.empty() && candidate.back() != '\\')
      candidate += '\\';
    Lookup along = Look(system, location, candidate + std::string(name));
    if (along.found)
      return along;
  }
  // A failed search returns the first lookup, so the path it carries is the one in the project's
  // directory.
  return here;
}

}  // namespace

NeededForBuild RecordedBuildFiles(DosSystem& system, TrackedFile& project, const ProjectLocation& location) {
  FileListSection fileList(project);
  DependencySection dependencies(project);
  OptionSection options(project);
  fileList.Load();
  dependencies.Load();
  options.Load();
  std::vector<std::string> libraryDirectories = SplitList(options.GetLibraryDirectories().value_or(""));

  NeededForBuild needed;
  for (int index = 0; index < fileList.Count(); ++index) {
    FileEntryView entry = *fileList.GetEntry(index);
    // Entries from the end flag on are not part of the list, even though Count() still covers
    // them.
    if (entry.EndFlag())
      break;
    NeededForBuild::Listed listed;
    listed.path = std::string(entry.Path());
    bool library = AsciiUpper(listed.path).ends_with(".LIB");
    Lookup lookup = library ? LookForLibrary(system, location, listed.path, libraryDirectories)
                            : Look(system, location, listed.path);
    listed.fullPath = lookup.fullPath;
    listed.hostPath = lookup.hostPath;
    listed.found = lookup.found;
    if (entry.DependencyNode() != kNoDependencyNode) {
      for (std::string_view path : dependencies.DependencyPaths(dependencies.GetNode(entry.DependencyNode()))) {
        Lookup header = Look(system, location, path);
        // A header without a full path is listed under its recorded name, so that it still shows
        // up as missing.
        std::string full = header.fullPath.value_or(std::string(path));
        (header.found ? listed.headers : listed.missingHeaders).push_back(full);
      }
    }
    needed.listed.push_back(std::move(listed));
  }

  // A byte that gives no memory model falls back to small; the letter matters only for the TCLASS
  // library name below.
  std::optional<MemoryModel> model = MemoryModelOf(options.GetByte252());
  char letter = AsciiUpper(MemoryModelLetter(model.value_or(MODEL_SMALL)));
  // The option id travels with each name so that the result can say which option asked for the
  // library.
  std::vector<std::pair<uint16_t, std::string>> linked;
  if (options.GetFlag206() == 1)
    linked.emplace_back(kOptionFlag206, "GRAPHICS.LIB");
  if (options.GetFlag3004() == 1)
    linked.emplace_back(kOptionFlag3004, "TV.LIB");
  if (options.GetChoice3006() == 1)
    linked.emplace_back(kOptionChoice3006, std::string("TCLASS") + letter + ".LIB");
  if (options.GetChoice3006() == 2)
    linked.emplace_back(kOptionChoice3006, "TCLASDLL.LIB");
  for (const auto& [option, name] : linked) {
    Lookup lookup = LookForLibrary(system, location, name, libraryDirectories);
    BuildLibrary library;
    library.found = lookup.found;
    // Reading fullPath relies on found being set only when there is one; otherwise the bare name
    // is reported.
    library.path = lookup.found ? *lookup.fullPath : name;
    library.hostPath = lookup.hostPath;
    library.why = "option " + std::to_string(option);
    needed.optionLibraries.push_back(library);
  }
  return needed;
}

}  // namespace tremvale
