/*
 * Builds a BuildDescription from a project's options and the files already looked up for it.
 * GatherBuild runs the steps in order on one description: model and kind, output directory, option
 * lists, toolchain, target, listed files, option libraries and runtime. Later steps read what
 * earlier ones set, so the order matters: object names need the output directory, and the target's
 * extension and the runtime need the kind. Text with control characters is dropped or replaced,
 * and problems become notes instead of stopping the work.
 */
#include "prj/build_gathering.h"

#include <cstdio>
#include <set>

#include "platform/ascii.h"
#include "prj/project_description.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

std::string Hex(uint32_t value) {
  // The longest result, 0x and eight digits with the closing null, takes 11 of the 16 bytes.
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", unsigned(value));
  return text;
}

// The extension of a DOS path in capitals, without its dot; empty for none.
std::string ExtensionOf(std::string_view path) {
  size_t name = path.find_last_of("\\/:");
  name = name == std::string_view::npos ? 0 : name + 1;
  size_t dot = path.rfind('.');
  // A dot before the file name belongs to a directory: in A.B\MAIN the dot is at 1 and the name
  // starts at 4, so there is no extension.
  if (dot == std::string_view::npos || dot < name)
    return "";
  return AsciiUpper(path.substr(dot + 1));
}

// The file name of a DOS path without its extension, in capitals.
std::string StemOf(std::string_view path) {
  size_t name = path.find_last_of("\\/:");
  std::string_view file = path.substr(name == std::string_view::npos ? 0 : name + 1);
  // Without a dot, rfind gives npos and the whole name is kept. C:\SRC\MAIN.CPP gives MAIN.
  return AsciiUpper(file.substr(0, file.rfind('.')));
}

// A makefile and a CMakeLists.txt are line-based texts: a recorded name
// with a line end or another control byte in it could add lines of its own
// (commands) to them, so such a name is left out.
bool Writable(std::string_view text) {
  // The cast to uint8_t matters where char is signed: bytes from 0x80 up would otherwise be
  // negative, compare below 0x20 and be refused.
  for (char c : text)
    if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F)
      return false;
  return true;
}

// The items that can be written; a note for each other one.
std::vector<std::string> WritableItems(std::vector<std::string> items, const char* what, BuildDescription& build) {
  std::vector<std::string> kept;
  for (std::string& item : items) {
    if (Writable(item))
      kept.push_back(std::move(item));
    else
      build.notes.push_back(std::string(what) + " " + PrintableText(item) + " holds a control character: left out");
  }
  return kept;
}

// The project's name as a target's and a program's name: letters, digits
// and underscores, every other character as an underscore.
std::string TargetName(std::string name) {
  // MY-APP becomes MY_APP. The result goes unquoted into the CMake commands, so a space or
  // parenthesis must not survive here.
  for (char& c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      c = '_';
  return name.empty() ? "PROJECT" : name;
}

std::string InOutputDirectory(const std::string& directory, const std::string& file) {
  // An empty directory stands for the project's own, so the file name stays bare; OUT and MAIN.OBJ
  // give OUT\MAIN.OBJ.
  return directory.empty() ? file : directory + "\\" + file;
}

void SetModel(const OptionSection& options, BuildDescription& build) {
  uint8_t value = options.GetByte252();
  if (std::optional<MemoryModel> model = MemoryModelOf(value)) {
    build.model = *model;
    build.modelRecorded = true;
    return;
  }
  build.model = MODEL_SMALL;
  // FindItem separates an option that is present with an unknown value from one that is absent;
  // modelRecorded stays false in both cases.
  build.notes.push_back(options.FindItem(kOptionByte252)
                            ? "option 252 holds " + std::to_string(value) +
                                  ", no memory model: the compiler's default, small, is taken"
                            : "the options name no memory model: the compiler's default, small, is taken");
}

void SetKind(const OptionSection& options, BuildDescription& build) {
  uint32_t option246 = options.GetLong246();
  uint32_t option279 = options.GetLong279();
  // The two options are judged as a pair, so the note quotes both values when either one is
  // present but the pair means nothing known.
  if (std::optional<ProgramKind> kind = ProgramKindOf(option246, option279)) {
    build.kind = *kind;
    build.kindRecorded = true;
    return;
  }
  build.kind = PROGRAM_DOS;
  build.notes.push_back(!options.FindItem(kOptionLong246) && !options.FindItem(kOptionLong279)
                            ? "the options name no kind of program: a DOS program is taken"
                            : "options 246 and 279 hold " + Hex(option246) + " and " + Hex(option279) +
                                  ", no known kind of program: a DOS program is taken");
}

// The DOS startup object and run-time libraries of the model: the
// floating-point emulator and the model's maths and C libraries, as the
// compiler links them by default.
void SetRuntime(BuildDescription& build) {
  // Returning here leaves startupObject and runtimeLibraries empty, and the note tells why.
  // SetKind must have run before.
  if (build.kind != PROGRAM_DOS) {
    build.notes.push_back(std::string("a ") + std::string(ProgramKindName(build.kind)) +
                          ": the DOS startup object and run-time libraries are left out; its link needs "
                          "the IDE's Windows startup code, import library and module definition file");
    return;
  }
  char letter = AsciiUpper(MemoryModelLetter(build.model));
  // The tiny model links the small model's libraries.
  char library = build.model == MODEL_TINY ? 'S' : letter;
  // For letter L this gives C0L.OBJ with EMU.LIB, MATHL.LIB and CL.LIB. Tiny keeps its own letter
  // in the startup object and takes S only in the library names.
  build.startupObject = std::string("C0") + letter + ".OBJ";
  build.runtimeLibraries = {"EMU.LIB", std::string("MATH") + library + ".LIB", std::string("C") + library + ".LIB"};
}

// Sorts one file list entry by its extension into sources, objects, libraries or other files. The
// caller passes the same `objects` set for the whole list, as it remembers the object names that
// sources have given so far.
void AddListed(const NeededForBuild::Listed& listed, const ProjectLocation& location, BuildDescription& build,
               std::set<std::string>& objects) {
  if (!Writable(listed.path) || (listed.fullPath && !Writable(*listed.fullPath))) {
    build.notes.push_back("the file list's " + PrintableText(listed.path) + " holds a control character: left out");
    return;
  }
  std::string extension = ExtensionOf(listed.path);
  // An empty language means the entry is no source, and the branches below then look at the
  // extension again.
  std::string language = extension == "C" ? "C" : extension == "CPP" ? "C++" : extension == "ASM" ? "assembler" : "";
  if (!language.empty()) {
    BuildSource source;
    source.path = listed.path;
    source.hostPath = listed.hostPath;
    source.language = language;
    source.object = InOutputDirectory(build.outputDirectory, StemOf(listed.path) + ".OBJ");
    for (const std::string& header : WritableItems(listed.headers, "the header", build))
      source.headers.push_back(location.FromProject(header));
    for (const std::string& header : WritableItems(listed.missingHeaders, "the header", build))
      source.missingHeaders.push_back(location.FromProject(header));
    // SRC\MAIN.C and LIB\MAIN.CPP both give MAIN.OBJ, since the source's directory is dropped.
    // Names are compared in capitals because DOS ignores case. The second source only earns a
    // note: it and its object still join the build.
    if (!objects.insert(AsciiUpper(source.object)).second)
      build.notes.push_back(PrintableText(source.path) + " gives the object " + PrintableText(source.object) +
                            ", as an earlier source does: the later one overwrites it");
    if (!listed.found)
      build.notes.push_back(PrintableText(source.path) + " was not found");
    build.objects.push_back(source.object);
    build.sources.push_back(std::move(source));
  } else if (extension == "OBJ") {
    build.listedObjects.push_back(listed.path);
    build.listedObjectHostPaths.push_back(listed.hostPath);
    build.objects.push_back(listed.path);
  } else if (extension == "LIB") {
    BuildLibrary library;
    library.found = listed.found;
    // Only a library that was found is named by its full path; for one not found that path is
    // merely where it was looked for, so the recorded name stays.
    library.path = listed.found && listed.fullPath ? location.FromProject(*listed.fullPath) : listed.path;
    library.hostPath = listed.hostPath;
    library.why = "file list";
    build.libraries.push_back(library);
  } else {
    build.otherFiles.push_back(listed.path);
    build.notes.push_back(PrintableText(listed.path) + " is listed, but no build step of this file takes it");
  }
}

}  // namespace

std::optional<BuildToolchain> ToolchainNamed(std::string_view name) {
  if (name == "tcc")
    return BuildToolchain{"tcc", "TCC", "TASM", "TLINK"};
  if (name == "bcc")
    return BuildToolchain{"bcc", "BCC", "TASM", "TLINK"};
  return std::nullopt;
}

BuildToolchain GuessToolchain(const std::vector<std::string>& includeDirectories) {
  for (const std::string& directory : includeDirectories) {
    std::string upper = AsciiUpper(directory);
    while (!upper.empty() && upper.back() == '\\')
      upper.pop_back();
    size_t last = upper.rfind('\\');
    if (last == std::string::npos || upper.substr(last + 1) != "INCLUDE")
      continue;
    std::string folder = upper.substr(0, last);
    // With no separator left, find_last_of gives npos and adding 1 wraps to 0, keeping the whole
    // text. C:\BORLANDC becomes BORLANDC.
    folder = folder.substr(folder.find_last_of("\\:") + 1);
    // The first directory named INCLUDE decides, even if a later one lies under BORLANDC.
    // Dereferencing is sound as ToolchainNamed knows both names.
    return *ToolchainNamed(folder == "BORLANDC" || folder == "BC" ? "bcc" : "tcc");
  }
  return *ToolchainNamed("tcc");
}

BuildDescription GatherBuild(const OptionSection& options, const ProjectLocation& location,
                             const NeededForBuild& needed, const std::optional<BuildToolchain>& toolchain,
                             DosSystem& system) {
  BuildDescription build;
  build.projectFile = location.dosPath;
  build.project = TargetName(StemOf(location.dosPath));
  SetModel(options, build);
  SetKind(options, build);
  std::string output(options.GetText301().value_or(""));
  if (!Writable(output)) {
    build.notes.push_back("the output directory " + PrintableText(output) +
                          " holds a control character: the project's directory is taken");
    output.clear();
  }
  while (output.size() > 1 && output.back() == '\\' && output[output.size() - 2] != ':')
    output.pop_back();
  build.outputDirectory = output;
  build.includeDirectories =
      WritableItems(SplitOptionList(options.GetText302().value_or("")), "the include directory", build);
  // Runs over the filtered list and adds one entry for each directory, empty where there is no
  // full or host path, so both lists keep matching indexes.
  for (const std::string& directory : build.includeDirectories) {
    std::optional<std::string> full = location.FullPathOf(directory);
    build.includeHostPaths.push_back(full ? system.HostPathFor(*full) : std::nullopt);
  }
  build.libraryDirectories =
      WritableItems(SplitOptionList(options.GetLibraryDirectories().value_or("")), "the library directory", build);
  build.defines = WritableItems(SplitOptionList(options.GetText307().value_or("")), "the define", build);
  build.toolchain = toolchain ? *toolchain : GuessToolchain(build.includeDirectories);
  build.target = InOutputDirectory(build.outputDirectory,
                                   build.project + (build.kind == PROGRAM_WINDOWS_DLL ? ".DLL" : ".EXE"));
  std::set<std::string> objects;
  for (const NeededForBuild::Listed& listed : needed.listed)
    AddListed(listed, location, build, objects);
  // Compiled and listed objects both count here, so a project of .OBJ files alone gets no note.
  if (build.objects.empty())
    build.notes.push_back("the file list names no source or object: the build compiles and links nothing of the "
                          "project's own, and CMake refuses a target without a source");
  // Each library is copied because its path may be rewritten, while `needed` is const. These
  // follow the file list's libraries in the link.
  for (BuildLibrary library : needed.optionLibraries) {
    if (!Writable(library.path)) {
      build.notes.push_back("the library " + PrintableText(library.path) + " holds a control character: left out");
      continue;
    }
    if (library.found)
      library.path = location.FromProject(library.path);
    build.libraries.push_back(library);
  }
  for (const std::string& note : needed.notes)
    build.notes.push_back(PrintableText(note));
  SetRuntime(build);
  return build;
}

}  // namespace tremvale
