#ifndef TREMVALE_TESTING_PROCESSOR_TIME_H_
#define TREMVALE_TESTING_PROCESSOR_TIME_H_

// The processor time this test process has used, user and system, in
// seconds. The tests that bound how long a step takes measure this, not the
// wall clock, so that a machine busy with other work does not fail them.

namespace tremvale {

double ProcessorSeconds();

#ifndef _WIN32
// The processor time, user and system, of the child processes this test
// has waited for, all their threads together, in seconds.
double ChildProcessorSeconds();
#endif

}  // namespace tremvale

#endif  // TREMVALE_TESTING_PROCESSOR_TIME_H_
