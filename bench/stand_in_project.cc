#include "bench/stand_in_project.h"

#include <set>

#include "platform/ascii.h"
#include "project/project_format.h"

namespace tremvale {

namespace {

constexpr const char* kProjectDirectoryHost = "Prog/Game";
constexpr const char* kProjectFileHost = "Game.prj";

// Host spellings; the DOS names are the same in capitals.
constexpr const char* kEntries[] = {
    "Main.c",  "Draw.c",  "TEXT.C",  "sound.c", "Input.C", "Fade_c.c", "Timer.c",  "Menu.c",
    "Score.c", "Level.c", "Sprite.c", "Pal.c",  "Font.c",  "Maps.c",   "SAVE.C",   "Fade.obj",
};
constexpr const char* kOwnIncludes[] = {
    "Draw.h",  "TEXT.H",  "sound.h",  "Input.h", "Fade.h", "Timer.H",
    "menu.h",  "Score.h", "Level.h",  "Sprite.h", "Game.h", "Model.inc",
};
constexpr const char* kCompilerFolderHost = "tc/include";
constexpr const char* kCompilerFolderDos = "C:\\TC\\INCLUDE\\";
constexpr const char* kCompilerIncludes[] = {
    "alloc.h",  "bios.h",   "conio.h",  "ctype.h",   "dir.h",    "dos.h",   "errno.h",    "fcntl.h",
    "float.h",  "graphics.h", "io.h",   "limits.h",  "malloc.h", "math.h",  "mem.h",      "memory.h",
    "process.h", "setjmp.h", "signal.h", "stdarg.h", "stddef.h", "stdio.h", "stdlib.h",   "string.h",
    "time.h",   "_defs.h",  "sys/stat.h", "sys/types.h", "sys/timeb.h", "sys/locking.h",
};

constexpr int kEntryCount = sizeof kEntries / sizeof *kEntries;
constexpr int kOwnCount = sizeof kOwnIncludes / sizeof *kOwnIncludes;
constexpr int kCompilerCount = sizeof kCompilerIncludes / sizeof *kCompilerIncludes;

std::string DosFromHost(std::string host) {
  for (char& c : host) {
    if (c == '/') c = '\\';
  }
  return AsciiUpper(host);
}

// Sizes that vary from file to file, as a real project's do.
size_t EntrySize(int index) { return 2048 + static_cast<size_t>(index) * 7919 % 18432; }
size_t IncludeSize(int index) { return 384 + static_cast<size_t>(index) * 4099 % 7680; }

}  // namespace

std::string StandInProject::ProjectHostPath() {
  return std::string(kProjectDirectoryHost) + "/" + kProjectFileHost;
}

std::string StandInProject::ProjectDirectoryHostPath() { return kProjectDirectoryHost; }

// Each entry records two of the project's include files and the
// compiler's first five (the ones every C file of that compiler drags
// in), every fifteenth from there on and two more that vary: ten to
// twelve each, so that every include file is recorded at least once and
// the common ones by every entry. The object file records only the
// assembler include.
StandInProject::StandInProject() {
  NodeTableBuilder dependencies;
  std::vector<uint16_t> ownNodes;
  std::vector<uint16_t> compilerNodes;
  for (const char* name : kOwnIncludes) ownNodes.push_back(dependencies.NameNode(DosFromHost(name)));
  for (const char* name : kCompilerIncludes) {
    compilerNodes.push_back(dependencies.NameNode(kCompilerFolderDos + DosFromHost(name)));
  }

  FileListBuilder fileList;
  for (int i = 0; i < kEntryCount; ++i) {
    std::vector<uint16_t> cells;
    if (i == kEntryCount - 1) {
      cells.push_back(ownNodes[kOwnCount - 1]);
    } else {
      std::set<int> compiler = {0, 1, 2, 3, 4, 5 + (i * 7) % 25, 5 + (i * 11 + 3) % 25};
      for (int k = 5 + i % 15; k < kCompilerCount; k += 15) compiler.insert(k);
      cells.push_back(ownNodes[i % (kOwnCount - 1)]);
      cells.push_back(ownNodes[(i + 5) % (kOwnCount - 1)]);
      for (int k : compiler) cells.push_back(compilerNodes[k]);
    }
    visits_ += static_cast<long>(cells.size());
    fileList.Entry(DosFromHost(kEntries[i]), dependencies.DependencyList(cells));
    files_.push_back({std::string(kProjectDirectoryHost) + "/" + kEntries[i], EntrySize(i)});
  }
  for (int i = 0; i < kOwnCount; ++i) {
    files_.push_back({std::string(kProjectDirectoryHost) + "/" + kOwnIncludes[i], IncludeSize(i)});
  }
  for (int i = 0; i < kCompilerCount; ++i) {
    files_.push_back({std::string(kCompilerFolderHost) + "/" + kCompilerIncludes[i], IncludeSize(kOwnCount + i)});
  }

  ProjectFileBuilder project;
  project.Header()
      .Record(kFileListTag, fileList.Bytes())
      .Record(kDependencyTag, dependencies.Bytes())
      .End();
  projectBytes_ = project.Bytes();
}

}  // namespace tremvale
