// check: one line for each project file, whether it is sound.

#include <string>

#include "prj/prj_command.h"
#include "prj/project_damage.h"
#include "prj/project_description.h"
#include "prj/read_project.h"
#include "project/project_format_check.h"

namespace tremvale {

// Judges the files one by one, each ending in exactly one of three counts, then prints the totals.
// An unreadable or damaged file does not stop the rest, but either one makes the result
// kPrjFailure. An empty list reports 0 files and succeeds.
int RunCheck(const std::vector<std::string>& files, const PrjOutput& output) {
  int sound = 0;
  int damaged = 0;
  int unreadable = 0;
  for (const std::string& file : files) {
    std::string error;
    std::unique_ptr<StreamedProject> project = OpenProject(file, error);
    if (!project) {
      output.out << file << ": unreadable: " << error << "\n";
      ++unreadable;
      continue;
    }
    // The format judgement is printed for sound and damaged files alike; only FindDamage's faults
    // decide which count goes up.
    std::string judgement(FormatWords(CheckProjectFormat(project->file)));
    std::vector<std::string> faults = FindDamage(project->file, *project->bytes);
    if (faults.empty()) {
      output.out << file << ": sound, " << judgement << "\n";
      ++sound;
      continue;
    }
    output.out << file << ": damaged, " << judgement << ":";
    // Two faults A and B print as ": A; B" after the judgement.
    for (size_t i = 0; i < faults.size(); ++i)
      output.out << (i == 0 ? " " : "; ") << faults[i];
    output.out << "\n";
    ++damaged;
  }
  output.out << files.size() << (files.size() == 1 ? " file" : " files") << " checked: " << sound << " sound, "
             << damaged << " damaged";
  // The unreadable count appears only when it is not zero, so the summary's shape varies.
  if (unreadable > 0)
    output.out << ", " << unreadable << " unreadable";
  output.out << "\n";
  return damaged == 0 && unreadable == 0 ? kPrjSuccess : kPrjFailure;
}

}  // namespace tremvale
