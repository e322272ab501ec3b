#ifndef TREMVALE_PRJ_MAKEFILE_WRITER_H_
#define TREMVALE_PRJ_MAKEFILE_WRITER_H_

#include <string>

#include "prj/build_description.h"

namespace tremvale {

// A makefile for the IDE's MAKE and its DOS command-line tools, run in the
// project's directory inside a DOS emulator: each source compiled (or
// assembled) with the project's memory model, include directories and
// defines, its object depending on the source and the headers it needs,
// and one link of every object with the model's startup object and
// run-time libraries and the project's libraries. DOS paths, CR LF line
// ends.
std::string WriteMakefile(const BuildDescription& build);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_MAKEFILE_WRITER_H_
