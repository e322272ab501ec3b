/*
 * Writes the makefile in one pass over the build description, each step appending lines to a
 * shared MakefileText. The variables come first, as the rules after them refer to CC, CFLAGS,
 * LIBDIRS and the rest. The link rule then ties the program to its objects, and one rule for each
 * source says how its object is made.
 */
#include "prj/makefile_writer.h"

#include "platform/ascii.h"

namespace tremvale {

namespace {

// The makefile's lines, each ended with CR LF as DOS tools expect.
class MakefileText {
 public:
  void Line(const std::string& line = "") { text_ += line + "\r\n"; }
  void Comment(const std::string& line) { Line("# " + line); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The separator goes in only once some text is there: "A" and "B" with ";" give "A;B", and an
// empty list gives empty text.
std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
  std::string text;
  for (const std::string& item : items)
    text += (text.empty() ? "" : separator) + item;
  return text;
}

void Heading(const BuildDescription& build, MakefileText& out) {
  out.Comment("Makefile of " + build.projectFile + ", written by tremvale-prj export, for the IDE's MAKE.");
  out.Comment("A " + std::string(ProgramKindName(build.kind)) + ", memory model " +
              std::string(MemoryModelName(build.model)) + ". Run it in the project's directory: MAKE -fFILE");
  for (const std::string& note : build.notes)
    out.Comment("Note: " + note + ".");
  out.Line();
}

void Variables(const BuildDescription& build, MakefileText& out) {
  out.Line("CC = " + build.toolchain.compiler);
  out.Line("AS = " + build.toolchain.assembler);
  out.Line("LINK = " + build.toolchain.linker);
  out.Line("INCLUDES = " + Joined(build.includeDirectories, ";"));
  out.Line("LIBDIRS = " + Joined(build.libraryDirectories, ";"));
  // -c stops the compiler before linking, which is left to the one link rule. With include
  // directories and a define X, the flags end in " -I$(INCLUDES) -DX".
  std::string flags = std::string("-c -m") + MemoryModelLetter(build.model);
  if (!build.includeDirectories.empty())
    flags += " -I$(INCLUDES)";
  for (const std::string& define : build.defines)
    flags += " -D" + define;
  out.Line("CFLAGS = " + flags);
  out.Line("AFLAGS = /mx");
  out.Line();
}

// Items of a response file: one a line, joined by the linker's "+".
void ResponseItems(const std::vector<std::string>& items, MakefileText& out) {
  // A.OBJ and B.OBJ become the lines "A.OBJ+" and "B.OBJ": the missing "+" on the last one ends
  // the linker's field. An empty list writes no line.
  for (size_t i = 0; i < items.size(); ++i)
    out.Line(items[i] + (i + 1 < items.size() ? "+" : ""));
}

// The link: objects, the program, no map file, libraries, in a response
// file that MAKE writes, since a DOS command line holds 127 characters.
void Link(const BuildDescription& build, MakefileText& out) {
  std::vector<std::string> prerequisites = build.objects;
  std::vector<std::string> libraries;
  for (const BuildLibrary& library : build.libraries) {
    libraries.push_back(library.path);
    // A library that was not found is still linked, but is no prerequisite, as MAKE would stop at
    // a file it has no rule to make.
    if (library.found)
      prerequisites.push_back(library.path);
    else
      out.Comment(library.path + " (" + library.why + ") was not found: the linker looks for it along LIBDIRS.");
  }
  libraries.insert(libraries.end(), build.runtimeLibraries.begin(), build.runtimeLibraries.end());
  std::vector<std::string> objects = build.objects;
  // The startup object must be linked ahead of the program's own objects. It joins this copy only,
  // so it is not a prerequisite.
  if (!build.startupObject.empty())
    objects.insert(objects.begin(), build.startupObject);
  out.Line(build.target + ": " + Joined(prerequisites, " "));
  // "@&&|" has MAKE put the lines up to the closing "|" into a temporary file and hand its name to
  // the linker.
  out.Line("  $(LINK) /c /x" + std::string(build.libraryDirectories.empty() ? "" : " /L$(LIBDIRS)") + " @&&|");
  ResponseItems(objects, out);
  out.Line(build.target);
  // This empty line is the map file's field; without it the linker would take the libraries for
  // the map name.
  out.Line();
  ResponseItems(libraries, out);
  out.Line("|");
  out.Line();
}

void Compile(const BuildSource& source, MakefileText& out) {
  for (const std::string& missing : source.missingHeaders)
    out.Comment(source.path + " needs " + missing + ", which was not found.");
  std::vector<std::string> prerequisites = {source.path};
  prerequisites.insert(prerequisites.end(), source.headers.begin(), source.headers.end());
  // A backslash before each line end carries the prerequisites on, one to a line.
  out.Line(source.object + ": " + Joined(prerequisites, " \\\r\n    "));
  if (source.language == "assembler")
    out.Line("  $(AS) $(AFLAGS) " + source.path + "," + source.object);
  else
    out.Line("  $(CC) $(CFLAGS) -o" + source.object + " " + source.path);
  out.Line();
}

}  // namespace

std::string WriteMakefile(const BuildDescription& build) {
  MakefileText out;
  Heading(build, out);
  Variables(build, out);
  // MAKE run without a target builds the first rule's, so the link rule goes before the compile
  // rules.
  Link(build, out);
  for (const BuildSource& source : build.sources)
    Compile(source, out);
  return out.Text();
}

}  // namespace tremvale
