// plan: what a copy of the project would do now, decided by the copy engine
// itself in a planning run.

#include <array>

#include "copy/copy_run.h"
#include "copy/copy_settings.h"
#include "copy/project_copy.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "prj/copy_plan.h"
#include "prj/host_path_json.h"
#include "prj/one_line_message.h"
#include "prj/prj_command.h"
#include "prj/project_description.h"
#include "prj/project_on_drives.h"
#include "copy/quiet_dos_system.h"
#include "prj/read_project.h"

namespace tremvale {

namespace {

// The copy's settings as tremvale makes them; a problem is refused as a
// usage error.
bool MakeSettings(const PlanSettings& given, CopySettings& settings, const PrjOutput& output) {
  // Both lists share one limit, so the two cases below differ only in the words they pass here.
  auto listTooLong = [&](const char* what) {
    output.Error(std::string("plan: the ") + what + " is longer than " + std::to_string(kMaxFileListLength) +
                 " characters");
  };
  // Each refusal gets its own message, and on false the caller returns before it opens the project
  // file.
  switch (MakeCopySettings(given.outputPath, given.includeList, given.excludeList, given.dependencies, settings)) {
    case SETTINGS_OK:
      return true;
    case SETTINGS_OUTPUT_BLANK:
      output.Error("plan: the output path is empty");
      return false;
    // The path is upper-cased before it is made printable. In the other order, the x of an escape
    // such as \x1B would be upper-cased too.
    case SETTINGS_OUTPUT_INVALID:
      output.Error("plan: the output path " + PrintableText(AsciiUpper(given.outputPath)) +
                   " names no DOS directory");
      return false;
    // The closing backslash counts towards the limit even if the user did not type it.
    case SETTINGS_OUTPUT_TOO_LONG:
      output.Error("plan: the output path is longer than " + std::to_string(kMaxPathLength) +
                   " characters with its closing backslash");
      return false;
    case SETTINGS_INCLUDES_TOO_LONG:
      listTooLong("include list");
      return false;
    case SETTINGS_EXCLUDES_TOO_LONG:
      listTooLong("exclude list");
      return false;
  }
  // Reached only if MakeCopySettings returns a value that has no case above; the settings then
  // count as refused.
  return false;
}

// The keys for paths and library are present in each record, null where there is nothing to tell.
// The keys copy, prompt and reason appear just with the decision they belong to.
Json FileJson(const PlannedFile& file) {
  Json record;
  record["decision"] = DecisionName(file.decision);
  record["name"] = JsonText(file.name);
  record["path"] = file.sourcePath.empty() ? Json(nullptr) : Json(JsonText(file.sourcePath));
  record["hostPath"] = file.hostPath ? HostPathJson(*file.hostPath) : Json(nullptr);
  record["target"] = file.targetPath.empty() ? Json(nullptr) : Json(JsonText(file.targetPath));
  record["targetHostPath"] = file.targetHostPath ? HostPathJson(*file.targetHostPath) : Json(nullptr);
  // The meaning of detail depends on the decision: which kind of copy is due, the prompt for a
  // missing file, or the reason for a refusal.
  if (file.decision == DECISION_COPY)
    record["copy"] = file.detail;
  if (file.decision == DECISION_MISSING)
    record["prompt"] = JsonText(file.detail);
  if (file.decision == DECISION_REFUSED)
    record["reason"] = JsonText(file.detail);
  record["library"] = file.library ? Json(JsonText(*file.library)) : Json(nullptr);
  return record;
}

// The decision is padded to 14 columns: "copy" gets 10 spaces and "filtered out" gets 2. The
// subtraction is unsigned, so a decision name must not exceed 14 characters.
std::string FileLine(const PlannedFile& file) {
  std::string name = DecisionName(file.decision);
  std::string line = name + std::string(14 - name.size(), ' ');
  line += PrintableText(file.sourcePath.empty() ? file.name : file.sourcePath);
  if (file.hostPath)
    line += "  (" + PrintableText(*file.hostPath) + ")";
  if (file.decision == DECISION_COPY)
    line += " -> " + PrintableText(file.targetPath) + (file.detail == "older" ? " (older copy)" : " (no copy yet)");
  // A prompt or reason may hold line breaks, so it is folded to keep one line for each file.
  if (file.decision == DECISION_MISSING || file.decision == DECISION_REFUSED)
    line += ": " + PrintableText(OneLine(file.detail));
  if (file.library)
    line += "  [library found along " + PrintableText(*file.library) + "]";
  return line + "\n";
}

}  // namespace

// The checks run from cheapest to dearest: settings, drive table, project file. Bad settings give
// the usage status, the other two the failure status, and nothing reaches output.out until all
// three have passed.
int RunPlan(const PlanSettings& settings, DosSystem& system, const PrjOutput& output) {
  CopySettings copySettings;
  if (!MakeSettings(settings, copySettings, output))
    return kPrjUsage;
  if (std::string problem = DriveTableProblemLine(system); !problem.empty()) {
    output.Error(problem);
    return kPrjFailure;
  }
  std::unique_ptr<ProjectImage> image = ReadProject(settings.file, output);
  if (!image)
    return kPrjFailure;

  // The plan and the run share this one wrapper, so what it refuses during the run shows up in
  // quiet.refused below.
  QuietDosSystem quiet(system);
  CopyPlan plan(quiet);
  CopyRun run(quiet, copySettings);
  // Both fields must be set before CopyProject starts: dryRun makes it a planning run, and
  // observer is how the plan hears of each file.
  run.dryRun = true;
  run.observer = &plan;
  // A fatal end does not stop the report; the files decided up to that point are still listed.
  bool ends = CopyProject(run, image->File()) == COPY_FATAL;

  // Indexed by the decision's value, so the array must grow with any decision numbered 7 or
  // higher.
  std::array<int, 7> counts{};
  for (const PlannedFile& file : plan.Files())
    ++counts[file.decision];
  // Files that are up to date or filtered out do not count against the plan.
  bool clean = counts[DECISION_MISSING] == 0 && counts[DECISION_REFUSED] == 0 && quiet.refused == 0;
  if (settings.json) {
    Json document;
    document["file"] = HostPathJson(settings.file);
    // This is the path as the settings hold it, not as typed: D:\OUT is reported as D:\OUT\.
    document["output"] = JsonText(copySettings.output.Text());
    Json files = Json::array();
    for (const PlannedFile& file : plan.Files())
      files.push_back(FileJson(file));
    document["files"] = files;
    document["runEndsEarly"] = ends;
    document["clean"] = clean;
    output.out << document.dump(2) << "\n";
  } else {
    for (const PlannedFile& file : plan.Files())
      output.out << FileLine(file);
    if (ends)
      output.out << "A run would end at the refusal above.\n";
    output.out << plan.Files().size() << (plan.Files().size() == 1 ? " file: " : " files: ") << counts[DECISION_COPY]
               << " to copy, " << counts[DECISION_UP_TO_DATE] << " up to date, " << counts[DECISION_FILTERED_OUT]
               << " filtered out, " << counts[DECISION_MISSING] << " missing, " << counts[DECISION_REFUSED]
               << " refused\n";
  }
  // The exit status is the same for JSON and for text.
  return clean ? kPrjSuccess : kPrjFailure;
}

}  // namespace tremvale
