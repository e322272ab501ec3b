/*
 * Sends path calls to one of two DOS systems, chosen by the drive letter in the path. OutputFor
 * makes the choice; on the real side MakeDirectory, CreateReplacement and any OpenFile mode but
 * "rb" are refused without asking that system. When there is no output system, lookups and opens
 * on the output drive find nothing, and making a directory or a replacement is denied.
 */
#include "prj/output_drive_system.h"

#include "platform/dos/dos_error.h"

namespace tremvale {

// The directory table is a copy taken here, so later changes in the real system's table do not
// reach it. The real system is held by reference and must outlive this object.
OutputDriveSystem::OutputDriveSystem(DosSystem& real, int outputDrive, std::unique_ptr<DosSystem> output)
    : real_(real), outputDrive_(outputDrive), output_(std::move(output)), directories_(real.Directories()) {
  // Maps the drive at its root even when there is no output system. The drive is an index here, so
  // the -1 that FreeDrive can return must not be passed in.
  directories_.directory[outputDrive_].emplace(1, '\\');
}

int OutputDriveSystem::FreeDrive(const DosSystem& system) {
  for (int drive = kDriveCount - 1; drive >= 0; --drive) {
    if (!system.Directories().directory[drive])
      return drive;
  }
  return -1;
}

// A path without a drive letter is on the current drive, which is the
// real system's.
DosSystem* OutputDriveSystem::OutputFor(std::string_view path, bool& onOutput) const {
  onOutput = path.size() >= 2 && path[1] == ':' && DriveOfPath(path) == outputDrive_;
  // Null alone is ambiguous: it also comes back for the output drive without a system, so callers
  // test onOutput first.
  return onOutput ? output_.get() : nullptr;
}

DosError OutputDriveSystem::FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) {
  bool onOutput;
  DosSystem* output = OutputFor(pattern, onOutput);
  if (!onOutput)
    return real_.FindFirstEntry(pattern, attributeMask, record);
  // Cleared first, so that a drive without a system leaves no earlier match in the record.
  record = FindRecord();
  return output ? output->FindFirstEntry(pattern, attributeMask, record) : DOS_FILE_NOT_FOUND;
}

DosError OutputDriveSystem::FindFile(std::string_view path, size_t nameStart, FindEntry& entry) {
  bool onOutput;
  DosSystem* output = OutputFor(path, onOutput);
  if (!onOutput)
    return real_.FindFile(path, nameStart, entry);
  return output ? output->FindFile(path, nameStart, entry) : DOS_FILE_NOT_FOUND;
}

DosError OutputDriveSystem::MakeDirectory(std::string_view path) {
  bool onOutput;
  DosSystem* output = OutputFor(path, onOutput);
  if (!onOutput)
    return DOS_ACCESS_DENIED;
  return output ? output->MakeDirectory(path) : DOS_ACCESS_DENIED;
}

bool OutputDriveSystem::LeavesItsDrive(std::string_view path) {
  bool onOutput;
  DosSystem* output = OutputFor(path, onOutput);
  if (!onOutput)
    return real_.LeavesItsDrive(path);
  return output && output->LeavesItsDrive(path);
}

DosError OutputDriveSystem::PathExists(std::string_view path) {
  bool onOutput;
  DosSystem* output = OutputFor(path, onOutput);
  if (!onOutput)
    return real_.PathExists(path);
  return output ? output->PathExists(path) : DOS_FILE_NOT_FOUND;
}

DosError OutputDriveSystem::OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) {
  bool onOutput;
  DosSystem* output = OutputFor(path, onOutput);
  if (!onOutput) {
    // The match is exact: "r+b" and even "r" are refused on a real drive.
    if (mode == "rb")
      return real_.OpenFile(path, mode, stream);
    stream.reset();
    return DOS_ACCESS_DENIED;
  }
  stream.reset();
  return output ? output->OpenFile(path, mode, stream) : DOS_FILE_NOT_FOUND;
}

DosError OutputDriveSystem::CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) {
  bool onOutput;
  DosSystem* output = OutputFor(path, onOutput);
  file.reset();
  if (!onOutput)
    return DOS_ACCESS_DENIED;
  return output ? output->CreateReplacement(path, file) : DOS_ACCESS_DENIED;
}

std::optional<std::string> OutputDriveSystem::HostPathFor(std::string_view path) {
  bool onOutput;
  DosSystem* output = OutputFor(path, onOutput);
  if (!onOutput)
    return real_.HostPathFor(path);
  return output ? output->HostPathFor(path) : std::nullopt;
}

// Without an output system the drive argument is left as it was.
DosError OutputDriveSystem::FlushWrites(int& drive) { return output_ ? output_->FlushWrites(drive) : DOS_OK; }

void OutputDriveSystem::UserMayHaveChangedFiles() {
  real_.UserMayHaveChangedFiles();
  if (output_)
    output_->UserMayHaveChangedFiles();
}

}  // namespace tremvale
