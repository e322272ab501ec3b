// deps: every file the project needs, each once, how it is known, whether
// it is there, and who needs what is missing.

#include "copy/needed_files.h"
#include "platform/dos/dos_path.h"
#include "prj/host_path_json.h"
#include "prj/need_origin_words.h"
#include "prj/prj_command.h"
#include "prj/project_description.h"
#include "prj/project_on_drives.h"
#include "project/project_format.h"
#include "project/tracked_file.h"

namespace tremvale {

namespace {

// Empty text becomes null, so a reader of the JSON can tell an absent value from a spelled-out
// one.
Json OptionalText(const std::string& text) { return text.empty() ? Json(nullptr) : Json(JsonText(text)); }

Json FileJson(const NeededFileSet& set, const NeededFile& file) {
  Json record;
  record["path"] = JsonText(file.dosPath);
  record["name"] = JsonText(file.name);
  record["hostPath"] = OptionalHostPathJson(file.hostPath);
  record["found"] = file.found;
  record["missingOnlyConditionally"] = file.MissingOnlyConditionally();
  record["library"] = file.IsLibrary();
  record["scanned"] = file.scanned;
  Json known = Json::array();
  for (const NeedOrigin& origin : file.origins)
    known.push_back(NeedOriginJson(origin));
  record["known"] = known;
  // The includes are indexes into set.files, so the file must come from this very set.
  Json includes = Json::array();
  for (size_t index : file.includes)
    includes.push_back(JsonText(set.files[index].dosPath));
  record["includes"] = includes;
  return record;
}

Json NoteJson(const NeedNote& note) {
  Json record;
  record["file"] = OptionalText(note.file);
  record["line"] = note.line == 0 ? Json(nullptr) : Json(note.line);
  record["text"] = JsonText(note.text);
  return record;
}

std::string NoteLine(const NeedNote& note) {
  std::string where = note.file.empty() ? "project" : PrintableText(note.file);
  if (note.line != 0)
    where += " line " + std::to_string(note.line);
  return "note: " + where + ": " + PrintableText(note.text) + "\n";
}

std::string FileLine(const NeededFile& file) {
  // The padding brings the state to 10 columns: "found" gets 5 spaces, "missing?" gets 2.
  std::string state = file.found ? "found" : file.MissingOnlyConditionally() ? "missing?" : "missing";
  std::string line = state + std::string(10 - state.size(), ' ') + PrintableText(file.dosPath);
  if (file.hostPath)
    line += "  (" + PrintableText(*file.hostPath) + ")";
  // One origin is enough for this line; a missing file has all of its origins printed later, under
  // "Missing:". front() needs at least one origin to be there.
  return line + "  " + NeedOriginText(file.origins.front()) + "\n";
}

void WriteText(const NeededFileSet& set, const PrjOutput& output) {
  size_t conditional = 0;
  for (const NeededFile& file : set.files) {
    output.out << FileLine(file);
    // MissingCount leaves these files out, so they are counted here and the summary subtracts
    // both: 9 files with 1 missing and 1 conditional leave 7 found.
    conditional += file.MissingOnlyConditionally();
  }
  size_t missing = set.MissingCount();
  // The heading also appears when the missing files are all conditional.
  if (missing + conditional > 0)
    output.out << "Missing:\n";
  for (const NeededFile& file : set.files) {
    if (file.found)
      continue;
    output.out << "  " << PrintableText(file.dosPath) << (file.MissingOnlyConditionally() ? " (only inside #if)" : "")
               << ", needed as:\n";
    for (const NeedOrigin& origin : file.origins)
      output.out << "    " << NeedOriginText(origin) << "\n";
  }
  for (const NeedNote& note : set.notes)
    output.out << NoteLine(note);
  output.out << set.files.size() << (set.files.size() == 1 ? " file: " : " files: ")
             << set.files.size() - missing - conditional << " found, " << missing << " missing, " << conditional
             << " missing only inside #if\n";
}

void WriteJson(const NeededFileSet& set, const NeededFileSettings& settings, const PrjOutput& output) {
  Json document;
  document["project"] = JsonText(settings.projectPath);
  document["projectHostPath"] = HostPathJson(settings.projectHostPath);
  Json files = Json::array();
  Json missing = Json::array();
  for (const NeededFile& file : set.files) {
    files.push_back(FileJson(set, file));
    // Conditional ones are listed here too, while "clean" below ignores them, so a project can be
    // clean with a non-empty "missing" array.
    if (!file.found)
      missing.push_back(JsonText(file.dosPath));
  }
  document["files"] = files;
  document["missing"] = missing;
  Json notes = Json::array();
  for (const NeedNote& note : set.notes)
    notes.push_back(NoteJson(note));
  document["notes"] = notes;
  document["clean"] = set.MissingCount() == 0;
  output.out << document.dump(2) << "\n";
}

}  // namespace

int RunDeps(const DepsSettings& settings, DosSystem& system, const PrjOutput& output) {
  std::unique_ptr<ProjectOnDrives> project = OpenProjectOnDrives(settings.file, system, "deps", output);
  if (!project)
    return kPrjFailure;
  // The project's own settings come first; the scan switch and the include directories of the
  // command line are then set over them.
  NeededFileSettings needs = project->NeedSettings();
  needs.scanIncludes = settings.scanIncludes;
  needs.includeDirectories = settings.includeDirectories;
  NeededFileSet set = FindNeededFiles(system, project->file, needs);
  // Checked before anything is written, so a project file cut short leaves no partial list on the
  // output.
  if (!ReadWhole(set, *project, "deps", output))
    return kPrjFailure;
  if (settings.json)
    WriteJson(set, needs, output);
  else
    WriteText(set, output);
  // Missing files fail the command even though the report was written; files missing only inside
  // #if do not.
  return set.MissingCount() == 0 ? kPrjSuccess : kPrjFailure;
}

}  // namespace tremvale
