#ifndef TREMVALE_SWITCHES_LETTER_CASE_H_
#define TREMVALE_SWITCHES_LETTER_CASE_H_

namespace tremvale {

// Case conversion of the 26 ASCII letters only; every other character,
// including those with codes of 128 and above, is left as it is.
constexpr char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr char LowerLetter(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace tremvale

#endif  // TREMVALE_SWITCHES_LETTER_CASE_H_
