#ifndef TREMVALE_COPY_LINKED_LIBRARIES_H_
#define TREMVALE_COPY_LINKED_LIBRARIES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "copy/needed_files.h"
#include "project/option_section.h"

namespace tremvale {

// A library that the IDE links because an option chooses it, though no
// entry of the file list names it.
struct LinkedLibrary {
  std::string name;  // the bare file name, looked for along the library directories
  uint16_t option = 0;
};

// The libraries the options choose, in this order:
// - 3004 set: the text-mode application framework, TV.LIB;
// - 3006, the container class library: 1 static, TCLASS<model>.LIB with
//   the memory model's letter (option 252: tiny and small S, medium M,
//   compact C, large L, huge H); 2 dynamic, TCLASDLL.LIB;
// - 206 set: the graphics library, GRAPHICS.LIB.
// A choice the program cannot name a file for adds a note instead: the
// Windows framework of option 3005, and a static class library under an
// unknown memory model. Option 3007, the standard run-time library, is
// linked from the compiler's own folders with its startup code and is no
// file of the project.
std::vector<LinkedLibrary> LinkedLibraries(const OptionSection& options, std::vector<NeedNote>& notes);

}  // namespace tremvale

#endif  // TREMVALE_COPY_LINKED_LIBRARIES_H_
