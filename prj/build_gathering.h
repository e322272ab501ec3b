#ifndef TREMVALE_PRJ_BUILD_GATHERING_H_
#define TREMVALE_PRJ_BUILD_GATHERING_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/dos_system.h"
#include "prj/build_description.h"
#include "prj/project_location.h"
#include "project/option_section.h"

namespace tremvale {

// What the files a project needs say about its build: each file list entry
// with where it was found and the headers it needs, and the libraries the
// options link.
struct NeededForBuild {
  struct Listed {
    std::string path;                     // as the file list records it
    std::optional<std::string> fullPath;  // where it was found or looked for
    std::optional<std::string> hostPath;  // none where not found
    bool found = false;
    std::vector<std::string> headers;         // full DOS paths, found
    std::vector<std::string> missingHeaders;  // full DOS paths, not found
  };
  std::vector<Listed> listed;
  std::vector<BuildLibrary> optionLibraries;  // paths in full
  std::vector<std::string> notes;             // on the project as a whole
};

// The build of a project from its options and the files it needs. The
// toolchain is `toolchain` where given, otherwise guessed from the include
// directories. Include directories get their host paths through `system`.
BuildDescription GatherBuild(const OptionSection& options, const ProjectLocation& location,
                             const NeededForBuild& needed, const std::optional<BuildToolchain>& toolchain,
                             DosSystem& system);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_BUILD_GATHERING_H_
