#ifndef TREMVALE_DRIVER_DRIVER_H_
#define TREMVALE_DRIVER_DRIVER_H_

#include "platform/dos/dos_system.h"

namespace tremvale {

// One run of the program: the banner, the help text or the reading of the
// switches, the project file search, the output path checks, the copy walk
// and the closing summary. `argv` holds `argc` texts, the program name
// first. Returns the exit status: 0 after a completed copy, 1 after the
// help text and after every error.
int RunTremvale(int argc, const char* const* argv, DosSystem& system);

}  // namespace tremvale

#endif  // TREMVALE_DRIVER_DRIVER_H_
