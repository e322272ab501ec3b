#ifndef TREMVALE_COPY_DEFAULT_EXTENSION_H_
#define TREMVALE_COPY_DEFAULT_EXTENSION_H_

#include <string>
#include <string_view>

namespace tremvale {

// `path` split and merged again, with `extension` (".PRJ", the dot
// included) when the path has none. A lone dot counts as an extension;
// parts longer than a DOS path allows are cut ('LONGPROJECT' gives
// 'LONGPROJ.PRJ'), so the result fits a path buffer.
std::string ApplyDefaultExtension(std::string_view path, std::string_view extension);

}  // namespace tremvale

#endif  // TREMVALE_COPY_DEFAULT_EXTENSION_H_
