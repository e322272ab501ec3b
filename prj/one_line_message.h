#ifndef TREMVALE_PRJ_ONE_LINE_MESSAGE_H_
#define TREMVALE_PRJ_ONE_LINE_MESSAGE_H_

#include <string>
#include <string_view>

namespace tremvale {

// A message or prompt of the copy engine or the drive table on one line:
// its line ends and runs of blanks as one blank, none at either end, so
// that a listing keeps one line a file.
std::string OneLine(std::string_view text);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_ONE_LINE_MESSAGE_H_
