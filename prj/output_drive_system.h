#ifndef TREMVALE_PRJ_OUTPUT_DRIVE_SYSTEM_H_
#define TREMVALE_PRJ_OUTPUT_DRIVE_SYSTEM_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_system.h"

namespace tremvale {

// The DOS system that an extraction copies through: every drive of the
// real system, and one drive more, `outputDrive`, that is the output
// folder (a system of its own, whose one drive that is). A path on that
// drive goes to the output's system, every other path to the real one,
// and the real drives are only read: nothing the copy writes can land
// outside the output folder.
// Without an output system (a folder that a dry run did not make) the
// drive is empty and refuses every write.
//
// The copy engine's console goes nowhere: an extraction tells its
// decisions through its observer, and asks nothing.
class OutputDriveSystem : public DosSystem {
 public:
  OutputDriveSystem(DosSystem& real, int outputDrive, std::unique_ptr<DosSystem> output);

  // The highest drive letter that `system` leaves unmapped, or -1.
  static int FreeDrive(const DosSystem& system);

  std::string_view DriveTableProblem() const override { return real_.DriveTableProblem(); }
  const WorkingDirectories& Directories() const override { return directories_; }
  DosError FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) override;
  DosError FindFile(std::string_view path, size_t nameStart, FindEntry& entry) override;
  DosError MakeDirectory(std::string_view path) override;
  bool LeavesItsDrive(std::string_view path) override;
  DosError PathExists(std::string_view path) override;
  DosError OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override;
  DosError CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override;
  // An extraction copies on one thread: each copy is told to its observer
  // as it is made, and given its source's time before its commit.
  DosError CreateUnnamedReplacement(std::string_view, std::unique_ptr<ReplacementFile>& file) override {
    file.reset();
    return DOS_GENERAL_FAILURE;
  }
  std::optional<std::thread> StartCopyThread(std::function<void()>) override { return std::nullopt; }
  std::optional<std::string> HostPathFor(std::string_view path) override;
  // Only the output folder is ever written: its system flushes.
  DosError FlushWrites(int& drive) override;
  void Write(std::string_view) override {}
  bool KeyAvailable() override { return true; }
  int ReadKeyEcho() override { return END_OF_INPUT; }
  void UserMayHaveChangedFiles() override;

 private:
  // The output's system for a path on the output drive; null for any
  // other path (the real system's), and `onOutput` set accordingly.
  DosSystem* OutputFor(std::string_view path, bool& onOutput) const;

  DosSystem& real_;
  int outputDrive_;
  std::unique_ptr<DosSystem> output_;
  WorkingDirectories directories_;
};

}  // namespace tremvale

#endif  // TREMVALE_PRJ_OUTPUT_DRIVE_SYSTEM_H_
