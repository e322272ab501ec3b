/*
 * Upper-cases text, compares it without regard to letter case and cuts it into items; the first
 * two work byte by byte through the single-character AsciiUpper.
 */
#include "platform/ascii.h"

namespace tremvale {

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    c = AsciiUpper(c);
  return upper;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
      return false;
  }
  return true;
}

std::vector<std::string_view> SplitAtDelimiters(std::string_view text, std::string_view delimiters) {
  std::vector<std::string_view> items;
  size_t position = 0;
  while (position < text.size()) {
    // Steps over a whole run of delimiters: in "A;;B" the items start at 0 and 3, with none empty
    // between.
    size_t start = text.find_first_not_of(delimiters, position);
    if (start == std::string_view::npos)
      break;
    size_t end = text.find_first_of(delimiters, start);
    if (end == std::string_view::npos)
      end = text.size();
    // A view into `text`, not a copy: it is valid only while those characters live.
    items.push_back(text.substr(start, end - start));
    position = end;
  }
  return items;
}

}  // namespace tremvale
