/*
 * Passes CLI11's own option name through one scan that drops the braces and the text inside them.
 */
#include "prj/help_formatter.h"

namespace tremvale {

std::string HelpFormatter::make_option_name(const CLI::Option* option, bool isPositional) const {
  std::string shown;
  bool inBraces = false;
  for (char c : CLI::Formatter::make_option_name(option, isPositional)) {
    if (c == '{')
      inBraces = true;
    else if (c == '}')
      inBraces = false;
    else if (!inBraces)
      shown += c;
  }
  return shown;
}

}  // namespace tremvale
