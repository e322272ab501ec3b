/*
 * Checks the include scanner on short C and assembler texts. The helpers turn a scan into plain
 * strings, so that one comparison of vectors covers the content, the line numbers and the order of
 * the results. Two tests walk tables of labelled cases; the others look at the notes and at texts
 * that are large, deeply nested or cut off in the middle of a token.
 */
#include "copy/include_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tremvale {
namespace {

// An include as the tests write it: name, angle, line, conditional.
std::string Shown(const IncludeLine& include) {
  return (include.angle ? "<" + include.name + ">" : "\"" + include.name + "\"") + "@" +
         std::to_string(include.line) + (include.conditional ? "?" : "");
}

std::vector<std::string> Includes(std::string_view text, SourceLanguage language = LANGUAGE_C) {
  std::vector<std::string> shown;
  // Binding the loop to a member of the returned scan keeps the whole temporary alive until the
  // loop ends.
  for (const IncludeLine& include : ScanIncludes(text, language).includes)
    shown.push_back(Shown(include));
  return shown;
}

// Gives the notes alone, each as its line, a colon and the message; a test that also cares about
// the includes must call Includes on the same text.
std::vector<std::string> Notes(std::string_view text, SourceLanguage language = LANGUAGE_C) {
  std::vector<std::string> shown;
  for (const IncludeScan::Note& note : ScanIncludes(text, language).notes)
    shown.push_back(std::to_string(note.line) + ": " + note.text);
  return shown;
}

// One row of a table: `what` labels a failure, and `includes` holds the expected strings as Shown
// writes them, empty where the text must yield none.
struct ScanCase {
  const char* what;
  const char* text;
  std::vector<std::string> includes;
};

TEST(IncludeScannerTest, FindsTheIncludesACompilerCouldRead) {
  // The line expected is that of the hash, even where a splice carries the directive on. In the
  // guard case #ifndef __A_H and its #define are the first two directives, so <b.h> at depth 1
  // stays unmarked and <c.h> at depth 2 gets its question mark; with #define Y after #ifndef X the
  // same depth 1 counts as conditional. After an escaped backslash, the second backslash still
  // joins the lines when it ends its own, so the literal runs on and hides the include.
  const ScanCase cases[] = {
      {"quoted and angle", "#include \"a.h\"\n#include <stdio.h>\n", {"\"a.h\"@1", "<stdio.h>@2"}},
      {"blanks and comments around the hash", "  #  include \"a.h\"\n/* x */ # /* y */ include <b.h>\n",
       {"\"a.h\"@1", "<b.h>@2"}},
      {"no blank after include", "#include<b.h>\n#include\"a.h\"\n", {"<b.h>@1", "\"a.h\"@2"}},
      {"tabs and carriage returns", "\t#include\t\"a.h\"\r\n#include <b.h>\r\n", {"\"a.h\"@1", "<b.h>@2"}},
      {"a backslash path", "#include \"..\\sys\\stat.h\"\n", {"\"..\\sys\\stat.h\"@1"}},
      {"in a block comment", "/*\n#include \"a.h\"\n*/\n#include \"b.h\"\n", {"\"b.h\"@4"}},
      {"in a line comment", "// #include \"a.h\"\n#include \"b.h\"\n", {"\"b.h\"@2"}},
      {"a line comment carried on by a splice", "// x \\\n#include \"a.h\"\n#include \"b.h\"\n", {"\"b.h\"@3"}},
      {"in a string literal", "char *s = \"\\\n#include <a.h>\";\nchar *t = \"#include <b.h>\";\n", {}},
      {"in a string literal carried on by a splice written with CR LF",
       "char *s = \"x\\\r\n#include \"a.h\"\r\n\";\r\n#include \"b.h\"\r\n", {"\"b.h\"@4"}},
      {"in a character literal carried on by a splice written with CR LF", "int c = '\\\r\n#include <a.h>\r\n", {}},
      {"a splice after an escaped backslash in a literal",
       "char *s = \"\\\\\n#include <a.h>\";\nchar *t = \"\\\\\r\n#include <b.h>\";\nchar q = '\\\\\n#include <c.h>';\n"
       "#include <d.h>\n",
       {"<d.h>@7"}},
      {"a name cut by a splice", "#include \"a\\\n.h\"\n#include <b\\\r\n.h>\n", {"\"a.h\"@1", "<b.h>@3"}},
      {"a comment's delimiters cut by splices", "/\\\n* \n#include <a.h>\n*/ /* *\\\r\n/\n#include <b.h>\n",
       {"<b.h>@6"}},
      {"a quote in a character literal", "char q = '\"';\n#include \"a.h\"\n", {"\"a.h\"@2"}},
      {"not first on its line", "x; #include \"a.h\"\n", {}},
      {"other directives", "#define X \"a.h\"\n#pragma include \"b.h\"\n#includes \"c.h\"\n", {}},
      {"inside conditionals", "#ifdef A\n#include \"a.h\"\n#else\n#include \"b.h\"\n#endif\n#include \"c.h\"\n",
       {"\"a.h\"@2?", "\"b.h\"@4?", "\"c.h\"@6"}},
      {"nested conditionals", "#if A\n#if B\n#endif\n#include \"a.h\"\n#endif\n#include \"b.h\"\n",
       {"\"a.h\"@4?", "\"b.h\"@6"}},
      {"an include guard", "#ifndef __A_H\n#define __A_H\n#include <b.h>\n#ifdef C\n#include <c.h>\n#endif\n#endif\n",
       {"<b.h>@3", "<c.h>@5?"}},
      {"an include guard as !defined", "#if !defined( __A_H )\n#define __A_H\n#include <b.h>\n#endif\n",
       {"<b.h>@3"}},
      {"a first #ifndef that is no guard", "#ifndef X\n#define Y\n#include <b.h>\n#endif\n", {"<b.h>@3?"}},
      {"a stray #endif", "#endif\n#include <b.h>\n", {"<b.h>@2"}},
      {"a splice inside the directive's name", "#inc\\\nlude \"a.h\"\n#\\\r\ninclude <b.h>\n#in\\\r\nclude <c.h>\n",
       {"\"a.h\"@1", "<b.h>@3", "<c.h>@5"}},
      {"lines counted across comments and splices", "/* a\nb\nc */\n#define X \\\n 1\n#include \"a.h\"\n",
       {"\"a.h\"@6"}},
  };
  for (const ScanCase& c : cases)
    EXPECT_EQ(Includes(c.text), c.includes) << c.what;
}

TEST(IncludeScannerTest, ReadsTheAssemblersIncludeDirective) {
  const ScanCase cases[] = {
      {"the directive in any case", "  include model.inc\nINCLUDE \"macros.inc\" ; comment\n\tInclude <x.inc>\n",
       {"\"model.inc\"@1", "\"macros.inc\"@2", "\"x.inc\"@3"}},
      {"a comment line", "; include a.inc\n", {}},
      {"a COMMENT block", "COMMENT *\ninclude a.inc\n*\ninclude b.inc\n", {"\"b.inc\"@4"}},
      {"a COMMENT closed on its line", "COMMENT * one line *\ninclude b.inc\n", {"\"b.inc\"@2"}},
      {"conditional assembly", "IFDEF X\ninclude a.inc\nENDIF\ninclude b.inc\n", {"\"a.inc\"@2?", "\"b.inc\"@4"}},
      {"each conditional directive", "IFE X\nIF1\nIFNB <Y>\nIFIDNI <A>,<B>\ninclude a.inc\nENDIF\nENDIF\nENDIF\nENDIF\n"
       "include b.inc\n", {"\"a.inc\"@5?", "\"b.inc\"@10"}},
      {"a name that begins with IF", "IFLAG db 0\nIFACE: ret\ninclude a.inc\n", {"\"a.inc\"@3"}},
      {"not the first word", "mov ax, include\n", {}},
  };
  for (const ScanCase& c : cases)
    EXPECT_EQ(Includes(c.text, LANGUAGE_ASSEMBLER), c.includes) << c.what;
  // The first word here is #include with its hash, which is not the assembler's directive.
  EXPECT_EQ(Includes("#include \"a.h\"\n", LANGUAGE_ASSEMBLER), std::vector<std::string>{});
}

TEST(IncludeScannerTest, NotesWhatCannotBeReadAsAnInclude) {
  EXPECT_EQ(Notes("#include HEADER\n"), std::vector<std::string>{"1: #include HEADER names a macro: not resolvable"});
  EXPECT_EQ(Notes("\n#include \"a.h\n#include <b.h\n"),
            (std::vector<std::string>{"2: #include without its closing \"", "3: #include without its closing >"}));
  EXPECT_EQ(Notes("#include\n#include \"\"\n"),
            (std::vector<std::string>{"1: #include names no file", "2: #include names no file"}));
  EXPECT_EQ(Notes("int x;\n/* never closed\n#include \"a.h\"\n"),
            std::vector<std::string>{"2: comment not closed at the end of the file"});
  // The unclosed comment swallows the rest of the text, so the include in it must not be
  // collected.
  EXPECT_EQ(Includes("/* never closed\n#include \"a.h\"\n"), std::vector<std::string>{});
  // No second exclamation mark follows, so the block runs to the end and is noted at its COMMENT
  // line.
  EXPECT_EQ(Notes("COMMENT !\ninclude a.inc\n", LANGUAGE_ASSEMBLER),
            std::vector<std::string>{"1: COMMENT block not closed at the end of the file"});
  EXPECT_EQ(Notes("include\n", LANGUAGE_ASSEMBLER), std::vector<std::string>{"1: INCLUDE names no file"});
}

TEST(IncludeScannerTest, EndsOnHostileTexts) {
  std::string many;
  for (int i = 0; i < 10000; ++i)
    many += "#include \"h" + std::to_string(i) + ".h\"\n";
  IncludeScan scan = ScanIncludes(many, LANGUAGE_C);
  // Must stop the test on failure, since back() needs a list that is not empty.
  ASSERT_EQ(scan.includes.size(), 10000u);
  EXPECT_EQ(scan.includes.back().name, "h9999.h");
  EXPECT_EQ(scan.includes.back().line, 10000);

  // None of the 50000 blocks is closed, and #if X cannot be a guard, so the include at the end,
  // which has no newline after it, must still be marked.
  std::string deep;
  for (int i = 0; i < 50000; ++i)
    deep += "#if X\n";
  EXPECT_TRUE(ScanIncludes(deep + "\n#include <a.h>", LANGUAGE_C).includes.front().conditional);
  // Each text stops within or just after a token, where looking ahead runs past the end; the scan
  // must finish and collect nothing.
  for (std::string_view ending : {"\"", "'", "/", "/*", "#", "#include", "#include \"", "\\", "#if !defined("})
    EXPECT_TRUE(ScanIncludes(ending, LANGUAGE_C).includes.empty()) << ending;
  // A name of 202 characters, far beyond 8.3, must come back whole.
  std::string longName(200, 'x');
  EXPECT_EQ(ScanIncludes("#include \"" + longName + "\"\n", LANGUAGE_C).includes.front().name, longName);
}

}  // namespace
}  // namespace tremvale
