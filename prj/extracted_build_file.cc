/*
 * Turns a build description into a makefile or CMakeLists text that suits a tree of extracted
 * files. An index built from the extraction outcome maps each source's DOS path to where its copy
 * lies on the host. The project file's own copy is looked up first, since its directory decides
 * where the build file goes, and without it there is no result. The makefile keeps DOS paths and
 * only drops their drives, while the CMake text has its host paths replaced by ones inside the
 * tree.
 */
#include "prj/extracted_build_file.h"

#include <functional>

#include "platform/ascii.h"
#include "prj/cmake_writer.h"
#include "prj/makefile_writer.h"

namespace tremvale {

namespace {

// The copies of the tree: each source's full DOS path and its copy's
// path below the folder, in slashes.
class TreeCopies {
 public:
  struct Copy {
    std::string source;  // upper case
    std::string target;
  };

  TreeCopies(const ExtractionOutcome& outcome, const std::string& folder) : folder_(folder) {
    // Files with any other decision get no entry, so later lookups treat them as not copied. The
    // length test skips a bare "C:\" and keeps `substr(3)` in range.
    for (const ExtractedFile& file : outcome.files)
      if ((file.decision == DECISION_COPY || file.decision == DECISION_UP_TO_DATE) && file.targetPath.size() > 3)
        copies_.push_back({AsciiUpper(file.sourcePath), Slashed(file.targetPath.substr(3))});
  }

  // The copy of the file at full DOS path `source`, or none.
  const Copy* CopyOf(std::string_view source) const {
    // Both sides are upper case, so the match ignores ASCII case. The pointer leads into
    // `copies_`, which only the constructor fills, and is good as long as this object lives.
    std::string wanted = AsciiUpper(source);
    for (const Copy& copy : copies_)
      if (copy.source == wanted)
        return &copy;
    return nullptr;
  }

  // The host path of the copy of the file that `recorded` names from the
  // project's directory, none where it was not copied.
  std::optional<std::string> HostCopyOf(const ProjectLocation& location, const std::string& recorded) const {
    std::optional<std::string> full = location.FullPathOf(recorded);
    const Copy* copy = full ? CopyOf(*full) : nullptr;
    if (!copy)
      return std::nullopt;
    return InFolder(copy->target);
  }

  // The host path of directory `directory` (a full DOS path) in the tree,
  // spelt as a copy within it is; from its DOS form where none is.
  std::string DirectoryOf(const std::string& directory) const {
    // `directory` must not be empty and must start with its drive. The closing backslash keeps
    // "C:\TC" from matching "C:\TCPP\X.H".
    std::string prefix = AsciiUpper(directory);
    if (prefix.back() != '\\')
      prefix += '\\';
    // Counts the directory levels below the root: "C:\TC\INCLUDE\" leaves "TC\INCLUDE\", which
    // gives 2.
    size_t depth = 0;
    for (char c : prefix.substr(3))
      depth += c == '\\';
    for (const Copy& copy : copies_) {
      if (copy.source.compare(0, prefix.size(), prefix) != 0)
        continue;
      // Each pass steps past one slash. For depth 2 and target "Tc/Include/stdio.h", `end` becomes
      // 3, then 11, and the first 10 characters, "Tc/Include", are kept. Depth 0 leaves the folder
      // itself.
      size_t end = 0;
      for (size_t parts = 0; parts < depth; ++parts)
        end = copy.target.find('/', end) + 1;
      return InFolder(copy.target.substr(0, end > 0 ? end - 1 : 0));
    }
    return InFolder(Slashed(directory.size() > 3 ? directory.substr(3) : ""));
  }

  std::string InFolder(const std::string& relative) const {
    // An empty folder adds no slash, which would otherwise turn a relative path into an absolute
    // one.
    if (folder_.empty() || folder_.back() == '/' || folder_.back() == '\\')
      return folder_ + relative;
    return folder_ + "/" + relative;
  }

 private:
  static std::string Slashed(std::string path) {
    for (char& c : path)
      if (c == '\\')
        c = '/';
    return path;
  }

  std::string folder_;
  std::vector<Copy> copies_;
};

// A full DOS path without its drive letter, "\TC\INCLUDE"; others as they stand.
std::string WithoutDrive(const std::string& path) {
  // Relative names such as "MAIN.C" and drive-relative ones such as "C:MAIN.C" fail this test and
  // stay unchanged.
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\')
    return path.substr(2);
  return path;
}

// Rewrites the DOS paths in place and leaves the host path fields alone. A new DOS path field in
// the description must be added here too, or the makefile would keep its drive.
void ForEachDosPath(BuildDescription& build, const std::function<std::string(const std::string&)>& change) {
  auto all = [&](std::vector<std::string>& paths) {
    for (std::string& path : paths)
      path = change(path);
  };
  build.projectFile = change(build.projectFile);
  build.outputDirectory = change(build.outputDirectory);
  build.target = change(build.target);
  all(build.includeDirectories);
  all(build.libraryDirectories);
  all(build.listedObjects);
  all(build.objects);
  for (BuildSource& source : build.sources) {
    source.path = change(source.path);
    source.object = change(source.object);
    all(source.headers);
    all(source.missingHeaders);
  }
  for (BuildLibrary& library : build.libraries)
    library.path = change(library.path);
}

// Takes its own copy of the description, so the rewriting doesn't reach the caller's.
std::string MakefileForTree(BuildDescription build) {
  ForEachDosPath(build, WithoutDrive);
  build.notes.push_back("written for the extracted tree: full paths are given without their drive, for "
                        "whichever drive the tree is mounted as");
  return WriteMakefile(build);
}

std::string CMakeListsForTree(BuildDescription build, const ProjectLocation& location, const TreeCopies& tree,
                              const std::string& projectDirectory) {
  for (BuildSource& source : build.sources)
    source.hostPath = tree.HostCopyOf(location, source.path);
  // The host path list runs parallel to `listedObjects` and must already be as long, as entries
  // are assigned, not appended. The same holds for `includeHostPaths` below.
  for (size_t i = 0; i < build.listedObjects.size(); ++i)
    build.listedObjectHostPaths[i] = tree.HostCopyOf(location, build.listedObjects[i]);
  for (BuildLibrary& library : build.libraries)
    library.hostPath = library.found ? tree.HostCopyOf(location, library.path) : std::nullopt;
  // Directories have no entry in the index, so their host path is worked out from a copy inside
  // them. One with no copies still gets a path; only one without a full DOS path gets none.
  for (size_t i = 0; i < build.includeDirectories.size(); ++i) {
    std::optional<std::string> full = location.FullPathOf(build.includeDirectories[i]);
    build.includeHostPaths[i] = full ? std::optional(tree.DirectoryOf(*full)) : std::nullopt;
  }
  return WriteCMakeLists(build, CMakePlace{projectDirectory, projectDirectory});
}

}  // namespace

std::optional<TreeBuildFile> BuildFileForTree(const std::string& format, BuildDescription build,
                                              const ProjectLocation& location, const NeededFileSet& set,
                                              const ExtractionOutcome& outcome, const std::string& folder) {
  TreeCopies tree(outcome, folder);
  std::optional<std::string> directory;
  for (const ExtractedFile& file : outcome.files) {
    // Only the first origin counts, and each needed file must have at least one. The loop doesn't
    // stop at a match, so the last copied project file sets the directory.
    if (set.files[file.need].origins.front().kind != NEED_PROJECT_FILE)
      continue;
    if (const TreeCopies::Copy* copy = tree.CopyOf(file.sourcePath)) {
      std::string copied = tree.InFolder(copy->target);
      directory = copied.substr(0, copied.find_last_of('/'));
    }
  }
  if (!directory)
    return std::nullopt;
  TreeBuildFile file;
  // Any format other than "make" gives CMake.
  if (format == "make") {
    // The name is read before `build` is moved from on the next line, so these two must keep their
    // order.
    file.hostPath = *directory + "/" + build.project + ".MAK";
    file.text = MakefileForTree(std::move(build));
  } else {
    file.hostPath = *directory + "/CMakeLists.txt";
    file.text = CMakeListsForTree(std::move(build), location, tree, *directory);
  }
  return file;
}

}  // namespace tremvale
