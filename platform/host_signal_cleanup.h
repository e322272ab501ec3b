#ifndef TREMVALE_PLATFORM_HOST_SIGNAL_CLEANUP_H_
#define TREMVALE_PLATFORM_HOST_SIGNAL_CLEANUP_H_

namespace tremvale {

// Makes the process leave the host tidy however it ends: on Ctrl-C,
// SIGTERM or SIGHUP (unless the process was started with the signal
// ignored) and at exit, live temporary files are removed and the
// terminal's mode is put back, then the signal ends the process as it
// would have. SIGXFSZ is ignored, so that a write beyond the file-size
// limit fails with EFBIG instead of ending the process. Call once, early.
void InstallSignalCleanup();

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_SIGNAL_CLEANUP_H_
