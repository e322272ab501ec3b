#ifndef TREMVALE_COPY_PROJECT_COPY_H_
#define TREMVALE_COPY_PROJECT_COPY_H_

#include <optional>
#include <string>
#include <string_view>

#include "copy/copy_run.h"
#include "copy/remembered_nodes.h"
#include "project/dependency_section.h"
#include "project/project_section.h"
#include "project/tracked_file.h"

namespace tremvale {

// Copies the files of the open project file into the output tree under
// run.settings.output: each file of the file list in order, up to the entry with
// the end flag, and after each one, when run.settings.copyDependencies is on, the
// include files that the dependency table records for it. Libraries named
// without a directory are looked for along the project's library
// directories. The walk writes nothing itself but refusals of names that
// are too long and of a project file that cannot be read; the files' own
// messages come from CopyFile.
//
// Before anything is copied the header is judged and the three sections
// are read: a file that is no project file, or a record of them that
// cannot be read whole (a read failure, a payload that runs past the end
// of the file), ends the run with a message naming the project file. An
// absent record is an empty one. A file list whose last entry is cut short
// ends with the whole entries before it, as the IDE writes its lists.
//
// Returns COPY_FATAL as soon as a file's copy ends the run, COPY_DONE
// otherwise (refused files are counted in run.filesRefused). The project
// file stays open.
CopyOutcome CopyProject(CopyRun& run, TrackedFile& project);

// Copies the include files of one dependency list node: the name nodes of
// its cells from the second on, up to the cell count or a cell that ends
// the list. Nothing for no node or a node that is not a dependency list;
// cells naming no node are passed over. `remembered` marks the table's name
// nodes found remembered (the same object for every list of the table).
// Returns as CopyProject does.
CopyOutcome CopyDependencies(CopyRun& run, const std::optional<NodeView>& node,
                             const DependencySection& dependencies, RememberedNodes& remembered);

// Resolves a name of the file list before it is copied. A library named
// without a directory ('GRAPH.LIB', the extension in capitals) that is not
// in the current directory becomes the first existing `directory\name`
// along `libraryDirectories` (separated by ';'); every other name, and a
// library found nowhere, stays as it is.
//
// A candidate path longer than a DOS path is passed over with a message
// naming it, counted in run.filesRefused, and the search goes on with the
// next directory.
void LocateProjectFile(CopyRun& run, std::string& name,
                       std::optional<std::string_view> libraryDirectories);

}  // namespace tremvale

#endif  // TREMVALE_COPY_PROJECT_COPY_H_
