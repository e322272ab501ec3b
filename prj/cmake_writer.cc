#include "prj/cmake_writer.h"

#include <filesystem>

namespace tremvale {

namespace {

namespace fs = std::filesystem;

// Text inside a quoted CMake argument, taken as it stands: no escape, no
// variable reference, no list separator of its own.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '$' || c == ';')
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// A text as one quoted CMake argument.
std::string Quoted(const std::string& text) {
  std::string quoted(1, '"');
  quoted += Escaped(text);
  quoted += '"';
  return quoted;
}

// A host path as the file names it, quoted: relative to the file's
// directory, in forward slashes, from the file's own directory variable.
std::string FromFile(const fs::path& host, const CMakePlace& place) {
  fs::path relative = host.lexically_normal().lexically_relative(fs::path(place.fileDirectory).lexically_normal());
  if (relative.empty())
    return Quoted(host.generic_string());
  return "\"${CMAKE_CURRENT_SOURCE_DIR}/" + Escaped(relative.generic_string()) + "\"";
}

// The host path of a file the project records: where it was found, or,
// for one not found, its recorded path taken from the project's directory.
fs::path HostOf(const std::optional<std::string>& found, const std::string& recorded, const CMakePlace& place) {
  if (found)
    return fs::path(*found);
  std::string slashed = recorded;
  for (char& c : slashed)
    if (c == '\\')
      c = '/';
  return fs::path(place.projectDirectory) / slashed;
}

std::string KindSetName(const BuildDescription& build) { return std::string(ProgramKindSetName(build.kind)); }

void Heading(const BuildDescription& build, std::string& out) {
  out += "# CMakeLists.txt of " + build.projectFile + ", written by tremvale-prj export.\n";
  out += "# A " + std::string(ProgramKindName(build.kind)) + ", memory model " +
         std::string(MemoryModelName(build.model)) + ", for a cross toolchain that builds 16-bit DOS programs:\n";
  out += "# its toolchain file maps DOS_MEMORY_MODEL (tiny, small, medium, compact, large, huge) onto its\n";
  out += "# compiler's flag and DOS_PROGRAM_KIND (dos-program, windows-program, windows-dll) onto its target.\n";
  if (build.kind != PROGRAM_DOS)
    out += "# Not a DOS program: only what the project names is here; its Windows startup code, import\n"
           "# library and module definition file are the toolchain's to add.\n";
  for (const std::string& note : build.notes)
    out += "# Note: " + note + ".\n";
  out += "cmake_minimum_required(VERSION 3.13)\n\n";
  // Set before project(), which reads the toolchain file.
  out += "set(DOS_MEMORY_MODEL " + Quoted(std::string(MemoryModelName(build.model))) +
         " CACHE STRING \"The memory model of the project's options\")\n";
  out += "set(DOS_PROGRAM_KIND " + Quoted(KindSetName(build)) + " CACHE STRING \"The kind of program\")\n";
}

bool HasLanguage(const BuildDescription& build, const std::string& language) {
  for (const BuildSource& source : build.sources)
    if (source.language == language)
      return true;
  return false;
}

void Project(const BuildDescription& build, std::string& out) {
  std::string languages = "C";
  if (HasLanguage(build, "C++"))
    languages += " CXX";
  if (HasLanguage(build, "assembler"))
    languages += " ASM_MASM";
  out += "project(" + build.project + " LANGUAGES " + languages + ")\n\n";
}

void Target(const BuildDescription& build, const CMakePlace& place, std::string& out) {
  out += build.kind == PROGRAM_WINDOWS_DLL ? "add_library(" + build.project + " SHARED\n"
                                           : "add_executable(" + build.project + "\n";
  std::string languages;
  for (const BuildSource& source : build.sources) {
    std::string path = FromFile(HostOf(source.hostPath, source.path, place), place);
    out += "  " + path + "\n";
    // DOS names are in capitals, and a host that tells case apart takes
    // .C for C++: each source says its language.
    std::string language = source.language == "C" ? "C" : source.language == "C++" ? "CXX" : "ASM_MASM";
    languages += "set_source_files_properties(" + path + " PROPERTIES LANGUAGE " + language + ")\n";
  }
  std::string objects;
  for (size_t i = 0; i < build.listedObjects.size(); ++i) {
    std::string path = FromFile(HostOf(build.listedObjectHostPaths[i], build.listedObjects[i], place), place);
    out += "  " + path + "\n";
    objects += "set_source_files_properties(" + path + " PROPERTIES EXTERNAL_OBJECT TRUE)\n";
  }
  out += ")\n" + languages + objects;
}

void IncludesDefinesLibraries(const BuildDescription& build, const CMakePlace& place, std::string& out) {
  if (!build.includeDirectories.empty()) {
    out += "target_include_directories(" + build.project + " PRIVATE\n";
    for (size_t i = 0; i < build.includeDirectories.size(); ++i) {
      out += "  # " + build.includeDirectories[i] + "\n";
      if (build.includeHostPaths[i])
        out += "  " + FromFile(fs::path(*build.includeHostPaths[i]), place) + "\n";
      else
        out += "  # (on no drive of the drive table: left out)\n";
    }
    out += ")\n";
  }
  if (!build.defines.empty()) {
    out += "target_compile_definitions(" + build.project + " PRIVATE\n";
    for (const std::string& define : build.defines)
      out += "  " + Quoted(define) + "\n";
    out += ")\n";
  }
  if (!build.libraries.empty()) {
    out += "target_link_libraries(" + build.project + " PRIVATE\n";
    for (const BuildLibrary& library : build.libraries) {
      out += "  # " + library.path + " (" + library.why + (library.found ? "" : ", not found") + ")\n";
      out += "  " + (library.hostPath ? FromFile(fs::path(*library.hostPath), place) : Quoted(library.path)) + "\n";
    }
    out += ")\n";
  }
}

}  // namespace

std::string WriteCMakeLists(const BuildDescription& build, const CMakePlace& place) {
  std::string out;
  Heading(build, out);
  Project(build, out);
  Target(build, place, out);
  IncludesDefinesLibraries(build, place, out);
  return out;
}

}  // namespace tremvale
