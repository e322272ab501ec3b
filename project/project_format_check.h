#ifndef TREMVALE_PROJECT_PROJECT_FORMAT_CHECK_H_
#define TREMVALE_PROJECT_PROJECT_FORMAT_CHECK_H_

#include "project/project_format.h"
#include "project/tracked_file.h"

namespace tremvale {

// Judges the header of an open project file: both signatures and the
// version word. Leaves the file rewound to its start (offset 0). The
// section objects never look at the header; call this before them when the
// header matters. `unreadable`, when given, is set to whether the file
// could not be moved in or read (a header cut short by the end of the file
// is merely no project file's).
ProjectFormat CheckProjectFormat(TrackedFile& file, bool* unreadable = nullptr);

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_PROJECT_FORMAT_CHECK_H_
