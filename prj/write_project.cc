/*
 * Turns the outcome of replacing a project file into one message and an exit status. A dry run
 * returns before Replace is called, so it makes no backup either.
 */
#include "prj/write_project.h"

namespace tremvale {

int WriteProject(const std::string& file, ProjectToRewrite& project, const std::vector<uint8_t>& bytes,
                 const WriteSettings& settings, const PrjOutput& output) {
  if (settings.dryRun) {
    output.out << file << ": dry run, nothing written\n";
    return kPrjSuccess;
  }
  std::string backup = file + ".BAK";
  HostRewriteOutcome outcome = project.file->Replace(bytes, settings.backup, backup);
  // Tested before the general failure, so that a changed file gets its own message.
  if (outcome.changed) {
    output.Error(file + " changed while it was rewritten; nothing written");
    return kPrjFailure;
  }
  if (!outcome.written) {
    output.Error((outcome.backupFailed ? outcome.problem : file + ": " + outcome.problem) + "; " + file +
                 " is as it was");
    return kPrjFailure;
  }
  output.out << file << ": written";
  if (!project.file->LinkTarget().empty())
    output.out << " through the link to " << project.file->LinkTarget();
  if (settings.backup) {
    output.out << ", the original kept as " << outcome.backupPath;
    // With GAME.PRJ.BAK already there, the backup path is GAME.PRJ.BAK.1, and the difference adds
    // this note.
    if (outcome.backupPath != backup)
      output.out << " (" << backup << " holds an earlier file, left as it was)";
  }
  output.out << "\n";
  return kPrjSuccess;
}

}  // namespace tremvale
