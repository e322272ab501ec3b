// A libFuzzer target: arbitrary texts and patterns through the wildcard
// matcher. Whatever the bytes, the answer is 0 or 1 and
// agrees with a table filled by the rules from the ends backwards (for
// inputs short enough for its cost), and the rules that users
// rely on hold: a pattern without wildcards matches exactly its own text,
// a lone "*" matches everything, "*TAIL" every text that ends in TAIL,
// "HEAD*" every text that starts with HEAD, a text matches itself as a
// pattern, and letter case does not matter.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "copy/wildcard_match.h"
#include "platform/dos/ascii.h"

namespace tremvale {
namespace {

[[noreturn]] void Violated(const char* what, std::string_view text, std::string_view pattern) {
  std::fprintf(stderr, "wildcard fuzzer: %s\n  text    \"%.*s\"\n  pattern \"%.*s\"\n", what,
               static_cast<int>(text.size()), text.data(), static_cast<int>(pattern.size()), pattern.data());
  std::abort();
}

// The rules as the header states them, as a table filled from the ends of
// text and pattern backwards: matches[t][p] tells whether the pattern from
// p matches the text from t.
bool Reference(std::string_view text, std::string_view pattern) {
  size_t columns = pattern.size() + 1;
  std::vector<char> matches((text.size() + 1) * columns, 0);
  auto at = [&](size_t t, size_t p) -> char& { return matches[t * columns + p]; };
  for (size_t t = text.size() + 1; t-- > 0;) {
    at(t, pattern.size()) = t == text.size();
    for (size_t p = pattern.size(); p-- > 0;) {
      char wanted = pattern[p];
      bool result;
      if (wanted == '*') {
        // The rest needs a non-empty tail from t on, unless nothing is left of the pattern.
        result = p + 1 == pattern.size();
        for (size_t tail = t; !result && tail < text.size(); ++tail)
          result = at(tail, p + 1);
      } else if (t == text.size()) {
        result = wanted == '?' && at(t, p + 1);
      } else {
        bool same = wanted == '?' || AsciiLower(wanted) == AsciiLower(text[t]);
        result = same && at(t + 1, p + 1);
      }
      at(t, p) = result;
    }
  }
  return at(0, 0);
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

void Check(std::string_view text, std::string_view pattern) {
  int16_t blind = WildMatchNoCase(text, pattern);
  if (blind != 0 && blind != 1)
    Violated("a match answered neither 0 nor 1", text, pattern);
  if (WildMatchNoCase(AsciiUpper(text), AsciiUpper(pattern)) != blind)
    Violated("upper-casing both sides changed a case-blind match", text, pattern);

  // The table costs text times pattern times text: only for shorter inputs.
  if (text.size() <= 64 && pattern.size() <= 64) {
    if (blind != Reference(text, pattern))
      Violated("WildMatchNoCase disagrees with the plain reading of the rules", text, pattern);
  }

  if (!HasWildcard(pattern)) {
    if (blind != (EqualsNoCase(text, pattern) ? 1 : 0))
      Violated("a pattern without wildcards does not match exactly its own text, case-blind", text, pattern);
    if (!pattern.empty()) {
      bool endsWith = text.size() >= pattern.size() && EqualsNoCase(text.substr(text.size() - pattern.size()), pattern);
      if (WildMatchNoCase(text, "*" + std::string(pattern)) != (endsWith ? 1 : 0))
        Violated("\"*TAIL\" does not match exactly the texts that end in TAIL", text, pattern);
    }
    bool startsWith = text.size() >= pattern.size() && EqualsNoCase(text.substr(0, pattern.size()), pattern);
    if (WildMatchNoCase(text, std::string(pattern) + "*") != (startsWith ? 1 : 0))
      Violated("\"HEAD*\" does not match exactly the texts that start with HEAD", text, pattern);
  }
  if (WildMatchNoCase(text, "*") != 1)
    Violated("\"*\" does not match every text", text, "*");
  if (WildMatchNoCase(text, text) != 1 || WildMatchNoCase(pattern, pattern) != 1)
    Violated("a text does not match itself as a pattern", text, pattern);
  if (WildMatchNoCase(text, std::string(text.size(), '?')) != 1)
    Violated("as many '?' as characters do not match the text", text, pattern);
}

}  // namespace
}  // namespace tremvale

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // Long enough for a pattern of many stars to cost text times pattern.
  std::string text = input.ConsumeRandomLengthString(256);
  std::string pattern = input.ConsumeRemainingBytesAsString().substr(0, 256);
  tremvale::Check(text, pattern);
  return 0;
}
