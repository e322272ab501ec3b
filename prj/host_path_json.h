#ifndef TREMVALE_PRJ_HOST_PATH_JSON_H_
#define TREMVALE_PRJ_HOST_PATH_JSON_H_

#include <optional>
#include <string>
#include <string_view>

#include "prj/description_writer.h"

namespace tremvale {

// A host path for a JSON document: the path itself, as the host's own
// tools give it, where its bytes are valid UTF-8 ("/home/jos\u00e9/P.PRJ"
// for the bytes of "josé"); otherwise, since a JSON text holds characters
// and not bytes, the object {"hex": "..."} with every byte of the path as
// two upper-case hexadecimal digits, nothing lost. Bytes recorded in a
// project file are DOS code page bytes and go through JsonText instead.
Json HostPathJson(std::string_view path);

// HostPathJson of a host path where there is one, null where none.
Json OptionalHostPathJson(const std::optional<std::string>& path);

// True when `bytes` are valid UTF-8: no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_HOST_PATH_JSON_H_
