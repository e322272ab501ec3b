// A libFuzzer target: arbitrary bytes as a command line (arguments
// separated by zero bytes, as the process receives them), through the
// whole program on the in-memory system, so that nothing touches the host.
// The tree holds one project (C:\PROJ\DEMO.PRJ, the current directory) with
// a source and an include file, and sometimes a second project file beside
// it; the keyboard gives up every missing file. Whatever the arguments:
//
//   - the run ends with status 0 or 1, after the banner;
//   - with no arguments or an h switch, it writes the help text and ends
//     with status 1, having looked at no file;
//   - status 0 only with an output path given, after the closing count;
//   - every directory made and every target written lies on or beneath the
//     output path that -o names;
//   - the project file and the sources are never changed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "driver/help_text.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_path.h"
#include "fuzz/fuzz_arguments.h"
#include "testing/virtual_dos_system.h"
#include "testing/project_file_builder.h"
#include "switches/switch_list.h"

namespace tremvale {
namespace {

std::string commandLine;

[[noreturn]] void Violated(const std::string& what, const VirtualDosSystem& system) {
  std::fprintf(stderr, "driver fuzzer: %s\ncommand line:%s\ntranscript:%s\nfile-system calls:\n", what.c_str(),
               commandLine.c_str(), system.Output().c_str());
  for (const std::string& line : system.log)
    std::fprintf(stderr, "  %s\n", line.c_str());
  std::abort();
}

std::string DemoProject() {
  NodeTableBuilder dependencies;
  uint16_t header = dependencies.NameNode("C:\\PROJ\\INC\\DEMO.H");
  uint16_t missing = dependencies.NameNode("C:\\TC\\INCLUDE\\STDIO.H");
  uint16_t list = dependencies.DependencyList({header, missing});
  ByteVector bytes = ProjectFileBuilder()
                         .Header()
                         .Record(kFileListTag, FileListBuilder()
                                                   .Entry("MAIN.C", list)
                                                   .Entry("..\\LIB\\GRAPH.LIB")
                                                   .Entry("", kNoDependencyNode, true)
                                                   .Bytes())
                         .Record(kDependencyTag, dependencies.Bytes())
                         .End()
                         .Bytes();
  return std::string(bytes.begin(), bytes.end());
}

struct Original {
  const char* path;
  std::string bytes;
};

// The output path as the driver forms it, made full; none when -o is
// absent, empty or too long. (A path of blanks is the current drive's
// root, as "\\" is.)
std::optional<std::string> OutputKey(const SwitchList& switches, const WorkingDirectories& directories) {
  const SwitchEntry* entry = switches.Find('o');
  if (!entry || entry->Value().empty())
    return std::nullopt;
  std::string path = AsciiUpper(entry->Value());
  if (path.back() != '\\')
    path += '\\';
  if (path.size() > kMaxPathLength)
    return std::nullopt;
  // Blanks before a path are no part of it, as everywhere in DOS paths.
  std::optional<std::string> full = FullPath(path.substr(path.find_first_not_of(' ')), directories, 64 * 1024);
  if (!full)
    return std::nullopt;
  std::string key = AsciiUpper(*full);
  if (key.back() != '\\')
    key += '\\';
  return key;
}

// Every directory that the output path names on its way, each as a full
// path ending in a backslash, upper case: the text up to each separator.
std::vector<std::string> SpelledDirectories(const SwitchList& switches, const WorkingDirectories& directories) {
  std::vector<std::string> spelled;
  const SwitchEntry* entry = switches.Find('o');
  if (!entry)
    return spelled;
  std::string path = AsciiUpper(entry->Value());
  for (size_t at = 0; at < path.size(); ++at) {
    if (path[at] != '\\' && path[at] != '/')
      continue;
    std::string prefix = path.substr(0, at);
    size_t start = prefix.find_first_not_of(' ');
    if (start == std::string::npos)
      continue;
    if (std::optional<std::string> full = FullPath(prefix.substr(start), directories, 64 * 1024)) {
      std::string key = AsciiUpper(*full);
      if (key.back() != '\\')
        key += '\\';
      spelled.push_back(key);
    }
  }
  return spelled;
}

// The path of a "mkdir" or "commit" line of the system's log, upper case.
std::optional<std::string> LoggedPath(const std::string& line, std::string_view verb) {
  if (!line.starts_with(verb))
    return std::nullopt;
  return AsciiUpper(std::string_view(line).substr(verb.size()));
}

void FuzzOne(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments = FuzzArguments(data, size);
  std::vector<const char*> argv{"TREMVALE"};
  commandLine.clear();
  for (const std::string& argument : arguments) {
    argv.push_back(argument.c_str());
    commandLine += " [" + argument + "]";
  }

  VirtualDosSystem system;
  system.MapDrive('C', "\\PROJ");
  system.MapDrive('D');
  std::vector<Original> originals = {
      {"C:\\PROJ\\DEMO.PRJ", DemoProject()},
      {"C:\\PROJ\\MAIN.C", "int main(void) { return 0; }\n"},
      {"C:\\PROJ\\INC\\DEMO.H", "#define DEMO 1\n"},
      {"C:\\LIB\\GRAPH.LIB", "library"},
  };
  // A second project file makes -p necessary.
  if (size > 0 && data[size - 1] == '2')
    originals.push_back({"C:\\PROJ\\OTHER.PRJ", DemoProject()});
  for (const Original& file : originals)
    system.AddFile(file.path, file.bytes);
  system.QueueKeys("FFFF");
  const WorkingDirectories directories = system.Directories();

  int status = RunTremvale(static_cast<int>(argv.size()), argv.data(), system);

  const std::string& output = system.Output();
  if (status != 0 && status != 1)
    Violated("the status is neither 0 nor 1: " + std::to_string(status), system);
  if (!output.starts_with(kBanner))
    Violated("the run did not start with the banner", system);

  SwitchList switches(static_cast<int>(argv.size()), argv.data(), 0);
  if (arguments.empty() || switches.Find('h')) {
    if (status != 1 || output != std::string(kBanner) + kHelpText || !system.log.empty())
      Violated("the help was asked for, but the run did not write exactly the help text and end with status 1",
               system);
    return;
  }

  // An output path that no full path can be formed from is still given:
  // a run whose every file is filtered out never needs one, and ends with
  // status 0. What it must not do is make or write anything.
  std::optional<std::string> outputKey = OutputKey(switches, directories);
  const SwitchEntry* outputSwitch = switches.Find('o');
  if (status == 0 && (!outputSwitch || outputSwitch->Value().empty() ||
                      (output.find("File(s) copied.") == std::string::npos &&
                       output.find("Nothing to copy.") == std::string::npos)))
    Violated("status 0 without an output path or without the closing count", system);

  // The output path's own directories are made as it spells them, also
  // those that a later '..' of it leaves ('-oD:\\A\\..\\B' makes D:\\A): they
  // are the user's, not the project's.
  std::vector<std::string> spelled = SpelledDirectories(switches, directories);
  for (const std::string& made : system.DirectoriesMade()) {
    std::string key = AsciiUpper(made) + "\\";
    bool named = std::find(spelled.begin(), spelled.end(), key) != spelled.end();
    if (!named && (!outputKey || (!key.starts_with(*outputKey) && !outputKey->starts_with(key))))
      Violated("a directory was made outside the output path: " + made, system);
  }
  for (const std::string& line : system.log) {
    if (std::optional<std::string> written = LoggedPath(line, "commit ")) {
      if (!outputKey || !written->starts_with(*outputKey))
        Violated("a target was written outside the output path: " + line, system);
    }
    if (line.starts_with("open ") && !line.starts_with("open rb "))
      Violated("a file was opened for writing: " + line, system);
  }
  for (const Original& file : originals) {
    // A copy of a source onto itself is refused; so every original keeps its bytes.
    std::optional<std::string> now = system.Contents(file.path);
    if (!now || *now != file.bytes)
      Violated(std::string(file.path) + " was changed", system);
  }
}

}  // namespace
}  // namespace tremvale

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tremvale::FuzzOne(data, size);
  return 0;
}
