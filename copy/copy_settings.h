#ifndef TREMVALE_COPY_COPY_SETTINGS_H_
#define TREMVALE_COPY_COPY_SETTINGS_H_

#include <cstddef>
#include <string_view>

#include "copy/file_list_match.h"
#include "copy/mirror_path.h"

namespace tremvale {

// The filespec lists hold 1024 bytes, the terminating zero included.
inline constexpr size_t kFileListBufferSize = 1024;
inline constexpr size_t kMaxFileListLength = kFileListBufferSize - 1;

// What a copy is asked to do: where the copies go, whether include files
// go along, and which files the two lists remove and take back, each
// already in the form the files need. Made once for a run, by
// MakeCopySettings, and only read by the walk and the copier; the program
// and the planning command make them the same way, so that a plan is made
// with exactly the settings a run would take.
struct CopySettings {
  OutputRoot output;              // the root of the output tree
  bool copyDependencies = true;   // the walk copies each file's include files
  FileList includes;              // takes back what the exclude list removed
  FileList excludes;
};

// Why the settings cannot be made from what was given; each program says
// it in its own words.
enum CopySettingsProblem {
  SETTINGS_OK,
  SETTINGS_OUTPUT_BLANK,     // no output path at all
  SETTINGS_OUTPUT_INVALID,   // an output path that names no DOS directory: a
                             // control character, or a name DOS cannot hold
  SETTINGS_OUTPUT_TOO_LONG,  // longer than a DOS path with its closing backslash
  SETTINGS_INCLUDES_TOO_LONG,  // a list longer than kMaxFileListLength
  SETTINGS_EXCLUDES_TOO_LONG,
};

// The output path as the copy takes it: upper-cased, ending in a backslash.
// Empty for an empty path.
std::string OutputPathText(std::string_view given);

// Makes `settings` from the output path, the two lists and the flag as
// the user gave them. The lists are checked first, then the output path:
// blank, then holding a control character, then too long, then holding
// a name that DOS cannot hold (a wildcard, a colon but the drive's, a
// component DOS would cut or refuse). Returns SETTINGS_OK, or the first problem, with `settings`
// untouched.
CopySettingsProblem MakeCopySettings(std::string_view outputPath, std::string_view includeList,
                                     std::string_view excludeList, bool copyDependencies, CopySettings& settings);

}  // namespace tremvale

#endif  // TREMVALE_COPY_COPY_SETTINGS_H_
