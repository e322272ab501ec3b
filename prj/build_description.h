#ifndef TREMVALE_PRJ_BUILD_DESCRIPTION_H_
#define TREMVALE_PRJ_BUILD_DESCRIPTION_H_

#include <optional>
#include <string>
#include <vector>

#include "prj/project_description.h"
#include "project/option_meaning.h"
#include "project/option_section.h"

namespace tremvale {

// What the build of a project needs, gathered from its file list, its
// options and the files it needs: the one description that export writes
// as JSON and writes a makefile and a CMakeLists.txt from. DOS paths are
// given relative to the project's directory where they lie beneath it, in
// full otherwise.

// A file the compiler or the assembler turns into an object.
struct BuildSource {
  std::string path;                     // as the file list records it
  std::optional<std::string> hostPath;  // none where the file was not found
  std::string language;                 // "C", "C++" or "assembler"
  std::string object;                   // the object it gives, in the output directory
  std::vector<std::string> headers;     // the include files it needs, found
  std::vector<std::string> missingHeaders;  // needed and not found
};

// A library of the link.
struct BuildLibrary {
  std::string path;                     // where it was found, or its name
  std::optional<std::string> hostPath;  // none where it was not found
  std::string why;                      // "file list" or "option 206"
  bool found = false;
};

// A toolchain of the IDE's DOS command-line tools.
struct BuildToolchain {
  std::string name;       // "tcc" or "bcc"
  std::string compiler;   // "TCC", "BCC"
  std::string assembler;  // "TASM"
  std::string linker;     // "TLINK"
};

struct BuildDescription {
  std::string project;      // the project's name: its file name without .PRJ
  std::string projectFile;  // the project file's full DOS path
  ProgramKind kind = PROGRAM_DOS;
  bool kindRecorded = false;  // false: the options do not say, a DOS program is assumed
  MemoryModel model = MODEL_SMALL;
  bool modelRecorded = false;  // false: the options do not say, the compiler's default is assumed
  BuildToolchain toolchain;
  std::string outputDirectory;  // option 301; empty: the project's directory
  std::string target;           // the program or DLL the link writes
  std::vector<std::string> includeDirectories;  // option 302
  std::vector<std::optional<std::string>> includeHostPaths;  // each one's host directory, none where unmapped
  std::vector<std::string> libraryDirectories;  // option 303
  std::vector<std::string> defines;             // option 307
  std::vector<BuildSource> sources;
  std::vector<std::string> listedObjects;       // objects the file list names, linked as they are
  std::vector<std::optional<std::string>> listedObjectHostPaths;
  std::vector<std::string> objects;             // every object of the link, in file list order
  std::vector<BuildLibrary> libraries;          // the file list's, then those the options link
  std::vector<std::string> otherFiles;          // listed files no build step takes (.DEF, .RC, ...)
  // The DOS startup object and run-time libraries of the model; empty for
  // a Windows project, whose link takes other ones.
  std::string startupObject;
  std::vector<std::string> runtimeLibraries;
  std::vector<std::string> notes;  // what the description leaves out or assumes, one line each
};

// The toolchain of `name` ("tcc" or "bcc"), or none.
std::optional<BuildToolchain> ToolchainNamed(std::string_view name);

// The toolchain whose folder holds the project's first include directory
// (C:\BORLANDC\INCLUDE: bcc), tcc where none tells.
BuildToolchain GuessToolchain(const std::vector<std::string>& includeDirectories);

// The description as the JSON document of export --format json.
Json BuildJson(const BuildDescription& build);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_BUILD_DESCRIPTION_H_
