/*
 * Accepts a name without a backslash whose extension is .LIB in exactly that case.
 */
#include "copy/bare_library_name.h"

#include "platform/dos/dos_path.h"

namespace tremvale {

bool IsBareLibraryName(std::string_view name) {
  return name.find('\\') == std::string_view::npos && SplitPath(name).extension == ".LIB";
}

}  // namespace tremvale
