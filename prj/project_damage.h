#ifndef TREMVALE_PRJ_PROJECT_DAMAGE_H_
#define TREMVALE_PRJ_PROJECT_DAMAGE_H_

#include <string>
#include <vector>

#include "prj/project_bytes.h"
#include "project/tracked_file.h"

namespace tremvale {

// What is damaged in a project file, one text per fault, in file order;
// empty for a sound file. A file is sound when its header is a project
// file's, its record chain ends with an end record and holds every payload
// whole, every known section loads, and inside the payloads every option
// item, node, cell and file list entry lies whole within its payload, the
// file list has its end-flagged entry, and every node number that an entry
// or a cell records names a slot of the dependency table.
// `file` and `bytes` read the same file: the sections through the one,
// the walk over the record chain through the other.
std::vector<std::string> FindDamage(TrackedFile& file, ProjectBytes& bytes);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PROJECT_DAMAGE_H_
