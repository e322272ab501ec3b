/*
 * Builds a project file and the list of files it names, all in memory; nothing here touches the
 * disk. The constructor runs the whole build: include paths become name nodes, each source's
 * dependency list refers to those nodes, and the two payloads are measured before they are joined
 * into the project's bytes. A layout that breaks a limit leaves a message in problem_ and no
 * project bytes, so callers look at Problem() before using the rest. The DOS paths in the project
 * never depend on the host-name case, which affects only the host paths.
 */
#include "bench/synthetic_project.h"

#include <cstdio>

#include "platform/dos/ascii.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

// The DOS tree: C:\BENCH holds the project file, C:\BENCH\SRC the sources
// and a deep include directory the include files, so that the include
// paths (and with them the dependency table) come close to the limits.
constexpr const char* kProjectDirectory = "BENCH";
constexpr const char* kProjectName = "BENCH.PRJ";
constexpr const char* kSourceDirectory = "SRC";
constexpr const char* kIncludeDirectoryDos = "C:\\BENCH\\INCLUDE\\COMMON\\PLATFORM\\";

// Both limits are inclusive: Build refuses only what is larger.
constexpr size_t kMaxPayload = 0xFFFF;
constexpr size_t kMaxDosPath = 79;

std::string Numbered(const char* prefix, int number, const char* extension) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%04d%s", prefix, number, extension);
  return text;
}

// The DOS path below C:\ with '/' for '\', as the host lays it out.
std::string HostFromDos(std::string_view dosPath) {
  if (dosPath.size() >= 3 && dosPath[1] == ':') dosPath.remove_prefix(3);
  std::string host(dosPath);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

// Sizes that vary from file to file, as a real project's do.
size_t SourceSize(int index) { return 1024 + static_cast<size_t>(index) * 7919 % 11264; }
// 4099 is 3 more than 4096, so sizes climb by three bytes an index: 512, 515, 518, up to 1109 for
// index 199.
size_t IncludeSize(int index) { return 512 + static_cast<size_t>(index) * 4099 % 4096; }

}  // namespace

SyntheticProject::SyntheticProject(const SyntheticLayout& layout) : layout_(layout) { Build(); }

// Indexes count from 0 and names from 1, so index 0 is SRC\S0001.C.
std::string SyntheticProject::SourceDosName(int index) {
  return std::string(kSourceDirectory) + "\\" + Numbered("S", index + 1, ".C");
}

std::string SyntheticProject::IncludeDosPath(int index) {
  return kIncludeDirectoryDos + Numbered("H", index + 1, ".H");
}

std::string SyntheticProject::ProjectHostPath() const {
  return HostName(std::string(kProjectDirectory) + "/" + kProjectName);
}

std::string SyntheticProject::ProjectDirectoryHostPath() const { return HostName(kProjectDirectory); }

std::string SyntheticProject::HostName(std::string dosRelative) const {
  if (layout_.hostCase == HOST_NAMES_LOWER) {
    for (char& c : dosRelative) c = AsciiLower(c);
  }
  return dosRelative;
}

// Source s records include files s, s + stride, s + 2 * stride, ... (modulo
// the number of include files), so that they are all different and every
// include file is recorded by the same number of sources.
std::vector<int> SyntheticProject::IncludesOf(int source) const {
  int stride = layout_.includes / layout_.dependenciesPerSource;
  if (stride < 1) stride = 1;
  std::vector<int> includes;
  for (int k = 0; k < layout_.dependenciesPerSource; ++k) {
    // By default the stride is 200 / 14 = 14: source 0 records 0, 14, ... 182, and source 199
    // wraps round to 199, 13, 27 and so on. For each k the 600 sources pass over the 200 include
    // files three times, which makes 14 x 3 = 42 recordings a file.
    includes.push_back((source + stride * k) % layout_.includes);
  }
  return includes;
}

void SyntheticProject::Build() {
  // This comes first because IncludesOf takes remainders by the number of include files and can
  // give different files only if there are enough of them.
  if (layout_.sources < 1 || layout_.includes < 1 || layout_.dependenciesPerSource < 0 ||
      layout_.dependenciesPerSource > layout_.includes) {
    problem_ = "the layout needs at least one source and one include file, and no more dependencies "
               "per source than include files\n";
    return;
  }

  // Name nodes are made before any dependency list, since the lists' cells hold their node
  // numbers. nameNodes is indexed by include file.
  NodeTableBuilder dependencies;
  std::vector<uint16_t> nameNodes;
  for (int i = 0; i < layout_.includes; ++i) {
    std::string path = IncludeDosPath(i);
    if (path.size() > kMaxDosPath) {
      problem_ = "include path " + path + " is longer than 79 characters\n";
      return;
    }
    nameNodes.push_back(dependencies.NameNode(path));
    files_.push_back({HostName(HostFromDos(path)), IncludeSize(i)});
  }

  FileListBuilder fileList;
  std::vector<SyntheticFile> sources;
  for (int s = 0; s < layout_.sources; ++s) {
    std::vector<uint16_t> cells;
    for (int include : IncludesOf(s)) cells.push_back(nameNodes[include]);
    uint16_t list = dependencies.DependencyList(cells);
    fileList.Entry(SourceDosName(s), list);
    sources.push_back({HostName(std::string(kProjectDirectory) + "/" + HostFromDos(SourceDosName(s))),
                       SourceSize(s)});
  }
  // The include files went into files_ first because their nodes were needed first; Files()
  // promises the sources ahead of them.
  files_.insert(files_.begin(), sources.begin(), sources.end());

  ByteVector dependencyBytes = dependencies.Bytes();
  // The figures are filled in before the limits are tested, so they also describe a project
  // refused for its payload size.
  figures_.fileListBytes = fileList.Bytes().size();
  figures_.dependencyBytes = dependencyBytes.size();
  // One name node for each include file and one list node for each source: 200 + 600 = 800 by
  // default.
  figures_.nodes = layout_.includes + layout_.sources;
  figures_.dependencyVisits = static_cast<long>(layout_.sources) * layout_.dependenciesPerSource;
  if (figures_.fileListBytes > kMaxPayload) {
    problem_ = "the file list takes " + std::to_string(figures_.fileListBytes) +
               " bytes, more than a record's 65,535\n";
    return;
  }
  if (figures_.dependencyBytes > kMaxPayload) {
    problem_ = "the dependency table takes " + std::to_string(figures_.dependencyBytes) +
               " bytes, more than a record's 65,535\n";
    return;
  }

  ProjectFileBuilder project;
  project.Header()
      .Record(kFileListTag, fileList.Bytes())
      .Record(kDependencyTag, dependencyBytes)
      .End();
  projectBytes_ = project.Bytes();
}

SyntheticLayout ScaledLayout(int sources, HostNameCase hostCase) {
  SyntheticLayout layout;
  layout.sources = sources;
  // Rounds down: 39 sources give 13 include files, too few for 14 different dependencies, while 42
  // give just enough.
  layout.includes = sources / 3;
  layout.hostCase = hostCase;
  return layout;
}

std::string SyntheticFileText(const std::string& hostPath, size_t size) {
  std::string text;
  text.reserve(size);
  // Whole lines are added until the size is reached or passed, and the final resize cuts the last
  // one short. A size of 0 adds none.
  for (long line = 1; text.size() < size; ++line) {
    text += "/* " + hostPath + ", line " + std::to_string(line) + " */ int v" + std::to_string(line) +
            " = " + std::to_string(line * 31 % 1000) + ";\r\n";
  }
  text.resize(size);
  return text;
}

ByteVector SingleFileProject(const std::string& dosPath) {
  ProjectFileBuilder project;
  // Only a file list record is written, without a dependency table.
  project.Header().Record(kFileListTag, FileListBuilder().Entry(dosPath).Bytes()).End();
  return project.Bytes();
}

}  // namespace tremvale
