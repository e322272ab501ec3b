#ifndef TREMVALE_PRJ_QUIET_DOS_SYSTEM_H_
#define TREMVALE_PRJ_QUIET_DOS_SYSTEM_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_system.h"

namespace tremvale {

// The DOS system that a planning run copies through: it finds, tests and
// reads files through the real system, with its drive table, and refuses
// everything else. Nothing reaches the console, no key is read, no
// directory is made and no file is opened for writing, whatever the copy
// engine asks; `refused` counts what it asked for that it may not do.
class QuietDosSystem : public DosSystem {
 public:
  explicit QuietDosSystem(DosSystem& real) : real_(real) {}

  std::string_view DriveTableProblem() const override { return real_.DriveTableProblem(); }
  const WorkingDirectories& Directories() const override { return real_.Directories(); }
  int FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) override {
    return real_.FindFirstEntry(pattern, attributeMask, record);
  }
  int PathExists(std::string_view path) override { return real_.PathExists(path); }
  std::optional<std::string> HostPathFor(std::string_view path) override { return real_.HostPathFor(path); }
  int OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override;
  int MakeDirectory(std::string_view path) override;
  int CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override;
  void Write(std::string_view) override {}
  bool KeyAvailable() override { return true; }
  int ReadKeyEcho() override;

  int refused = 0;

 private:
  DosSystem& real_;
};

}  // namespace tremvale

#endif  // TREMVALE_PRJ_QUIET_DOS_SYSTEM_H_
