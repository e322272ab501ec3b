// Windows: standard input, output and error that the process was started
// without are put on NUL, for the same reason as /dev/null on POSIX.

#include <fcntl.h>
#include <io.h>

#include "platform/host_standard_descriptors.h"

namespace tremvale {

void OpenClosedStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    // -1: never opened; -2: not tied to a stream (no console, no pipe).
    intptr_t handle = _get_osfhandle(descriptor);
    if (handle != -1 && handle != -2)
      continue;
    int null = _open("NUL", descriptor == 0 ? _O_RDONLY | _O_BINARY : _O_WRONLY | _O_BINARY);
    if (null < 0)
      continue;
    if (null != descriptor) {
      _dup2(null, descriptor);
      _close(null);
    }
  }
}

}  // namespace tremvale
