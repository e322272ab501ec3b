#ifndef TREMVALE_PRJ_PROJECT_DESCRIPTION_H_
#define TREMVALE_PRJ_PROJECT_DESCRIPTION_H_

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "prj/description_writer.h"
#include "prj/project_bytes.h"
#include "project/tracked_file.h"

namespace tremvale {

// Everything a project file holds, in the order it holds it, handed to
// `writer` piece by piece: the header's judgement and version word, every
// record of the chain (each run of identical empty records as one), the
// file list, each listed file's dependencies (with `withDependencies`) and
// every option item. The sections read `file`, the walk over the record
// chain `bytes`, both the same file; `fileName` is its host path as given.
void DescribeProject(TrackedFile& file, ProjectBytes& bytes, std::string_view fileName, bool withDependencies,
                     DescriptionWriter& writer);

// The writer of the text that `show` prints, onto `out`.
std::unique_ptr<DescriptionWriter> DescriptionTextWriter(std::ostream& out);

// Bytes of the project file as a JSON string: byte 0x80 to 0xFF become the
// characters U+0080 to U+00FF, so that every byte is kept and the text is
// valid UTF-8.
std::string JsonText(std::string_view bytes);

// Bytes of the project file for a terminal: printable ASCII as it stands,
// every other byte as \xNN.
std::string PrintableText(std::string_view bytes);

// The four judgements of a header, as `show` and `check` name them.
std::string_view FormatName(int format);
std::string_view FormatWords(int format);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PROJECT_DESCRIPTION_H_
