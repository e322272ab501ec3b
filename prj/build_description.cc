/*
 * Turns a finished BuildDescription into one JSON object, key by key, without changing it.
 * BuildJson sets the single values itself, hands plain string lists to Texts and paths with a
 * parallel host path list to PathsWithHostPaths, and builds the source and library entries in its
 * own loops.
 */
#include "prj/build_description.h"

#include <algorithm>

#include "prj/host_path_json.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

Json Texts(const std::vector<std::string>& texts) {
  // Starting from an array rather than a plain Json keeps an empty list an array in the output.
  Json array = Json::array();
  for (const std::string& text : texts)
    array.push_back(JsonText(text));
  return array;
}

// Each DOS path beside the host path it stands for (none where no drive maps it).
Json PathsWithHostPaths(const std::vector<std::string>& paths,
                        const std::vector<std::optional<std::string>>& hostPaths) {
  Json array = Json::array();
  // One index walks both lists, so hostPaths needs an entry for each path, an empty optional where
  // there is none; a shorter list would be read past its end.
  for (size_t i = 0; i < paths.size(); ++i) {
    Json entry;
    entry["path"] = JsonText(paths[i]);
    entry["hostPath"] = OptionalHostPathJson(hostPaths[i]);
    array.push_back(entry);
  }
  return array;
}

}  // namespace

Json BuildJson(const BuildDescription& build) {
  Json d;
  d["project"] = JsonText(build.project);
  d["projectFile"] = JsonText(build.projectFile);
  d["kind"] = ProgramKindName(build.kind);
  // False marks the kind as assumed, so a reader can tell the fallback from a recorded DOS
  // program; memoryModelRecorded does the same for the model.
  d["kindRecorded"] = build.kindRecorded;
  d["memoryModel"] = MemoryModelName(build.model);
  d["memoryModelRecorded"] = build.modelRecorded;
  Json toolchain;
  toolchain["name"] = build.toolchain.name;
  toolchain["compiler"] = build.toolchain.compiler;
  toolchain["assembler"] = build.toolchain.assembler;
  toolchain["linker"] = build.toolchain.linker;
  d["toolchain"] = toolchain;
  d["outputDirectory"] = JsonText(build.outputDirectory);
  d["target"] = JsonText(build.target);
  d["includeDirectories"] = PathsWithHostPaths(build.includeDirectories, build.includeHostPaths);
  d["libraryDirectories"] = Texts(build.libraryDirectories);
  d["defines"] = Texts(build.defines);
  Json sources = Json::array();
  for (const BuildSource& source : build.sources) {
    Json s;
    s["path"] = JsonText(source.path);
    s["hostPath"] = OptionalHostPathJson(source.hostPath);
    s["language"] = source.language;
    s["object"] = JsonText(source.object);
    s["headers"] = Texts(source.headers);
    s["missingHeaders"] = Texts(source.missingHeaders);
    sources.push_back(s);
  }
  d["sources"] = sources;
  d["listedObjects"] = PathsWithHostPaths(build.listedObjects, build.listedObjectHostPaths);
  // Mixes the sources' objects with the listed ones in file list order, so names written above
  // appear here again.
  d["objects"] = Texts(build.objects);
  Json libraries = Json::array();
  for (const BuildLibrary& library : build.libraries) {
    Json l;
    l["path"] = JsonText(library.path);
    l["hostPath"] = OptionalHostPathJson(library.hostPath);
    l["found"] = library.found;
    l["why"] = library.why;
    libraries.push_back(l);
  }
  d["libraries"] = libraries;
  d["otherFiles"] = Texts(build.otherFiles);
  // SetRuntime leaves the name empty for a Windows project, which is written as null rather than
  // as an empty string.
  d["startupObject"] = build.startupObject.empty() ? Json(nullptr) : Json(build.startupObject);
  d["runtimeLibraries"] = Texts(build.runtimeLibraries);
  d["notes"] = Texts(build.notes);
  return d;
}

}  // namespace tremvale
