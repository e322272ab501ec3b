// set: changes options through the project library's setters.

#include <vector>

#include "prj/option_change.h"
#include "prj/prj_command.h"
#include "prj/project_rewrite.h"
#include "prj/read_project.h"
#include "prj/write_project.h"
#include "project/option_meaning.h"
#include "project/option_section.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

// The assignments in the order the command applies them: the four named
// options, then every --option as given.
bool Assignments(const SetSettings& settings, std::vector<OptionAssignment>& assignments, const PrjOutput& output) {
  const std::pair<const std::optional<std::string>&, uint16_t> named[] = {
      {settings.outputDirectory, kOptionText301},
      {settings.includeDirectories, kOptionText302},
      {settings.libraryDirectories, kOptionLibraryDirectories},
      {settings.defines, kOptionText307},
  };
  // An option counts as given when it is present, not when it has text, so one given with an empty
  // value still becomes an assignment.
  for (const auto& [value, id] : named)
    if (value)
      assignments.push_back({id, *value});
  // One kind sets two options, 246 and 279. Their codes go in as decimal text, so they take the
  // same way through ApplyAssignment as a typed value.
  if (settings.kind) {
    std::optional<ProgramKind> kind = ProgramKindBySetName(*settings.kind);
    if (!kind) {
      output.Error("--kind takes dos-program, windows-program or windows-dll, not \"" + *settings.kind + "\"");
      return false;
    }
    ProgramKindCodes codes = CodesOf(*kind);
    assignments.push_back({kOptionLong246, std::to_string(codes.option246)});
    assignments.push_back({kOptionLong279, std::to_string(codes.option279)});
  }
  for (const auto& [id, value] : settings.named)
    assignments.push_back({id, value});
  for (const std::string& text : settings.options) {
    std::string error;
    std::optional<OptionAssignment> assignment = ParseAssignment(text, error);
    if (!assignment) {
      output.Error(error);
      return false;
    }
    assignments.push_back(*assignment);
  }
  // An empty list ends the command as a usage error before the project file is opened.
  if (assignments.empty()) {
    output.Error("set: nothing to set; give at least one of --output-dir, --include-dirs, --library-dirs, "
                 "--defines, --memory-model, --kind, a library choice or --option");
    return false;
  }
  return true;
}

}  // namespace

// Every assignment is parsed before the file is read, and all of them are applied to the loaded
// options before WriteProject is called once at the end. A refusal at the third assignment
// therefore leaves the file as it was, though the lines of the first two are already printed.
int RunSet(const SetSettings& settings, const PrjOutput& output) {
  std::vector<OptionAssignment> assignments;
  if (!Assignments(settings, assignments, output))
    return kPrjUsage;
  std::optional<ProjectToRewrite> project = ReadProjectToRewrite(settings.file, output);
  if (!project)
    return kPrjFailure;
  const std::unique_ptr<ProjectImage>& image = project->image;
  OptionSection options(image->File());
  // Load runs only when the record is found, and the message asks IsFound again to tell the two
  // failures apart.
  if (!options.IsFound() || options.Load() != 0) {
    output.Error(settings.file + (options.IsFound() ? ": the option record does not load" : ": the file holds no options") +
                 "; nothing written");
    return kPrjFailure;
  }
  // Each assignment meets the options as the earlier ones left them, so order matters: an --option
  // 246 is applied after the value that --kind gave.
  for (const OptionAssignment& assignment : assignments) {
    OptionChange change = ApplyAssignment(options, assignment);
    if (!change.changed) {
      output.Error(settings.file + ": " + change.refusal + "; nothing written");
      return change.usageError ? kPrjUsage : kPrjFailure;
    }
    output.out << "option " << OptionName(assignment.id) << ": " << change.before << " -> " << change.after << "\n";
  }
  // An empty record is the sign that saving failed, so it must not reach RewriteImage.
  std::vector<uint8_t> record = SavedRecord(options);
  if (record.empty()) {
    output.Error(settings.file + ": the options cannot be saved; nothing written");
    return kPrjFailure;
  }
  std::vector<uint8_t> bytes = RewriteImage(*image, {{options.RecordOffset(), record}});
  return WriteProject(settings.file, *project, bytes, settings.write, output);
}

}  // namespace tremvale
