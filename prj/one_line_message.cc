/*
 * Keeps a blank or line feed only after a non-blank character, so " a \n b " becomes "a b".
 */
#include "prj/one_line_message.h"

namespace tremvale {

std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    bool blank = c == ' ' || c == '\n';
    if (blank && (line.empty() || line.back() == ' '))
      continue;
    line += blank ? ' ' : c;
  }
  while (!line.empty() && line.back() == ' ')
    line.pop_back();
  return line;
}

}  // namespace tremvale
