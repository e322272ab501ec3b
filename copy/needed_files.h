#ifndef TREMVALE_COPY_NEEDED_FILES_H_
#define TREMVALE_COPY_NEEDED_FILES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_system.h"
#include "project/tracked_file.h"

namespace tremvale {

// Everything a project needs to be built elsewhere: the files of its file
// list, the include files its sources name (recorded by the IDE or found by
// the include scanner), the libraries its options link, the project file
// and its desktop file. Each file is in the set once, under the first way
// it became known; every further way is added to its origins. `deps`
// prints the set, `extract` copies exactly its found files, `export` takes
// each source's headers and the libraries from it.

// How a file became part of the set.
enum NeedKind {
  NEED_LISTED,             // an entry of the file list, as the entry names it
  NEED_LIBRARY_FOUND,      // a library of the file list, named without a
                           // directory, found along a library directory
                           // (`directory` says which)
  NEED_RECORDED_INCLUDE,   // an include file that the dependency table
                           // records for the file-list entry `by`
  NEED_NAMED_INCLUDE,      // named by an include line of `by`, at `line`
  NEED_LINKED_BY_OPTION,   // a library that option `option` links, found
                           // (or looked for) along the library directories
  NEED_PROJECT_FILE,       // the project file itself
  NEED_DESKTOP_FILE,       // the IDE's desktop file beside it (.DSK), in the
                           // set only where it exists: the IDE makes it anew
};

// One way a file became known.
struct NeedOrigin {
  NeedKind kind = NEED_LISTED;
  std::string by;          // the full DOS path of the file that names it
                           // (RECORDED_INCLUDE, NAMED_INCLUDE); empty otherwise
  int line = 0;            // NAMED_INCLUDE: the 1-based line in `by`; 0 otherwise
  uint16_t option = 0;     // LINKED_BY_OPTION: the option's id; 0 otherwise
  std::string directory;   // LIBRARY_FOUND, LINKED_BY_OPTION: the library
                           // directory it was found along; empty otherwise
  bool conditional = false;  // NAMED_INCLUDE: the line lies inside #if,
                             // #ifdef or #ifndef (a header's include guard
                             // aside), or `by` is itself reached only
                             // through such lines: the compiler may never
                             // read it
};

// One needed file.
struct NeededFile {
  // The file's full DOS path: where it was found, or, for a missing file,
  // where it was looked for first (an include's name in the first search
  // directory; a library's bare name). Upper-case only where the name was
  // written so: the spelling is the one it was named or found with.
  std::string dosPath;
  // The name as it was written where it became known: the file list's
  // path, the include line's name ("STDIO.H", "sys\\stat.h"), the
  // library's name ("TV.LIB").
  std::string name;
  // The host file it stands for; none when missing or when the system has
  // no host behind it.
  std::optional<std::string> hostPath;
  bool found = false;
  // Every way the file is known, the first one first; never empty. For a
  // missing file these say who needs it.
  std::vector<NeedOrigin> origins;
  // The include scanner read this file for include lines (a source of
  // the file list or an include file found, within the size limit).
  bool scanned = false;
  // Indices into NeededFileSet::files of the files this file's include
  // lines name, found or not, each once, in the order first named.
  std::vector<size_t> includes;

  // Missing, and every origin an include line inside #if: not an error.
  bool MissingOnlyConditionally() const;
  // A library: a .LIB of the file list or one an option links.
  bool IsLibrary() const;
};

// Something the scanner or the library choice passed over or could not
// decide, for the user to read; never a needed file.
struct NeedNote {
  std::string file;  // the full DOS path it concerns; empty for the project
  int line = 0;      // the 1-based line, 0 for the whole file
  std::string text;  // what happened, one line, no file name in it
};

// The whole set, files in the order they became known: the file list in
// order (each entry followed by what it records and names), then the
// libraries the options link, then the project file and its desktop file.
struct NeededFileSet {
  std::vector<NeededFile> files;
  std::vector<NeedNote> notes;
  // Why a record the set is read from could not be read whole ("cut
  // short", or the read fault's text); empty when every one was read
  // whole or is absent. A set read from such a file is not the project's.
  std::string projectUnreadable;

  // The index of the file with DOS path `dosPath` (any letter case), or none.
  std::optional<size_t> Find(std::string_view dosPath) const;
  // The headers that file `index` needs to compile, transitively, each
  // once, nearest first; found or not (a missing one names nothing
  // further); the file itself is not among them.
  std::vector<size_t> HeadersOf(size_t index) const;
  // Files needed but not found, leaving out those missing only
  // conditionally.
  size_t MissingCount() const;
};

// How the set is gathered.
struct NeededFileSettings {
  // The project file's full DOS path; its directory is the IDE's current
  // directory, where relative names and directories are taken from. The
  // project file is in the set as found whether or not `system` shows it.
  std::string projectPath;
  // The project file's host path, as the user named it.
  std::string projectHostPath;
  // Read the sources and include files found for their include lines.
  bool scanIncludes = true;
  // Include directories searched after those of the project's options.
  std::vector<std::string> includeDirectories;
  // Files larger than this are passed over by the scanner with a note.
  size_t scanSizeLimit = 1024 * 1024;
};

// Gathers the set for the open project file through `system`, which is
// only read from.
NeededFileSet FindNeededFiles(DosSystem& system, TrackedFile& project, const NeededFileSettings& settings);

}  // namespace tremvale

#endif  // TREMVALE_COPY_NEEDED_FILES_H_
