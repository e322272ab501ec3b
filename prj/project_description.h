#ifndef TREMVALE_PRJ_PROJECT_DESCRIPTION_H_
#define TREMVALE_PRJ_PROJECT_DESCRIPTION_H_

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "prj/project_image.h"

namespace tremvale {

using Json = nlohmann::ordered_json;

// Everything a project file holds, in the order it holds it, as one JSON
// document: the header's judgement and version word, every record of the
// chain, the file list, each listed file's dependencies (with
// `withDependencies`) and every option item. The README and the manual
// page give its shape; `show` prints it as text or as JSON.
Json DescribeProject(ProjectImage& image, std::string_view fileName, bool withDependencies);

// The description as the text that `show` prints.
std::string DescriptionText(const Json& description);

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
