#include "prj/write_project.h"

#include <optional>

#include "prj/project_file_io.h"

namespace tremvale {

int WriteProject(const std::string& file, const ProjectImage& image, const std::vector<uint8_t>& bytes,
                 const WriteSettings& settings, const PrjOutput& output) {
  if (settings.dryRun) {
    output.out << file << ": dry run, nothing written\n";
    return kPrjSuccess;
  }
  std::optional<std::string> backup;
  if (settings.backup)
    backup = file + ".BAK";
  std::string problem = ReplaceHostFile(file, bytes, backup, image.Bytes());
  if (!problem.empty()) {
    output.Error(problem + "; " + file + " is as it was");
    return kPrjFailure;
  }
  output.out << file << ": written" << (backup ? ", the original kept as " + *backup : "") << "\n";
  return kPrjSuccess;
}

}  // namespace tremvale
