// export: a project's build as a makefile, a CMakeLists.txt or the JSON
// description they are written from.

#include <filesystem>

#include "copy/needed_files.h"
#include "platform/dos_error.h"
#include "platform/host_file_io.h"
#include "prj/build_gathering.h"
#include "prj/cmake_writer.h"
#include "prj/makefile_writer.h"
#include "prj/prj_command.h"
#include "prj/project_location.h"
#include "prj/read_project.h"
#include "project/project_format_check.h"
#include "prj/needed_build_files.h"

namespace tremvale {

namespace {

namespace fs = std::filesystem;

// The host directory that DOS current directory stands for, absolute.
std::optional<fs::path> WorkingHostDirectory(DosSystem& system) {
  const WorkingDirectories& working = system.Directories();
  if (!working.directory[working.currentDrive])
    return std::nullopt;
  std::optional<std::string> host =
      system.HostPathFor(std::string(1, char('A' + working.currentDrive)) + ":" + *working.directory[working.currentDrive]);
  if (!host)
    return std::nullopt;
  return fs::path(*host);
}

// Where the CMakeLists.txt's paths are taken from: the directory it is
// written to, or without -o the project's own, where it is meant to lie.
CMakePlace PlaceOf(const ExportSettings& settings, const fs::path& working) {
  CMakePlace place;
  fs::path project = (working / settings.file).lexically_normal();
  place.projectDirectory = project.parent_path().string();
  place.fileDirectory = settings.outputFile.empty() ? place.projectDirectory
                                                    : (working / settings.outputFile).lexically_normal().parent_path().string();
  return place;
}

}  // namespace

int RunExport(const ExportSettings& settings, DosSystem& system, const PrjOutput& output) {
  std::optional<BuildToolchain> toolchain;
  if (!settings.toolchain.empty() && !(toolchain = ToolchainNamed(settings.toolchain))) {
    output.Error("export: --toolchain takes tcc or bcc, not \"" + settings.toolchain + "\"");
    return kPrjUsage;
  }
  if (!system.DriveTableProblem().empty()) {
    output.Error("export: " + std::string(system.DriveTableProblem().substr(0, system.DriveTableProblem().size() - 1)));
    return kPrjFailure;
  }
  std::unique_ptr<ProjectImage> image = ReadProject(settings.file, output);
  if (!image)
    return kPrjFailure;
  if (CheckProjectFormat(image->File()) == FORMAT_NOT_PROJECT_FILE) {
    output.Error(settings.file + ": not a project file");
    return kPrjFailure;
  }
  image->File().Rewind();
  std::optional<ProjectLocation> location = LocateProject(system, settings.file);
  std::optional<fs::path> working = WorkingHostDirectory(system);
  if (!location || !working) {
    output.Error(settings.file + ": lies on no drive of the drive table (TREMVALE_DRIVE_<L>)");
    return kPrjFailure;
  }
  NeededFileSettings needs;
  needs.projectPath = location->dosPath;
  needs.projectHostPath = settings.file;
  NeededFileSet set = FindNeededFiles(system, image->File(), needs);
  BuildDescription build = BuildOf(set, image->File(), *location, toolchain, system);

  std::string text;
  if (settings.format == "make")
    text = WriteMakefile(build);
  else if (settings.format == "cmake")
    text = WriteCMakeLists(build, PlaceOf(settings, *working));
  else
    text = BuildJson(build).dump(2) + "\n";
  if (settings.outputFile.empty()) {
    output.out << text;
    return kPrjSuccess;
  }
  if (AreSameHostFile(settings.outputFile, settings.file)) {
    output.Error("export: " + settings.outputFile + " is the project file " + settings.file + "; nothing written");
    return kPrjFailure;
  }
  int error = DOS_OK;
  if (IsHostFileWrittenInPlace(settings.outputFile)) {
    // A device, a pipe or a link is written into, as a shell's redirection
    // would: a file put in its place would take its name away from it.
    std::unique_ptr<BinaryStream> stream = OpenHostFile(settings.outputFile, "wb");
    if (!stream)
      error = DOS_ACCESS_DENIED;
    else if (stream->Write(text.data(), text.size()) != text.size() || stream->Close() != 0)
      error = DOS_WRITE_FAULT;
    if (error != DOS_OK) {
      output.Error("export: " + settings.outputFile + ": cannot be written (" + DosErrorText(error) + ")");
      return kPrjFailure;
    }
    return kPrjSuccess;
  }
  // Written beside its name and renamed over it when complete, so that an
  // earlier file of that name stays whole until then.
  std::unique_ptr<ReplacementFile> file = CreateHostReplacement(settings.outputFile, error);
  if (file && (error = file->Write(text.data(), text.size())) == DOS_OK)
    error = file->Commit();
  if (!file || error != DOS_OK) {
    output.Error("export: " + settings.outputFile + ": cannot be written (" + DosErrorText(error) + ")");
    return kPrjFailure;
  }
  return kPrjSuccess;
}

}  // namespace tremvale
