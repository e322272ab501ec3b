#ifndef TREMVALE_PRJ_PRJ_COMMAND_H_
#define TREMVALE_PRJ_PRJ_COMMAND_H_

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "copy/target_case.h"
#include "platform/dos_system.h"

namespace tremvale {

// Exit statuses of tremvale-prj.
inline constexpr int kPrjSuccess = 0;
inline constexpr int kPrjFailure = 1;  // a damaged, unreadable or failing file
inline constexpr int kPrjUsage = 2;    // a command line that does not parse

// Where a command writes: results on `out`, messages on `err`, each message
// beginning with the program's name.
struct PrjOutput {
  std::ostream& out;
  std::ostream& err;

  void Error(const std::string& message) const { err << "tremvale-prj: " << message << "\n"; }
};

struct ShowSettings {
  std::string file;
  bool dependencies = false;
  bool json = false;
  bool force = false;  // also a file whose header is no project file's
};
int RunShow(const ShowSettings& settings, const PrjOutput& output);

struct FilesSettings {
  std::string file;
  bool dependencies = true;
  bool nulSeparated = false;
};
int RunFiles(const FilesSettings& settings, const PrjOutput& output);

int RunCheck(const std::vector<std::string>& files, const PrjOutput& output);

// The writing of a changed project file, shared by set and relocate.
struct WriteSettings {
  bool backup = true;
  bool dryRun = false;
};

struct SetSettings {
  std::string file;
  std::optional<std::string> outputDirectory;
  std::optional<std::string> includeDirectories;
  std::optional<std::string> libraryDirectories;
  std::optional<std::string> defines;
  std::optional<std::string> kind;  // options 246 and 279 together, by the kind's name
  std::vector<std::pair<uint16_t, std::string>> named;  // --memory-model large and the like, in order
  std::vector<std::string> options;  // ID=VALUE
  WriteSettings write;
};
int RunSet(const SetSettings& settings, const PrjOutput& output);

struct RelocateSettings {
  std::string file;
  std::string from;
  std::string to;
  WriteSettings write;
};
int RunRelocate(const RelocateSettings& settings, const PrjOutput& output);

struct PlanSettings {
  std::string file;
  std::string outputPath;
  std::string excludeList;
  std::string includeList;
  bool dependencies = true;
  bool json = false;
};
int RunPlan(const PlanSettings& settings, DosSystem& system, const PrjOutput& output);

struct ExportSettings {
  std::string file;        // named as ProjectOnDrives says: a host path, else a DOS path
  std::string format;      // make, cmake or json
  std::string outputFile;  // empty: standard output
  std::string toolchain;   // tcc or bcc; empty: guessed from the include directories
};
int RunExport(const ExportSettings& settings, DosSystem& system, const PrjOutput& output);

struct ExtractSettings {
  std::string file;  // named as ProjectOnDrives says: a host path, else a DOS path
  std::string outputFolder;  // a host folder, made when missing
  std::string excludeList;
  std::string includeList;
  bool scanIncludes = true;
  std::vector<std::string> includeDirectories;  // searched after the project's own
  TargetCase letterCase = TARGET_CASE_HOST;
  bool dryRun = false;
  bool json = false;
  bool allowMissing = false;
  std::string buildFile;  // make or cmake: a build file for the tree, beside the project's copy
};
int RunExtract(const ExtractSettings& settings, DosSystem& system, const PrjOutput& output);
struct DepsSettings {
  std::string file;  // named as ProjectOnDrives says: a host path, else a DOS path
  bool json = false;
  bool scanIncludes = true;
  std::vector<std::string> includeDirectories;  // searched after the project's own
};
int RunDeps(const DepsSettings& settings, DosSystem& system, const PrjOutput& output);

// The whole command line: parses it and runs its command. `system` is the
// DOS system that plan and extract copy through.
int RunPrj(int argc, const char* const* argv, DosSystem& system, const PrjOutput& output);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PRJ_COMMAND_H_
