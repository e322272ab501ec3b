#include "driver/driver.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "copy/copy_run.h"
#include "copy/copy_settings.h"
#include "copy/project_copy.h"
#include "driver/help_text.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/find_record.h"
#include "project/tracked_file.h"
#include "switches/switch_list.h"

namespace tremvale {
namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

// What the switches ask of the run, once they have passed every check.
struct RunSettings {
  std::string includeList;
  std::string excludeList;
  bool copyDependencies = true;
  std::string projectName;
  std::string outputPath;
};

// Refuses a value longer than the run's buffer for it, naming the switch;
// `qualified` says how the length was counted, where that needs saying.
void RefuseTooLong(DosSystem& system, std::string_view what, char letter, size_t maxLength,
                   std::string_view qualified = {}) {
  system.Write("The " + std::string(what) + " given with -" + letter + " is longer than " +
               std::to_string(maxLength) + " characters" + std::string(qualified) + ".\n");
}

// Reads switch `letter` into a text of at most `maxLength` characters.
// A longer value is refused with a message naming the switch: the run's
// buffers are sized, and a cut path would name another file.
std::optional<std::string> ReadBoundedText(const SwitchList& switches, char letter,
                                           const char* defaultText, size_t maxLength,
                                           const char* what, DosSystem& system,
                                           SwitchState* state = nullptr) {
  if (const SwitchEntry* entry = switches.Find(letter); entry && entry->Value().size() > maxLength) {
    RefuseTooLong(system, what, letter, maxLength);
    return std::nullopt;
  }
  std::array<char, kFileListBufferSize> buffer{};
  SwitchState found = switches.GetText(letter, std::span<char>(buffer.data(), maxLength + 1), defaultText);
  if (state)
    *state = found;
  return std::string(buffer.data());
}

bool WantsHelp(int argc, const SwitchList& switches) {
  int16_t unused = 0;
  return argc <= 1 || switches.GetInt('h', unused, 0) != ARG_NOT_SPECIFIED;
}

bool ReadFileLists(const SwitchList& switches, RunSettings& settings, DosSystem& system) {
  auto include = ReadBoundedText(switches, 'i', "", kMaxFileListLength, "include list", system);
  if (!include)
    return false;
  auto exclude = ReadBoundedText(switches, 'e', "", kMaxFileListLength, "exclude list", system);
  if (!exclude)
    return false;
  settings.includeList = *include;
  settings.excludeList = *exclude;
  return true;
}

bool ReadCopyDependencies(const SwitchList& switches) {
  int16_t unused = 0;
  return switches.GetInt('d', unused, 1) != ARG_CLEAR;
}

// Resolves the project file name: the one named with -p (with its default
// extension), or the only ".PRJ" file of the current directory.
bool FindProjectFile(const SwitchList& switches, RunSettings& settings, DosSystem& system) {
  SwitchState state = ARG_NOT_SPECIFIED;
  auto name = ReadBoundedText(switches, 'p', "*.PRJ", kMaxPathLength, "project file name", system, &state);
  if (!name)
    return false;
  std::string projectName = ApplyDefaultExtension(*name, ".PRJ");
  if (projectName.size() > kMaxPathLength) {
    RefuseTooLong(system, "project file name", 'p', kMaxPathLength);
    return false;
  }

  // No DOS name holds a control character: such a name is found nowhere,
  // even where a host file of that name exists.
  FindRecord record;
  if (HasAsciiControl(projectName) || system.FindFirstEntry(projectName, 0, record) != DOS_OK) {
    system.Write("Project file: " + VisibleText(projectName) + " not found.\n");
    return false;
  }
  bool projectGiven = state != ARG_NOT_SPECIFIED;
  if (!projectGiven) {
    projectName = record.entry.name;
    if (system.FindNextEntry(record) == DOS_OK) {
      system.Write("You must specify a project file.\n");
      system.Write("Use -p:  -pFILENAME.PRJ\n");
      return false;
    }
  }
  settings.projectName = projectName;
  return true;
}

// Takes the output path as given: required.
bool ReadOutputPath(const SwitchList& switches, RunSettings& settings, DosSystem& system) {
  SwitchState state = ARG_NOT_SPECIFIED;
  auto path = ReadBoundedText(switches, 'o', "", kMaxPathLength, "output path", system, &state);
  if (!path)
    return false;
  if (state == ARG_NOT_SPECIFIED) {
    system.Write("You must specify an output path.\n");
    system.Write("Use -o: -oC:\\OUTPATH\n");
    return false;
  }
  settings.outputPath = *path;
  return true;
}

// The copy's settings from the switches; a problem is refused in the
// program's words.
bool MakeSettings(const RunSettings& given, CopySettings& settings, DosSystem& system) {
  switch (MakeCopySettings(given.outputPath, given.includeList, given.excludeList, given.copyDependencies,
                           settings)) {
    case SETTINGS_OK:
      return true;
    case SETTINGS_OUTPUT_BLANK:
      system.Write("Output path is blank. You must specify an output with -o\n");
      return false;
    case SETTINGS_OUTPUT_INVALID:
      system.Write("Invalid output path given with -o: " + VisibleText(AsciiUpper(given.outputPath)) + "\n");
      return false;
    case SETTINGS_OUTPUT_TOO_LONG:
      RefuseTooLong(system, "output path", 'o', kMaxPathLength, " with its closing backslash");
      return false;
    case SETTINGS_INCLUDES_TOO_LONG:
      RefuseTooLong(system, "include list", 'i', kMaxFileListLength);
      return false;
    case SETTINGS_EXCLUDES_TOO_LONG:
      RefuseTooLong(system, "exclude list", 'e', kMaxFileListLength);
      return false;
  }
  return false;
}

void WriteSummary(const CopyRun& run, DosSystem& system) {
  if (run.filesCopied == 0)
    system.Write("\n\nAll files in project file are up to date. Nothing to copy.\n");
  else
    system.Write("\n\n" + std::to_string(run.filesCopied) + " File(s) copied.\n");
}

// Once, before the count: a copy counted must survive a power cut, or it
// may come back empty and newer than its source, up to date for good.
bool FlushCopies(DosSystem& system) {
  int drive = 0;
  DosError error = system.FlushWrites(drive);
  if (error == DOS_OK)
    return true;
  system.Write("\n\nUnable to write the copies to drive " + std::string(1, char('A' + drive)) + ": (" +
               DosErrorText(error) + ")\n");
  return false;
}

int CopyOpenProject(const std::string& projectName, const CopySettings& settings, DosSystem& system) {
  TrackedFile project;
  if (project.Open(system, projectName, "rb") != DOS_OK) {
    system.Write("Unable to open project file: " + VisibleText(projectName) + "\n");
    return kExitFailure;
  }
  CopyRun run(system, settings);
  bool fatal = CopyProject(run, project) == COPY_FATAL;
  // The copies made before a fatal end stay, and are kept as durably.
  if (!FlushCopies(system) || fatal)
    return kExitFailure;
  // The project file was only read, and judged as it was: its close has
  // nothing left to lose.
  (void)project.Close();
  WriteSummary(run, system);
  // A file refused for its path leaves the copy incomplete: say so to scripts.
  return run.filesRefused == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace

int RunTremvale(int argc, const char* const* argv, DosSystem& system) {
  SwitchList switches(argc, argv, 0);
  system.Write(kBanner);
  if (WantsHelp(argc, switches)) {
    system.Write(kHelpText);
    return kExitFailure;
  }
  if (!system.DriveTableProblem().empty()) {
    system.Write(system.DriveTableProblem());
    return kExitFailure;
  }

  RunSettings settings;
  if (!ReadFileLists(switches, settings, system))
    return kExitFailure;
  settings.copyDependencies = ReadCopyDependencies(switches);
  CopySettings copySettings;
  if (!FindProjectFile(switches, settings, system) || !ReadOutputPath(switches, settings, system) ||
      !MakeSettings(settings, copySettings, system))
    return kExitFailure;
  return CopyOpenProject(settings.projectName, copySettings, system);
}

}  // namespace tremvale
