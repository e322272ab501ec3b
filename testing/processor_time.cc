/*
 * Reads processor time from the system, with one version for Windows and one for POSIX, and
 * converts each system's units to seconds. The values are running totals, so a test measures a
 * step by subtracting a reading before it from one after it.
 */
#include "testing/processor_time.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>

#include <ctime>
#endif

namespace tremvale {

#ifdef _WIN32

namespace {

double Seconds(const FILETIME& time) {
  // FILETIME comes as two 32-bit halves, joined here into one 64-bit count; 15,000,000 ticks give
  // 1.5 seconds.
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  return double(ticks.QuadPart) / 1e7;  // FILETIME counts 100 ns ticks
}

}  // namespace

double ProcessorSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
    return 0;
  return Seconds(kernel) + Seconds(user);
}

#else

double ProcessorSeconds() {
  timespec now{};
  // This clock covers all threads of the process.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double ChildProcessorSeconds() {
  rusage usage{};
  // A child counts only once it has been waited for, so wait before reading this.
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

#endif

}  // namespace tremvale
