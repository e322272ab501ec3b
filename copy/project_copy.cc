#include "copy/project_copy.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>

#include "copy/bare_library_name.h"
#include "copy/copy_pipeline.h"
#include "copy/file_copier.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "project/file_list_section.h"
#include "project/option_section.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

// The run's observer, if it has one, learns of refused names and found libraries.
void Tell(CopyRun& run, CopyDecision decision, std::string_view name, std::string_view detail) {
  if (run.observer)
    run.observer->Decided({decision, name, {}, {}, detail});
}

constexpr std::string_view kUnreadableProject = "Unable to read project file: ";

void RefuseName(CopyRun& run, std::string_view message, std::string_view name) {
  std::string text = "\n\n" + std::string(message) + VisibleText(name) + "\n";
  Tell(run, DECISION_REFUSED, name, text);
  run.system.Write(text);
  ++run.filesRefused;
}

// A project file that cannot be read as one ends the run before anything
// is copied: read as an empty project it would be reported up to date.
CopyOutcome RefuseProject(CopyRun& run, const TrackedFile& project, std::string_view message,
                          std::string_view reason = {}) {
  std::string text = std::string(message) + VisibleText(project.Name());
  if (!reason.empty())
    text += " (" + std::string(reason) + ")";
  text += "\n";
  Tell(run, DECISION_REFUSED, project.Name(), text);
  run.system.Write(text);
  return COPY_FATAL;
}

// The header is a project file's, and readable.
std::optional<CopyOutcome> CheckHeader(CopyRun& run, TrackedFile& project) {
  bool unreadable = false;
  ProjectFormat format = CheckProjectFormat(project, &unreadable);
  if (unreadable)
    return RefuseProject(run, project, kUnreadableProject, DosErrorText(DOS_READ_FAULT));
  if (format == FORMAT_NOT_PROJECT_FILE)
    return RefuseProject(run, project, "Not a project file: ");
  return std::nullopt;
}

// Every section that the walk reads was read whole, or is absent.
std::optional<CopyOutcome> CheckSections(CopyRun& run, const TrackedFile& project,
                                         std::initializer_list<const ProjectSection*> sections) {
  for (const ProjectSection* section : sections) {
    if (section->Fault() == SECTION_CUT_SHORT)
      return RefuseProject(run, project, kUnreadableProject, "cut short");
    if (section->Fault() == SECTION_UNREADABLE)
      return RefuseProject(run, project, kUnreadableProject, DosErrorText(DOS_READ_FAULT));
  }
  return std::nullopt;
}

std::string Candidate(std::string_view directory, std::string_view name) {
  std::string candidate(directory);
  if (candidate.back() != '\\')
    candidate += '\\';
  candidate += name;
  return candidate;
}

// One entry of the file list: the file, then its include files.
CopyOutcome CopyEntry(CopyRun& run, const FileEntryView& entry, const DependencySection& dependencies,
                      RememberedNodes& remembered, std::optional<std::string_view> libraryDirectories) {
  std::string_view path = entry.Path();
  // A refusal is written after the copies before it; a library is looked
  // for where they may lie, once they are in place.
  bool searchesLibrary = libraryDirectories && IsBareLibraryName(path);
  if ((path.size() > kMaxPathLength || searchesLibrary) && DrainCopies(run) == COPY_FATAL)
    return COPY_FATAL;
  if (path.size() > kMaxPathLength) {
    RefuseName(run, "Path too long, file not copied: ", path);
  } else {
    std::string name(path);
    LocateProjectFile(run, name, libraryDirectories);
    if (CopyFile(run, name) == COPY_FATAL)
      return COPY_FATAL;
  }
  if (!run.settings.copyDependencies || entry.DependencyNode() == kNoDependencyNode)
    return COPY_DONE;
  return CopyDependencies(run, dependencies.GetNode(entry.DependencyNode()), dependencies, remembered);
}

}  // namespace

void LocateProjectFile(CopyRun& run, std::string& name,
                       std::optional<std::string_view> libraryDirectories) {
  // The tests that need no disk come first: only a bare library name that
  // is not in the current directory is looked for.
  if (!libraryDirectories || !IsBareLibraryName(name) || run.system.PathExists(name) == DOS_OK)
    return;
  constexpr std::string_view kSeparator(&kLibraryDirectorySeparator, 1);
  for (std::string_view directory : SplitAtDelimiters(*libraryDirectories, kSeparator)) {
    std::string candidate = Candidate(directory, name);
    // A candidate that no path holds is passed over: a later directory
    // may hold the library.
    if (candidate.size() > kMaxPathLength) {
      RefuseName(run, "Library path too long, file not copied: ", candidate);
      continue;
    }
    if (run.system.PathExists(candidate) == DOS_OK) {
      Tell(run, DECISION_LIBRARY_FOUND, name, directory);
      name = candidate;
      return;
    }
  }
}

// A remembered include file is known by its name node before anything else
// is done for it, its path read only for an observer; a node not marked
// yet asks the memo once, so that a path remembered through another node
// (or before the memo last forgot) is found as CopyFile would find it.
CopyOutcome CopyDependencies(CopyRun& run, const std::optional<NodeView>& node,
                             const DependencySection& dependencies, RememberedNodes& remembered) {
  DependencyPathRange paths = dependencies.DependencyPaths(node);
  // A marked node was handed over by this table's walk before.
  auto marked = [&](uint16_t name) { return remembered.Holds(name, run.knowledge.TimesForgotten()); };
  for (auto at = paths.begin(); at != paths.end(); at.AdvanceKnowing(marked)) {
    uint64_t timesForgotten = run.knowledge.TimesForgotten();
    if (at.TakenAsKnown() || remembered.Holds(at.NameNode(), timesForgotten)) {
      if (run.observer)
        TellRemembered(run, *at);
      continue;
    }
    std::string_view path = *at;
    if (run.knowledge.IsRemembered(path)) {
      remembered.Mark(at.NameNode(), timesForgotten);
      TellRemembered(run, path);
      continue;
    }
    if (CopyUnrememberedFile(run, path) == COPY_FATAL)
      return COPY_FATAL;
  }
  return COPY_DONE;
}

namespace {

// The run's new copies move their bytes on a second thread where the
// system has one, for a run of tremvale's own: a plan writes nothing, and
// an extraction's observer and spelling are told and asked at each file.
class RunPipeline {
 public:
  explicit RunPipeline(CopyRun& run) : run_(run) {
    if (run.dryRun || run.extract || run.observer || run.targetCase != TARGET_CASE_AS_FORMED || run.pipeline)
      return;
    pipeline_ = std::make_unique<CopyPipeline>(run.system);
    run.pipeline = pipeline_.get();
  }
  ~RunPipeline() {
    if (pipeline_)
      run_.pipeline = nullptr;
  }
  RunPipeline(const RunPipeline&) = delete;
  RunPipeline& operator=(const RunPipeline&) = delete;

 private:
  CopyRun& run_;
  std::unique_ptr<CopyPipeline> pipeline_;
};

// The walk of the project; its copies may still be on the pipeline.
CopyOutcome WalkProject(CopyRun& run, TrackedFile& project) {
  if (std::optional<CopyOutcome> refused = CheckHeader(run, project))
    return *refused;
  FileListSection fileList(project);
  DependencySection dependencies(project);
  OptionSection options(project);
  // An absent record leaves its section empty: nothing to copy, no
  // dependencies, or no library directories. A record that cannot be read
  // whole ends the run: the walk never runs on half a project. The three
  // loads' faults are judged together, by CheckSections.
  (void)dependencies.Load();
  (void)fileList.Load();
  (void)options.Load();
  if (std::optional<CopyOutcome> refused = CheckSections(run, project, {&dependencies, &fileList, &options}))
    return *refused;
  std::optional<std::string_view> libraryDirectories = options.GetLibraryDirectories();
  RememberedNodes remembered(dependencies.Count());
  // A project names about as many files as the larger count says: each
  // file-list entry is a source, and the dependency table holds a node
  // for each source's list and for each include file.
  run.knowledge.ExpectFiles(size_t(std::max<int>({int(fileList.Count()), int(dependencies.Count()), 0})));

  int16_t count = fileList.Count();
  for (int index = 0; index < count; ++index) {
    std::optional<FileEntryView> entry = fileList.GetEntry(index);
    if (!entry || entry->EndFlag())
      break;
    if (CopyEntry(run, *entry, dependencies, remembered, libraryDirectories) == COPY_FATAL)
      return COPY_FATAL;
  }
  return COPY_DONE;
}

}  // namespace

// A run that ends early has ended its pipeline's copies before: whatever
// is still on it was never reached.
CopyOutcome CopyProject(CopyRun& run, TrackedFile& project) {
  RunPipeline pipelined(run);
  if (WalkProject(run, project) == COPY_FATAL)
    return COPY_FATAL;
  return DrainCopies(run);
}

}  // namespace tremvale
