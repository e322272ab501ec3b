#ifndef TREMVALE_PLATFORM_WINDOWS_DISK_KNOWLEDGE_H_
#define TREMVALE_PLATFORM_WINDOWS_DISK_KNOWLEDGE_H_

#include <array>
#include <optional>
#include <string>

#include "platform/dos/dos_path.h"
#include "platform/windows/name_resolver.h"

namespace tremvale {

// Everything the Windows host remembers about the disk from one call to
// the next: facts of the disk, never a decision of the copy. Forget()
// drops whatever the user may have changed while the program waited; the
// resolver keeps its own forgetting of one folder's listing, used where
// the host changed the folder or found it stale.
class WindowsDiskKnowledge {
 public:
  // The kept listings are dropped. Each drive's final root stays: it is
  // the root the run began writing below.
  void Forget() { resolver.ForgetAll(); }

  // The folders' listings that names are resolved from.
  WindowsNameResolver resolver;
  // Each drive's root without junctions or links, once asked for
  // (finalRootKnown); none where the host cannot tell.
  std::array<std::optional<std::string>, kDriveCount> finalRoots;
  std::array<bool, kDriveCount> finalRootKnown{};
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_DISK_KNOWLEDGE_H_
