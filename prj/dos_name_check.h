#ifndef TREMVALE_PRJ_DOS_NAME_CHECK_H_
#define TREMVALE_PRJ_DOS_NAME_CHECK_H_

#include <optional>
#include <string>
#include <string_view>

namespace tremvale {

// Why a recorded path (of a file or a directory) is none that DOS can
// hold, in words that follow "is no DOS path: ", or none when DOS can hold
// it: a path longer than 79
// characters, a control character, a wildcard (* or ?), a colon but the
// drive's, or a component longer than a DOS name of 8 characters with an
// extension of 3, or with more than one dot. Such a path is refused or
// mishandled by the copy, or names another file than it says.
std::optional<std::string> DosPathProblem(std::string_view path);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_DOS_NAME_CHECK_H_
