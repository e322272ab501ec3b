#ifndef TREMVALE_TESTING_CHILD_ENVIRONMENT_H_
#define TREMVALE_TESTING_CHILD_ENVIRONMENT_H_

#include <map>
#include <string>
#include <vector>

namespace tremvale {

// The environment of a program a test starts, as NAME=VALUE entries: the
// test process's own, less every drive mapping and emulator configuration
// (which would stand in for the test's own drives) and less every variable
// that `extra` sets, then `extra`. A program reads the first of two
// entries that share a name, so a variable the test sets must replace the
// inherited one, not follow it.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra);

}  // namespace tremvale

#endif  // TREMVALE_TESTING_CHILD_ENVIRONMENT_H_
