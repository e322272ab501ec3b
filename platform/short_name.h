#ifndef TREMVALE_PLATFORM_SHORT_NAME_H_
#define TREMVALE_PLATFORM_SHORT_NAME_H_

// DOS 8.3 names and the wildcard matching of a directory search.

#include <string_view>

namespace tremvale {

// True when `name` is a valid DOS 8.3 name, as JudgeDosName (dos_path.h)
// judges it: one to eight name characters, optionally a dot and one to
// three extension characters, none of them a character that DOS forbids in
// names, and no second dot. "." and ".." are not.
bool IsShortName(std::string_view name);

// DOS search matching of `name` against `pattern` (the last component of a
// search path): both are taken as a name field of 8 and an extension field
// of 3; "*" fills the rest of its field with "?"; "?" matches any character
// or the field's padding; letters are compared ignoring case.
bool MatchesSearchPattern(std::string_view name, std::string_view pattern);

// True when `component` holds a "*" or a "?".
bool HasWildcards(std::string_view component);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_SHORT_NAME_H_
