/*
 * Finds the drive whose root holds the working directory by trying each mapped root, then converts
 * the rest of the path to its DOS form and checks the length. Comparing and spelling host paths
 * come in as function pointers, so one search serves hosts with different path rules.
 */
#include "platform/dos/working_drive.h"

#include "platform/dos/ascii.h"

namespace tremvale {

WorkingDrive FindWorkingDrive(const std::array<std::optional<std::string>, kDriveCount>& roots,
                              std::string_view workingDirectory, PathBelowRoot pathBelow) {
  WorkingDrive found;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!roots[drive])
      continue;
    std::optional<std::string_view> rest = pathBelow(workingDirectory, *roots[drive]);
    // Only a strictly longer root replaces the one found: with C at /home and D at /home/src, a
    // directory under /home/src goes to D, while two equal roots leave the earlier letter.
    if (rest && (found.drive < 0 || roots[drive]->size() > roots[found.drive]->size())) {
      found.drive = drive;
      found.below = *rest;
    }
  }
  return found;
}

WorkingDrive FindWorkingDirectory(const std::array<std::optional<std::string>, kDriveCount>& roots,
                                  std::string_view workingDirectory, PathBelowRoot pathBelow,
                                  DosDirectoryOf dosDirectory, std::string& problem) {
  WorkingDrive working = FindWorkingDrive(roots, workingDirectory, pathBelow);
  if (working.drive < 0) {
    problem += "The current directory " + VisibleText(workingDirectory) +
               " lies on no drive (TREMVALE_DRIVE_<letter> maps a drive to a directory)\n";
    return working;
  }
  working.directory = dosDirectory(working.below);
  // Exactly 64 characters still pass.
  if (working.directory.size() > kMaxCurrentDirectoryLength) {
    problem += "The current directory " + VisibleText(workingDirectory) + " is too deep for drive " +
               char('A' + working.drive) + ": (more than " + std::to_string(kMaxCurrentDirectoryLength) +
               " characters from its root)\n";
    // A fresh result discards the drive already found, so callers need to test only for drive -1.
    return WorkingDrive();
  }
  return working;
}

}  // namespace tremvale
