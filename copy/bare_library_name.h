#ifndef TREMVALE_COPY_BARE_LIBRARY_NAME_H_
#define TREMVALE_COPY_BARE_LIBRARY_NAME_H_

#include <string_view>

namespace tremvale {

// A name of the file list that is looked for along the library directories
// when it is not where it is named: a bare name (no directory) with the
// extension ".LIB" in capitals. The copy walk and the set of needed files
// look for the same names.
bool IsBareLibraryName(std::string_view name);

}  // namespace tremvale

#endif  // TREMVALE_COPY_BARE_LIBRARY_NAME_H_
