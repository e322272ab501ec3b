#ifndef TREMVALE_PLATFORM_HOST_H_
#define TREMVALE_PLATFORM_HOST_H_

// The host of this build, as HostDosSystem: the Windows host in a Windows
// build, the POSIX host in every other. A program builds its system with
// HostDosSystem::FromEnvironment and ends its run with EndRun; nothing
// else above platform/ knows which host it runs on.

#ifdef _WIN32
#include "platform/windows/dos_system.h"
namespace tremvale {
using HostDosSystem = WindowsDosSystem;
}  // namespace tremvale
#else
#include "platform/posix/dos_system.h"
namespace tremvale {
using HostDosSystem = PosixDosSystem;
}  // namespace tremvale
#endif

#endif  // TREMVALE_PLATFORM_HOST_H_
