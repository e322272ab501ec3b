// extract: the files a project needs, copied into a host folder through
// the copy engine's extraction, with a manifest of where each came from.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "copy/copy_run.h"
#include "copy/needed_files.h"
#include "copy/planning_dos_system.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/host_file_io.h"
#include "prj/copy_plan.h"
#include "prj/extracted_build_file.h"
#include "prj/extraction.h"
#include "prj/host_path_json.h"
#include "prj/need_origin_words.h"
#include "prj/needed_build_files.h"
#include "prj/output_drive_system.h"
#include "prj/prj_command.h"
#include "prj/one_line_message.h"
#include "prj/project_description.h"
#include "prj/project_on_drives.h"
#include "prj/whole_host_file.h"
#include "prj/source_spellings.h"
#include "project/project_format.h"
#include "project/tracked_file.h"

namespace tremvale {

namespace {

// The manifest's name in the output folder: longer than a DOS name, so
// that no copy of the tree can take it.
constexpr char kManifestName[] = "tremvale-manifest.json";

// The counts of the summary, by decision.
struct Counts {
  size_t copied = 0, upToDate = 0, filteredOut = 0, missing = 0, missingConditionally = 0, refused = 0;
};

std::string CaseName(TargetCase letterCase) {
  switch (letterCase) {
    case TARGET_CASE_UPPER:
      return "upper";
    case TARGET_CASE_LOWER:
      return "lower";
    default:
      return "host";
  }
}

Json OriginsJson(const NeededFile& need) {
  Json origins = Json::array();
  for (const NeedOrigin& origin : need.origins)
    origins.push_back(NeedOriginJson(origin));
  return origins;
}

// The copy's path below the output folder, with slashes: its DOS path on
// the output drive without "X:\".
std::string RelativeTarget(const std::string& targetPath) {
  std::string relative = targetPath.size() > 3 ? targetPath.substr(3) : std::string();
  for (char& c : relative) {
    if (c == '\\')
      c = '/';
  }
  return relative;
}

// A path below the folder as the user wrote it, with the separator that
// the folder's own path uses (a Windows folder given with backslashes).
std::string JoinFolder(const std::string& folder, const std::string& relative) {
  bool backslashes = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
  std::string below = relative;
  if (backslashes)
    std::replace(below.begin(), below.end(), '/', '\\');
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
    return folder + below;
  return folder + (backslashes ? "\\" : "/") + below;
}

bool IsMissingOnlyConditionally(const ExtractedFile& file, const NeededFileSet& set) {
  return file.decision == DECISION_MISSING && set.files[file.need].MissingOnlyConditionally();
}

Counts CountOf(const ExtractionOutcome& outcome, const NeededFileSet& set) {
  Counts counts;
  for (const ExtractedFile& file : outcome.files) {
    switch (file.decision) {
      case DECISION_COPY:
        ++counts.copied;
        break;
      case DECISION_UP_TO_DATE:
        ++counts.upToDate;
        break;
      case DECISION_FILTERED_OUT:
        ++counts.filteredOut;
        break;
      case DECISION_MISSING:
        ++(IsMissingOnlyConditionally(file, set) ? counts.missingConditionally : counts.missing);
        break;
      default:
        ++counts.refused;
        break;
    }
  }
  return counts;
}

// One run of the command: its settings, the systems it goes through and
// what it found.
class ExtractCommand {
 public:
  ExtractCommand(const ExtractSettings& settings, DosSystem& system, const PrjOutput& output)
      : settings_(settings), system_(system), output_(output) {}

  int Run();

 private:
  bool CheckSettings();
  bool GatherSet();
  bool OpenOutput();
  void Extract();
  void ReadEarlierManifest();
  void FindLeftOver();
  bool FlushCopies();
  bool WriteManifest();
  bool WriteBuildFile();
  void Report();
  int Status() const;

  Json FileJson(const ExtractedFile& file);
  std::string FileLine(const ExtractedFile& file);
  std::optional<std::string> TargetHostPath(const ExtractedFile& file);
  std::string Target(const ExtractedFile& file);

  const ExtractSettings& settings_;
  DosSystem& system_;
  const PrjOutput& output_;
  std::unique_ptr<ProjectOnDrives> project_;
  std::string projectPath_;
  NeededFileSet set_;
  TargetSpellings spellings_;
  int outputDrive_ = -1;
  std::unique_ptr<OutputDriveSystem> drives_;
  ExtractionOutcome outcome_;
  Counts counts_;
  std::optional<std::string> manifestPath_;
  bool manifestFailed_ = false;
  std::optional<std::string> buildFilePath_;
  bool buildFileFailed_ = false;
  bool flushFailed_ = false;
  // The copies that the manifest of an earlier extraction lists, as it
  // spells them below the folder; and those of them that this extraction
  // did not make or keep, but that are still there.
  std::vector<std::string> earlierTargets_;
  std::vector<std::string> leftOver_;
};

int ExtractCommand::Run() {
  if (!CheckSettings())
    return kPrjUsage;
  if (!GatherSet() || !OpenOutput())
    return kPrjFailure;
  ReadEarlierManifest();
  Extract();
  FindLeftOver();
  if (!settings_.dryRun)
    flushFailed_ = !FlushCopies();
  if (!settings_.dryRun && !outcome_.endedEarly)
    manifestFailed_ = !WriteManifest();
  if (!settings_.dryRun && !outcome_.endedEarly && !settings_.buildFile.empty())
    buildFileFailed_ = !WriteBuildFile();
  Report();
  return Status();
}

bool ExtractCommand::CheckSettings() {
  for (const auto& [list, what] : {std::pair{&settings_.excludeList, "exclude list"},
                                   std::pair{&settings_.includeList, "include list"}}) {
    if (list->size() > kMaxFileListLength) {
      output_.Error(std::string("extract: the ") + what + " is longer than " + std::to_string(kMaxFileListLength) +
                    " characters");
      return false;
    }
  }
  if (settings_.outputFolder.empty()) {
    output_.Error("extract: the output folder is empty");
    return false;
  }
  return true;
}

bool ExtractCommand::GatherSet() {
  project_ = OpenProjectOnDrives(settings_.file, system_, "extract", output_);
  if (!project_)
    return false;
  projectPath_ = project_->location.dosPath;
  NeededFileSettings needs = project_->NeedSettings();
  needs.scanIncludes = settings_.scanIncludes;
  needs.includeDirectories = settings_.includeDirectories;
  set_ = FindNeededFiles(system_, project_->file, needs);
  return ReadWhole(set_, *project_, "extract", output_);
}

// The output folder becomes a drive of its own, the highest letter the
// drive table leaves free. A dry run makes no folder: a missing one is an
// empty drive.
bool ExtractCommand::OpenOutput() {
  outputDrive_ = OutputDriveSystem::FreeDrive(system_);
  if (outputDrive_ < 0) {
    output_.Error("extract: every drive letter is mapped; none is left for the output folder");
    return false;
  }
  std::string problem;
  std::unique_ptr<DosSystem> folder =
      OpenFolderAsDrive(outputDrive_, settings_.outputFolder, !settings_.dryRun, problem);
  if (!folder && !settings_.dryRun) {
    output_.Error("extract: the output folder " + problem);
    return false;
  }
  drives_ = std::make_unique<OutputDriveSystem>(system_, outputDrive_, std::move(folder));
  return true;
}

void ExtractCommand::Extract() {
  PlanningDosSystem planning(*drives_);
  DosSystem& through = settings_.dryRun ? static_cast<DosSystem&>(planning) : *drives_;
  CopySettings copySettings;
  MakeCopySettings(std::string(1, char('A' + outputDrive_)) + ":\\", settings_.includeList, settings_.excludeList,
                   true, copySettings);
  CopyRun run(through, copySettings);
  run.extract = true;
  run.dryRun = settings_.dryRun;
  run.targetCase = settings_.letterCase;
  if (settings_.letterCase == TARGET_CASE_HOST) {
    spellings_ = SpellingsOfIncludes(system_, set_);
    run.spellings = &spellings_;
  }
  outcome_ = ExtractNeededFiles(run, set_);
  counts_ = CountOf(outcome_, set_);
}

// A copy that was there before keeps its name's spelling, which the
// host's path of it shows; a copy yet to be made is spelled as its target.
// An earlier extraction's manifest names what it copied, also what a
// changed project no longer needs; one that cannot be read is passed over.
void ExtractCommand::ReadEarlierManifest() {
  std::unique_ptr<BinaryStream> stream = OpenHostFile(JoinFolder(settings_.outputFolder, kManifestName), "rb");
  if (!stream)
    return;
  std::string text;
  char block[64 * 1024];
  size_t count;
  constexpr size_t kLargestManifest = 64u * 1024 * 1024;
  while ((count = stream->Read(block, sizeof block)) > 0 && text.size() <= kLargestManifest)
    text.append(block, count);
  Json manifest = Json::parse(text, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object())
    return;
  for (const char* list : {"files", "leftOver"}) {
    auto files = manifest.find(list);
    if (files == manifest.end() || !files->is_array())
      continue;
    for (const Json& file : *files) {
      auto target = file.is_object() ? file.find("target") : file.end();
      if (file.is_object() && target != file.end() && target->is_string())
        earlierTargets_.push_back(target->get<std::string>());
    }
  }
}

// A copy left over is never removed: the user may have changed it, and
// only the user knows whether it is still wanted.
void ExtractCommand::FindLeftOver() {
  std::string root = std::string(1, char('A' + outputDrive_)) + ":\\";
  for (const std::string& target : earlierTargets_) {
    if (target.empty() || target.size() > kMaxPathLength || target.find("..") != std::string::npos)
      continue;
    std::string dos = root;
    for (char c : target)
      dos += c == '/' ? '\\' : c;
    bool current = false;
    for (const ExtractedFile& file : outcome_.files)
      current = current || EqualsNoCase(file.targetPath, dos);
    FindRecord record;
    if (!current && drives_->FindFirstEntry(dos, 0, record) == DOS_OK &&
        std::find(leftOver_.begin(), leftOver_.end(), target) == leftOver_.end())
      leftOver_.push_back(target);
  }
}

std::optional<std::string> ExtractCommand::TargetHostPath(const ExtractedFile& file) {
  if (file.targetPath.empty())
    return std::nullopt;
  if (std::optional<std::string> host = drives_->HostPathFor(file.targetPath))
    return host;
  return JoinFolder(settings_.outputFolder, RelativeTarget(file.targetPath));
}

// The copy's path below the output folder, as the folder spells it.
std::string ExtractCommand::Target(const ExtractedFile& file) {
  std::optional<std::string> host = drives_->HostPathFor(file.targetPath);
  std::optional<std::string> root = drives_->HostPathFor(file.targetPath.substr(0, 3));
  if (host && root && host->size() > root->size() + 1 && host->compare(0, root->size(), *root) == 0) {
    std::string relative = host->substr(root->size());
    if (relative.front() == '/' || relative.front() == '\\')
      relative.erase(0, 1);
    for (char& c : relative) {
      if (c == '\\')
        c = '/';
    }
    return relative;
  }
  return RelativeTarget(file.targetPath);
}

// The copies are made durable before the manifest names them: a copy
// that a power cut took back could come back empty, and the manifest
// would vouch for it.
bool ExtractCommand::FlushCopies() {
  int drive = outputDrive_;
  DosError error = drives_->FlushWrites(drive);
  if (error == DOS_OK)
    return true;
  output_.Error("extract: the copies in " + PrintableText(settings_.outputFolder) + " cannot be written to disk (" +
                DosErrorText(error) + ")");
  return false;
}

// The manifest lists every copy in the folder (copied now or found up to
// date), with the source it came from and why the project needs it, and
// what the extraction left out.
bool ExtractCommand::WriteManifest() {
  Json manifest;
  manifest["manifest"] = "tremvale-prj extract";
  manifest["version"] = 1;
  std::optional<std::string> projectHost = system_.HostPathFor(projectPath_);
  manifest["project"] = {{"path", JsonText(projectPath_)},
                         {"hostPath", OptionalHostPathJson(projectHost)}};
  manifest["letterCase"] = CaseName(settings_.letterCase);
  Json files = Json::array(), missing = Json::array(), filtered = Json::array(), refused = Json::array();
  for (const ExtractedFile& file : outcome_.files) {
    const NeededFile& need = set_.files[file.need];
    if (file.decision == DECISION_COPY || file.decision == DECISION_UP_TO_DATE) {
      Json record;
      record["target"] = JsonText(Target(file));
      record["path"] = JsonText(file.sourcePath);
      record["hostPath"] = OptionalHostPathJson(drives_->HostPathFor(file.sourcePath));
      FindRecord found;
      if (drives_->FindFirstEntry(file.targetPath, 0, found) == DOS_OK) {
        record["size"] = found.entry.size;
        record["modified"] = found.entry.modified
                                 ? Json({{"seconds", found.entry.modified->seconds},
                                         {"nanoseconds", found.entry.modified->nanoseconds}})
                                 : Json(nullptr);
      }
      record["state"] = file.decision == DECISION_COPY ? "copied" : "up to date";
      record["known"] = OriginsJson(need);
      files.push_back(record);
    } else if (file.decision == DECISION_MISSING) {
      missing.push_back({{"path", JsonText(file.sourcePath)},
                         {"name", JsonText(need.name)},
                         {"reason", file.detail},
                         {"missingOnlyConditionally", need.MissingOnlyConditionally()},
                         {"known", OriginsJson(need)}});
    } else if (file.decision == DECISION_FILTERED_OUT) {
      filtered.push_back({{"path", JsonText(file.sourcePath)}, {"known", OriginsJson(need)}});
    } else {
      refused.push_back({{"path", JsonText(file.sourcePath)}, {"reason", JsonText(file.detail)}});
    }
  }
  manifest["files"] = files;
  manifest["missing"] = missing;
  manifest["filteredOut"] = filtered;
  manifest["refused"] = refused;
  Json left = Json::array();
  for (const std::string& target : leftOver_)
    left.push_back({{"target", JsonText(target)}});
  manifest["leftOver"] = left;
  std::string text = manifest.dump(2) + "\n";
  std::string path = JoinFolder(settings_.outputFolder, kManifestName);
  if (int error = WriteWholeHostFile(path, text); error != DOS_OK) {
    output_.Error("extract: " + path + ": the manifest cannot be written (" + DosErrorText(error) + ")");
    return false;
  }
  manifestPath_ = path;
  return true;
}

// The makefile or CMakeLists.txt of the tree, beside the project file's
// copy, written from the same description as export's.
bool ExtractCommand::WriteBuildFile() {
  const ProjectLocation& location = project_->location;
  BuildDescription build = BuildOf(set_, project_->file, location, std::nullopt, system_);
  std::optional<TreeBuildFile> file =
      BuildFileForTree(settings_.buildFile, build, location, set_, outcome_, settings_.outputFolder);
  if (!file) {
    output_.Error("extract: the project file was not copied: no build file is written");
    return false;
  }
  if (int error = WriteWholeHostFile(file->hostPath, file->text); error != DOS_OK) {
    output_.Error("extract: " + file->hostPath + ": the build file cannot be written (" + DosErrorText(error) + ")");
    return false;
  }
  buildFilePath_ = file->hostPath;
  return true;
}

std::string DecisionWord(const ExtractedFile& file, bool dryRun) {
  switch (file.decision) {
    case DECISION_COPY:
      return dryRun ? "copy" : "copied";
    default:
      return DecisionName(file.decision);
  }
}

Json ExtractCommand::FileJson(const ExtractedFile& file) {
  const NeededFile& need = set_.files[file.need];
  Json record;
  record["decision"] = DecisionName(file.decision);
  record["path"] = JsonText(file.sourcePath);
  record["hostPath"] = OptionalHostPathJson(drives_->HostPathFor(file.sourcePath));
  record["target"] = file.targetPath.empty() ? Json(nullptr) : Json(JsonText(Target(file)));
  record["targetHostPath"] = OptionalHostPathJson(TargetHostPath(file));
  if (file.decision == DECISION_COPY)
    record["copy"] = file.detail;
  if (file.decision == DECISION_MISSING) {
    record["reason"] = file.detail;
    record["missingOnlyConditionally"] = need.MissingOnlyConditionally();
  }
  if (file.decision == DECISION_REFUSED)
    record["reason"] = JsonText(file.detail);
  record["known"] = OriginsJson(need);
  return record;
}

std::string ExtractCommand::FileLine(const ExtractedFile& file) {
  const NeededFile& need = set_.files[file.need];
  std::string word = DecisionWord(file, settings_.dryRun);
  std::string line = word + std::string(word.size() < 14 ? 14 - word.size() : 1, ' ');
  line += PrintableText(file.sourcePath);
  std::optional<std::string> target = TargetHostPath(file);
  if ((file.decision == DECISION_COPY || file.decision == DECISION_UP_TO_DATE) && target)
    line += " -> " + PrintableText(*target);
  if (file.decision == DECISION_COPY)
    line += file.detail == "missing" ? " (no copy yet)" : " (copy differs)";
  if (file.decision == DECISION_MISSING) {
    line += ": " + file.detail;
    if (need.MissingOnlyConditionally())
      line += ", only inside #if";
    for (const NeedOrigin& origin : need.origins)
      line += "; " + NeedOriginText(origin);
  }
  if (file.decision == DECISION_REFUSED)
    line += ": " + PrintableText(OneLine(file.detail));
  return line + "\n";
}

void ExtractCommand::Report() {
  if (settings_.json) {
    Json document;
    document["project"] = JsonText(projectPath_);
    document["output"] = HostPathJson(settings_.outputFolder);
    document["dryRun"] = settings_.dryRun;
    document["letterCase"] = CaseName(settings_.letterCase);
    Json files = Json::array();
    for (const ExtractedFile& file : outcome_.files)
      files.push_back(FileJson(file));
    document["files"] = files;
    document["counts"] = {{"copy", counts_.copied},
                          {"upToDate", counts_.upToDate},
                          {"filteredOut", counts_.filteredOut},
                          {"missing", counts_.missing},
                          {"missingConditionally", counts_.missingConditionally},
                          {"refused", counts_.refused}};
    Json left = Json::array();
    for (const std::string& target : leftOver_)
      left.push_back(JsonText(target));
    document["leftOver"] = left;
    document["manifest"] = OptionalHostPathJson(manifestPath_);
    document["buildFile"] = OptionalHostPathJson(buildFilePath_);
    document["endedEarly"] = outcome_.endedEarly;
    document["clean"] = Status() == kPrjSuccess;
    output_.out << document.dump(2) << "\n";
    return;
  }
  for (const ExtractedFile& file : outcome_.files)
    output_.out << FileLine(file);
  for (const std::string& target : leftOver_)
    output_.out << "left over     " << PrintableText(JoinFolder(settings_.outputFolder, target))
                << ": copied by an earlier extraction, no longer needed; left in place\n";
  if (outcome_.endedEarly)
    output_.out << "The extraction ended at the refusal above.\n";
  if (manifestPath_)
    output_.out << "Manifest: " << PrintableText(*manifestPath_) << "\n";
  if (buildFilePath_)
    output_.out << "Build file: " << PrintableText(*buildFilePath_) << "\n";
  size_t total = outcome_.files.size();
  output_.out << total << (total == 1 ? " file: " : " files: ") << counts_.copied
              << (settings_.dryRun ? " to copy, " : " copied, ") << counts_.upToDate << " up to date, "
              << counts_.filteredOut << " filtered out, " << counts_.missing << " missing, " << counts_.refused
              << " refused";
  if (counts_.missingConditionally)
    output_.out << " (and " << counts_.missingConditionally << " missing only inside #if)";
  output_.out << "\n";
}

// Anything needed that is missing or refused fails the extraction, unless
// the user allows what is missing; a conditional header does not.
int ExtractCommand::Status() const {
  if (outcome_.endedEarly || counts_.refused > 0 || manifestFailed_ || flushFailed_ || buildFileFailed_)
    return kPrjFailure;
  if (counts_.missing > 0 && !settings_.allowMissing)
    return kPrjFailure;
  return kPrjSuccess;
}

}  // namespace

int RunExtract(const ExtractSettings& settings, DosSystem& system, const PrjOutput& output) {
  return ExtractCommand(settings, system, output).Run();
}

}  // namespace tremvale
