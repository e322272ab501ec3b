#include "copy/include_scanner.h"

#include <cstddef>

#include "platform/ascii.h"

namespace tremvale {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The nesting of conditional blocks, with the include guard that wraps a
// whole header not counted: `#ifndef X` as the first directive followed
// by `#define X` as the second.
class ConditionalDepth {
 public:
  void Directive(std::string_view word, std::string_view argument) {
    ++directives_;
    if (directives_ == 2 && word == "define" && !guardName_.empty() && argument == guardName_)
      guarded_ = true;
    if (word == "if" || word == "ifdef" || word == "ifndef") {
      if (directives_ == 1)
        guardName_ = GuardName(word, argument);
      ++depth_;
    } else if (word == "endif" && depth_ > 0) {
      --depth_;
      if (depth_ == 0)
        guarded_ = false;
    }
  }
  bool Conditional() const { return depth_ > (guarded_ ? 1 : 0); }

 private:
  // X of `#ifndef X`, `#if !defined X` and `#if !defined(X)`; empty for
  // anything else.
  static std::string GuardName(std::string_view word, std::string_view argument) {
    if (word == "ifndef")
      return std::string(argument);
    if (word != "if" || argument.empty() || argument[0] != '!')
      return {};
    argument.remove_prefix(1);
    while (!argument.empty() && IsBlank(argument.front()))
      argument.remove_prefix(1);
    if (!argument.starts_with("defined"))
      return {};
    argument.remove_prefix(7);
    std::string name;
    for (char c : argument) {
      if (IsIdentifierChar(c))
        name += c;
      else if (!name.empty())
        break;
      else if (c != '(' && !IsBlank(c))
        return {};
    }
    return name;
  }

  int depth_ = 0;
  int directives_ = 0;
  std::string guardName_;
  bool guarded_ = false;
};

// The C lexer: a position in the text and its line, over comments,
// literals and line splices.
class CScanner {
 public:
  explicit CScanner(std::string_view text) : text_(text) {}

  IncludeScan Scan() {
    bool lineStart = true;
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
        lineStart = true;
      } else if (IsBlank(c)) {
        ++at_;
      } else if (Splice()) {
        ++line_;
        at_ += SpliceLength();
      } else if (c == '/' && NextChar() == '*') {
        SkipBlockComment();
      } else if (c == '/' && NextChar() == '/') {
        SkipLineComment();
      } else if (c == '#' && lineStart) {
        ++at_;
        Directive();
        lineStart = false;
      } else if (c == '"' || c == '\'') {
        SkipLiteral(c);
        lineStart = false;
      } else {
        ++at_;
        lineStart = false;
      }
    }
    return std::move(scan_);
  }

 private:
  char At(size_t at) const { return at < text_.size() ? text_[at] : '\0'; }
  // The length of the line splice at `at`, 0 where there is none: a
  // backslash that ends its line joins it to the next, before anything
  // else is read, also within a comment's delimiters and a literal's
  // escapes.
  size_t SpliceAt(size_t at) const {
    if (At(at) != '\\')
      return 0;
    if (At(at + 1) == '\n')
      return 2;
    return At(at + 1) == '\r' && At(at + 2) == '\n' ? 3 : 0;
  }
  bool Splice() const { return SpliceAt(at_) > 0; }
  size_t SpliceLength() const { return SpliceAt(at_); }
  // The position of the character after the one at `at`, splices passed.
  size_t After(size_t at) const {
    ++at;
    while (size_t length = SpliceAt(at))
      at += length;
    return at;
  }
  char NextChar() const { return At(After(at_)); }
  // Moves on to `to`, counting the lines passed.
  void MoveTo(size_t to) {
    for (; at_ < to && at_ < text_.size(); ++at_)
      line_ += text_[at_] == '\n';
  }

  // From its opening "/*", which a splice may cut, to its closing "*/".
  void SkipBlockComment() {
    int opened = line_;
    MoveTo(After(at_) + 1);
    while (at_ < text_.size()) {
      if (text_[at_] == '*' && NextChar() == '/') {
        MoveTo(After(at_) + 1);
        return;
      }
      MoveTo(at_ + 1);
    }
    scan_.notes.push_back({opened, "comment not closed at the end of the file"});
  }

  // To the end of the line, which a splice carries on.
  void SkipLineComment() {
    while (at_ < text_.size() && text_[at_] != '\n') {
      if (Splice())
        ++line_, at_ += SpliceLength();
      else
        ++at_;
    }
  }

  // A string or character literal ends at its closing quote or, unclosed,
  // at the end of its line.
  void SkipLiteral(char quote) {
    MoveTo(After(at_));
    while (at_ < text_.size() && text_[at_] != '\n') {
      char c = text_[at_];
      MoveTo(After(at_));
      if (c == quote)
        return;
      if (c == '\\' && at_ < text_.size() && text_[at_] != '\n')
        MoveTo(After(at_));
    }
  }

  // Blanks and comments within the directive's line.
  void SkipDirectiveBlanks() {
    while (at_ < text_.size()) {
      if (IsBlank(text_[at_]))
        ++at_;
      else if (Splice())
        ++line_, at_ += SpliceLength();
      else if (text_[at_] == '/' && NextChar() == '*')
        SkipBlockComment();
      else
        return;
    }
  }

  // An identifier, which a splice may cut in two.
  std::string Word() {
    std::string word;
    while (at_ < text_.size()) {
      if (IsIdentifierChar(text_[at_]))
        word += text_[at_++];
      else if (Splice())
        ++line_, at_ += SpliceLength();
      else
        break;
    }
    return word;
  }

  // The rest of the directive's line, for a conditional's argument: up to
  // a comment or the line's end, blanks at its end dropped. Leaves the
  // position where it was.
  std::string_view RestOfLine() const {
    size_t end = at_;
    while (end < text_.size() && text_[end] != '\n' && !(text_[end] == '/' && end + 1 < text_.size() &&
                                                           (text_[end + 1] == '*' || text_[end + 1] == '/')))
      ++end;
    while (end > at_ && IsBlank(text_[end - 1]))
      --end;
    return text_.substr(at_, end - at_);
  }

  void Directive() {
    int line = line_;
    SkipDirectiveBlanks();
    std::string word = Word();
    SkipDirectiveBlanks();
    if (word != "include") {
      conditions_.Directive(word, RestOfLine());
      return;
    }
    if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '<')) {
      std::string macro = Word();
      scan_.notes.push_back({line, macro.empty() ? "#include names no file"
                                                 : "#include " + macro + " names a macro: not resolvable"});
      return;
    }
    bool angle = text_[at_] == '<';
    char close = angle ? '>' : '"';
    std::string name;
    MoveTo(After(at_));
    while (at_ < text_.size() && text_[at_] != close && text_[at_] != '\n') {
      name += text_[at_];
      MoveTo(After(at_));
    }
    if (at_ >= text_.size() || text_[at_] != close) {
      scan_.notes.push_back({line, std::string("#include without its closing ") + close});
      return;
    }
    ++at_;
    if (name.empty()) {
      scan_.notes.push_back({line, "#include names no file"});
      return;
    }
    scan_.includes.push_back({std::move(name), angle, line, conditions_.Conditional()});
  }

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
  ConditionalDepth conditions_;
  IncludeScan scan_;
};

// The assembler's lines: a directive is the first word of its line; ';'
// begins a comment, and COMMENT skips to the next occurrence of the
// delimiter that follows it.
class AssemblerScanner {
 public:
  explicit AssemblerScanner(std::string_view text) : text_(text) {}

  IncludeScan Scan() {
    size_t at = 0;
    int line = 1;
    while (at < text_.size()) {
      size_t end = text_.find('\n', at);
      if (end == std::string_view::npos)
        end = text_.size();
      std::string_view text = text_.substr(at, end - at);
      if (commentDelimiter_ != '\0') {
        if (text.find(commentDelimiter_) != std::string_view::npos)
          commentDelimiter_ = '\0';
      } else {
        Line(text, line);
      }
      at = end + 1;
      ++line;
    }
    if (commentDelimiter_ != '\0')
      scan_.notes.push_back({commentLine_, "COMMENT block not closed at the end of the file"});
    return std::move(scan_);
  }

 private:
  static std::string_view Token(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front()))
      text.remove_prefix(1);
    size_t length = 0;
    while (length < text.size() && !IsBlank(text[length]) && text[length] != ';')
      ++length;
    std::string_view token = text.substr(0, length);
    text.remove_prefix(length);
    return token;
  }

  // The directives that open a block of conditional assembly; a name that
  // merely begins with IF (a label, a variable) opens none.
  static bool IsConditional(std::string_view word) {
    static constexpr std::string_view kConditionals[] = {"IF",  "IFE",  "IF1",   "IF2",    "IFDEF", "IFNDEF",
                                                         "IFB", "IFNB", "IFIDN", "IFIDNI", "IFDIF", "IFDIFI"};
    for (std::string_view conditional : kConditionals) {
      if (word == conditional)
        return true;
    }
    return false;
  }

  void Line(std::string_view text, int line) {
    std::string word = AsciiUpper(Token(text));
    if (word == "COMMENT") {
      std::string_view rest = text;
      while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
      if (!rest.empty() && rest.substr(1).find(rest.front()) == std::string_view::npos) {
        commentDelimiter_ = rest.front();
        commentLine_ = line;
      }
    } else if (IsConditional(word)) {
      ++depth_;
    } else if (word == "ENDIF") {
      depth_ = depth_ > 0 ? depth_ - 1 : 0;
    } else if (word == "INCLUDE") {
      Include(Token(text), line);
    }
  }

  void Include(std::string_view name, int line) {
    if (name.size() >= 2 && ((name.front() == '"' && name.back() == '"') ||
                             (name.front() == '\'' && name.back() == '\'') ||
                             (name.front() == '<' && name.back() == '>')))
      name = name.substr(1, name.size() - 2);
    if (name.empty()) {
      scan_.notes.push_back({line, "INCLUDE names no file"});
      return;
    }
    scan_.includes.push_back({std::string(name), false, line, depth_ > 0});
  }

  std::string_view text_;
  char commentDelimiter_ = '\0';
  int commentLine_ = 0;
  int depth_ = 0;
  IncludeScan scan_;
};

}  // namespace

IncludeScan ScanIncludes(std::string_view text, SourceLanguage language) {
  if (language == LANGUAGE_ASSEMBLER)
    return AssemblerScanner(text).Scan();
  return CScanner(text).Scan();
}

}  // namespace tremvale
