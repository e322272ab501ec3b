#ifndef TREMVALE_PRJ_PROJECT_ON_DRIVES_H_
#define TREMVALE_PRJ_PROJECT_ON_DRIVES_H_

#include <memory>
#include <string>
#include <string_view>

#include "copy/needed_files.h"
#include "platform/dos/dos_system.h"
#include "prj/prj_command.h"
#include "prj/project_location.h"
#include "project/tracked_file.h"

namespace tremvale {

// A project file read where the IDE built it, on the DOS drives, by the
// commands that follow its names there (deps, extract, export). They name
// it as every command does, by a host path; where no host file of that
// name exists, the name is a DOS path from the current directory, as
// tremvale's -p takes it.
struct ProjectOnDrives {
  std::string shownName;  // for messages: the host path as given, or the full DOS path
  std::string hostPath;   // the host file
  ProjectLocation location;
  TrackedFile file;       // open at its start; its header is a project file's

  // The search for the files it needs, from its paths, with the scan's
  // defaults.
  NeededFileSettings NeedSettings() const;
};

// Finds and opens project file `given` for `command` ("deps"). None, with
// a message on `output`, when the drive table has a problem, the file
// lies on no drive, cannot be opened or is no project file.
std::unique_ptr<ProjectOnDrives> OpenProjectOnDrives(const std::string& given, DosSystem& system,
                                                     std::string_view command, const PrjOutput& output);

// False, with "COMMAND: FILE: cannot be read whole (REASON); nothing done"
// on `output`, when a record that `set` was read from could not be read
// whole: what such a set names is not what the project needs.
bool ReadWhole(const NeededFileSet& set, const ProjectOnDrives& project, std::string_view command,
               const PrjOutput& output);

// The drive table's problem on one line, for a message; empty when it has
// none.
std::string DriveTableProblemLine(DosSystem& system);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PROJECT_ON_DRIVES_H_
