#ifndef TREMVALE_COPY_INCLUDE_SCANNER_H_
#define TREMVALE_COPY_INCLUDE_SCANNER_H_

#include <string>
#include <string_view>
#include <vector>

namespace tremvale {

// The include lines of one source text, found without a preprocessor: the
// set of files a compiler of the time could read for it. Every include is
// collected, also those inside #if (DOS headers are small, and a superset
// is what a copy of the project needs); comments and string literals name
// nothing.

enum SourceLanguage {
  LANGUAGE_C,          // C and C++: #include "name" and #include <name>
  LANGUAGE_ASSEMBLER,  // the assembler's INCLUDE name
};

struct IncludeLine {
  std::string name;   // as written between the quotes or brackets
  bool angle = false;  // <name>: searched along the include directories only
  int line = 0;        // 1-based
  bool conditional = false;  // inside #if, #ifdef or #ifndef, a header's
                             // include guard aside
};

struct IncludeScan {
  std::vector<IncludeLine> includes;  // in the order of the text
  // What could not be read as an include: "#include MACRO", an include
  // with no closing quote, an unterminated comment. Each with its line.
  struct Note {
    int line = 0;
    std::string text;
  };
  std::vector<Note> notes;
};

// Scans `text`. Any text is safe: the work is linear in its length.
IncludeScan ScanIncludes(std::string_view text, SourceLanguage language);

}  // namespace tremvale

#endif  // TREMVALE_COPY_INCLUDE_SCANNER_H_
