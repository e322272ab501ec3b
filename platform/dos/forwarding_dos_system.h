#ifndef TREMVALE_PLATFORM_DOS_FORWARDING_DOS_SYSTEM_H_
#define TREMVALE_PLATFORM_DOS_FORWARDING_DOS_SYSTEM_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_system.h"

namespace tremvale {

// A DOS system that hands every call to another one. A system that wraps
// another (one that watches the calls, or one that refuses some) derives
// from it and overrides only the calls it changes: every other call,
// including one added to the interface later, reaches the wrapped system
// unchanged, never the interface's default.
class ForwardingDosSystem : public DosSystem {
 public:
  explicit ForwardingDosSystem(DosSystem& inner) : inner_(inner) {}

  std::string_view DriveTableProblem() const override { return inner_.DriveTableProblem(); }
  const WorkingDirectories& Directories() const override { return inner_.Directories(); }
  DosError FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) override {
    return inner_.FindFirstEntry(pattern, attributeMask, record);
  }
  DosError FindFile(std::string_view path, size_t nameStart, FindEntry& entry) override {
    return inner_.FindFile(path, nameStart, entry);
  }
  DosError MakeDirectory(std::string_view path) override { return inner_.MakeDirectory(path); }
  bool LeavesItsDrive(std::string_view path) override { return inner_.LeavesItsDrive(path); }
  DosError PathExists(std::string_view path) override { return inner_.PathExists(path); }
  DosError OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override {
    return inner_.OpenFile(path, mode, stream);
  }
  DosError CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override {
    return inner_.CreateReplacement(path, file);
  }
  DosError CreateUnnamedReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override {
    return inner_.CreateUnnamedReplacement(path, file);
  }
  std::optional<std::thread> StartCopyThread(std::function<void()> work) override {
    return inner_.StartCopyThread(std::move(work));
  }
  DosError FlushWrites(int& drive) override { return inner_.FlushWrites(drive); }
  std::optional<std::string> HostPathFor(std::string_view path) override { return inner_.HostPathFor(path); }
  void Write(std::string_view text) override { inner_.Write(text); }
  bool KeyAvailable() override { return inner_.KeyAvailable(); }
  int ReadKeyEcho() override { return inner_.ReadKeyEcho(); }
  void UserMayHaveChangedFiles() override { inner_.UserMayHaveChangedFiles(); }

 protected:
  DosSystem& Inner() const { return inner_; }

 private:
  DosSystem& inner_;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_FORWARDING_DOS_SYSTEM_H_
