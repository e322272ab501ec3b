#ifndef TREMVALE_COPY_WILDCARD_MATCH_H_
#define TREMVALE_COPY_WILDCARD_MATCH_H_

#include <cstdint>
#include <string_view>

namespace tremvale {

// Whether `pattern` matches the whole of `text`: 1 for a match, 0 for none.
// "*" stands for any run of characters; a "*" that ends the pattern matches
// whatever is left, even nothing, while a "*" with more pattern behind it
// needs at least one character of text for that rest. "?" takes one
// character, or nothing once the text has ended (so "FO?" matches "FO").
// Every other character stands for itself. The empty pattern matches only
// the empty text. ASCII letters compare without regard to case.
int16_t WildMatchNoCase(std::string_view text, std::string_view pattern);

}  // namespace tremvale

#endif  // TREMVALE_COPY_WILDCARD_MATCH_H_
