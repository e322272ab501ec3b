#include "copy/wildcard_match.h"

#include <cstddef>
#include <vector>

#include "platform/dos/ascii.h"

namespace tremvale {

namespace {

// One match of a text against a pattern. A "*" with more pattern behind it
// tries that rest against every non-empty tail of the remaining text; the
// same rest meets the same tail again and again when a pattern holds many
// stars ("*A*A*A*B"), so every pair of rest and tail that failed once is
// remembered, and the match takes time proportional to text times pattern
// instead of growing exponentially. The result is the same either way: a
// pair's outcome depends on nothing but the pair.
class WildcardMatcher {
 public:
  WildcardMatcher(std::string_view text, std::string_view pattern) : text_(text), pattern_(pattern) {}

  bool Matches() { return MatchFrom(0, 0); }

 private:
  static bool SameCharacter(char patternCharacter, char textCharacter) {
    return AsciiLower(patternCharacter) == AsciiLower(textCharacter);
  }

  // The pattern from `patternAt` against the text from `textAt`.
  bool MatchFrom(size_t textAt, size_t patternAt) {
    while (patternAt < pattern_.size()) {
      char wanted = pattern_[patternAt];
      if (wanted == '*') {
        if (patternAt + 1 == pattern_.size())
          return true;
        return RestMatchesSomeTail(textAt, patternAt + 1);
      }
      bool textEnded = textAt == text_.size();
      if (wanted != '?' && (textEnded || !SameCharacter(wanted, text_[textAt])))
        return false;
      ++patternAt;
      if (!textEnded)
        ++textAt;
    }
    return textAt == text_.size();
  }

  // The rest of the pattern from `restAt` against the tails of the text
  // from `textAt`: the shortest tail first, the empty tail never.
  bool RestMatchesSomeTail(size_t textAt, size_t restAt) {
    for (size_t tailAt = text_.size(); tailAt > textAt; --tailAt) {
      if (KnownToFail(tailAt - 1, restAt))
        continue;
      if (MatchFrom(tailAt - 1, restAt))
        return true;
      RememberFailure(tailAt - 1, restAt);
    }
    return false;
  }

  size_t MemoIndex(size_t textAt, size_t patternAt) const {
    return patternAt * (text_.size() + 1) + textAt;
  }
  bool KnownToFail(size_t textAt, size_t patternAt) const {
    return !failed_.empty() && failed_[MemoIndex(textAt, patternAt)];
  }
  void RememberFailure(size_t textAt, size_t patternAt) {
    if (failed_.empty())
      failed_.assign((text_.size() + 1) * (pattern_.size() + 1), false);
    failed_[MemoIndex(textAt, patternAt)] = true;
  }

  std::string_view text_;
  std::string_view pattern_;
  std::vector<bool> failed_;  // by (tail start, rest start); made on first need
};

}  // namespace

int16_t WildMatchNoCase(std::string_view text, std::string_view pattern) {
  return WildcardMatcher(text, pattern).Matches() ? 1 : 0;
}

}  // namespace tremvale
