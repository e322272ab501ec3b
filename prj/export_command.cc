// export: a project's build as a makefile, a CMakeLists.txt or the JSON
// description they are written from.

#include <filesystem>

#include "copy/needed_files.h"
#include "platform/dos/dos_error.h"
#include "platform/host_file_io.h"
#include "prj/build_gathering.h"
#include "prj/cmake_writer.h"
#include "prj/makefile_writer.h"
#include "prj/prj_command.h"
#include "prj/project_location.h"
#include "prj/read_project.h"
#include "project/project_format.h"
#include "prj/needed_build_files.h"
#include "prj/project_on_drives.h"
#include "prj/whole_host_file.h"

namespace tremvale {

namespace {

namespace fs = std::filesystem;

// Where the CMakeLists.txt's paths are taken from: the directory it is
// written to, or without -o the project's own, where it is meant to lie.
CMakePlace PlaceOf(const ExportSettings& settings, const ProjectOnDrives& project, const fs::path& working) {
  CMakePlace place;
  place.projectDirectory = fs::path(project.hostPath).parent_path().string();
  place.fileDirectory = settings.outputFile.empty() ? place.projectDirectory
                                                    : (working / settings.outputFile).lexically_normal().parent_path().string();
  return place;
}

// Writes `text` to host file `path`: into it where it is a device, a pipe
// or a link, as a shell's redirection would (a file put in its place
// would take its name away from it); otherwise whole, beside its name and
// renamed over it when complete, so that an earlier file of that name
// stays whole until then.
int WriteExported(const std::string& path, const std::string& text) {
  if (!IsHostFileWrittenInPlace(path))
    return WriteWholeHostFile(path, text);
  std::unique_ptr<BinaryStream> stream = OpenHostFile(path, "wb");
  if (!stream)
    return DOS_ACCESS_DENIED;
  if (stream->Write(text.data(), text.size()) != text.size() || stream->Close() != DOS_OK)
    return DOS_WRITE_FAULT;
  return DOS_OK;
}

}  // namespace

int RunExport(const ExportSettings& settings, DosSystem& system, const PrjOutput& output) {
  std::optional<BuildToolchain> toolchain;
  if (!settings.toolchain.empty() && !(toolchain = ToolchainNamed(settings.toolchain))) {
    output.Error("export: --toolchain takes tcc or bcc, not \"" + settings.toolchain + "\"");
    return kPrjUsage;
  }
  std::unique_ptr<ProjectOnDrives> project = OpenProjectOnDrives(settings.file, system, "export", output);
  if (!project)
    return kPrjFailure;
  NeededFileSettings needs = project->NeedSettings();
  NeededFileSet set = FindNeededFiles(system, project->file, needs);
  if (!ReadWhole(set, *project, "export", output))
    return kPrjFailure;
  BuildDescription build = BuildOf(set, project->file, project->location, toolchain, system);

  std::string text;
  if (settings.format == "make")
    text = WriteMakefile(build);
  else if (settings.format == "cmake")
    text = WriteCMakeLists(build, PlaceOf(settings, *project, CurrentHostDirectory(system).value_or(".")));
  else
    text = BuildJson(build).dump(2) + "\n";
  if (settings.outputFile.empty()) {
    output.out << text;
    return kPrjSuccess;
  }
  if (AreSameHostFile(settings.outputFile, project->hostPath)) {
    output.Error("export: " + settings.outputFile + " is the project file " + project->shownName + "; nothing written");
    return kPrjFailure;
  }
  if (int error = WriteExported(settings.outputFile, text); error != DOS_OK) {
    output.Error("export: " + settings.outputFile + ": cannot be written (" + DosErrorText(error) + ")");
    return kPrjFailure;
  }
  return kPrjSuccess;
}

}  // namespace tremvale
