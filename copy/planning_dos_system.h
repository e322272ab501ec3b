#ifndef TREMVALE_COPY_PLANNING_DOS_SYSTEM_H_
#define TREMVALE_COPY_PLANNING_DOS_SYSTEM_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/dos/forwarding_dos_system.h"

namespace tremvale {

// The DOS system that a planning run (CopyRun::dryRun) copies through: it
// finds, tests and reads files through the real system, with its drive
// table, and answers its questions as the real system does. It makes and
// writes nothing, shows nothing and reads no key.
//
// What a run would make is planned instead, with the answers the real
// system would give: a directory is planned where the real one could be
// made (its parent a directory, real or planned, and no link taking it off
// its drive), and a replacement where the real one could be written (its
// folder a directory, no link off the drive, no directory or read-only file
// at its name). A planned copy is then found by later searches, under its
// own name or another that leads to the same folder, as a file written at
// the time of the plan, so that the walk remembers it as a run remembers its
// fresh copy. `forbiddenRequests` counts what the copy asked that no plan may do (a
// file opened for writing, a key read).
class PlanningDosSystem : public ForwardingDosSystem {
 public:
  explicit PlanningDosSystem(DosSystem& real) : ForwardingDosSystem(real) {}

  DosError FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) override;
  DosError FindFile(std::string_view path, size_t nameStart, FindEntry& entry) override;
  DosError PathExists(std::string_view path) override;
  DosError OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override;
  DosError MakeDirectory(std::string_view path) override;
  DosError CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override;
  // A plan makes no file, with a name or without, and moves no bytes: its
  // planned copies are made by CreateReplacement, on the run's one thread.
  DosError CreateUnnamedReplacement(std::string_view, std::unique_ptr<ReplacementFile>& file) override {
    file.reset();
    return DOS_GENERAL_FAILURE;
  }
  std::optional<std::thread> StartCopyThread(std::function<void()>) override { return std::nullopt; }
  void Write(std::string_view) override {}
  bool KeyAvailable() override { return true; }
  int ReadKeyEcho() override;

  // Plans the copy at `key` (see Key) as written now.
  void PlanCopy(const std::string& key, std::string_view path, FileIdentity identity);

  int forbiddenRequests = 0;

 private:
  // The planned copy's key for `path`: its folder, by the folder's identity
  // where the real system tells it (so that two names of one folder give
  // one key), else by its full path, and its name, in capitals.
  std::string Key(std::string_view path);
  bool IsDirectory(std::string_view path);
  const FindEntry* Planned(std::string_view path);

  std::set<std::string> directories_;       // planned, full paths in capitals
  std::map<std::string, std::string> folderKeys_;  // Key's folder part, by full path
  std::map<std::string, FindEntry> copies_;  // planned, by Key
  uint64_t lastCopy_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_PLANNING_DOS_SYSTEM_H_
