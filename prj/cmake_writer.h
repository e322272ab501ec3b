#ifndef TREMVALE_PRJ_CMAKE_WRITER_H_
#define TREMVALE_PRJ_CMAKE_WRITER_H_

#include <string>

#include "prj/build_description.h"

namespace tremvale {

// Where the host paths of a CMakeLists.txt are taken from.
struct CMakePlace {
  std::string fileDirectory;     // the host directory the file is written to, absolute
  std::string projectDirectory;  // the project file's host directory, absolute
};

// A CMakeLists.txt for a cross toolchain that builds 16-bit DOS programs
// on the host: the project's name as the target, its sources with host
// paths relative to the file, its include directories, defines and
// libraries, and the memory model in the variable DOS_MEMORY_MODEL, which
// the toolchain file maps onto its compiler's flag.
std::string WriteCMakeLists(const BuildDescription& build, const CMakePlace& place);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_CMAKE_WRITER_H_
