/*
 * Matches the working directory against each mapped drive's root and words the two failures, no
 * drive and too deep; the path comparison itself comes in as a function pointer.
 */
#include "platform/working_drive.h"

#include "platform/ascii.h"

namespace tremvale {

WorkingDrive FindWorkingDrive(const std::array<std::optional<std::string>, kDriveCount>& roots,
                              std::string_view workingDirectory, PathBelowRoot pathBelow) {
  WorkingDrive found;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!roots[drive])
      continue;
    std::optional<std::string_view> rest = pathBelow(workingDirectory, *roots[drive]);
    // Testing found.drive < 0 first keeps roots[-1] from being read, and the strict > keeps the
    // earlier letter on a tie. With C at /dos and D at /dos/work, /dos/work/src first gives C,
    // then D, whose root is longer (9 against 4).
    if (rest && (found.drive < 0 || roots[drive]->size() > roots[found.drive]->size())) {
      found.drive = drive;
      found.below = *rest;
    }
  }
  return found;
}

std::string NoDriveProblem(std::string_view workingDirectory) {
  return "The current directory " + VisibleText(workingDirectory) +
         " lies on no drive (TREMVALE_DRIVE_<letter> maps a drive to a directory)\n";
}

std::string TooDeepProblem(std::string_view workingDirectory, int drive) {
  return "The current directory " + VisibleText(workingDirectory) + " is too deep for drive " +
         char('A' + drive) + ": (more than 64 characters from its root)\n";
}

}  // namespace tremvale
