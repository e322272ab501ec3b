#ifndef TREMVALE_PLATFORM_POSIX_DOS_SYSTEM_H_
#define TREMVALE_PLATFORM_POSIX_DOS_SYSTEM_H_

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_system.h"
#include "platform/posix/console.h"
#include "platform/posix/disk_knowledge.h"
#include "platform/posix/drive_table.h"
#include "platform/posix/replacement_file.h"

namespace tremvale {

// The DOS services on a POSIX host: drives mapped onto host directories by
// a DriveTable, names resolved ignoring case by a NameResolver,
// files as C streams, the console on standard input and output.
class PosixDosSystem : public DosSystem {
 public:
  // The system of this process: its environment, working directory,
  // standard input and output. Installs the signal cleanup.
  static PosixDosSystem FromEnvironment();

  explicit PosixDosSystem(DriveTable drives, int input = 0, FILE* output = stdout);
  ~PosixDosSystem() override;
  PosixDosSystem(const PosixDosSystem&) = delete;
  PosixDosSystem& operator=(const PosixDosSystem&) = delete;

  std::string_view DriveTableProblem() const override { return drives_.Problem(); }
  const WorkingDirectories& Directories() const override { return drives_.Directories(); }

  DosError FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) override;
  DosError FindFile(std::string_view path, size_t nameStart, FindEntry& entry) override;
  DosError MakeDirectory(std::string_view path) override;
  DosError PathExists(std::string_view path) override;
  bool LeavesItsDrive(std::string_view path) override;
  DosError OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override;
  DosError CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override;
  DosError CreateUnnamedReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override;
  // Holds every signal on the new thread.
  std::optional<std::thread> StartCopyThread(std::function<void()> work) override;
  std::optional<std::string> HostPathFor(std::string_view path) override;
  // One syncfs for each file system that a written drive lies on.
  DosError FlushWrites(int& drive) override;

  void Write(std::string_view text) override { console_.Write(text); }
  // Ends a run that would end with `status`: flushes the console, and when
  // any of the run's output could not be written (a full device, a reader
  // that went away), says so in one line on standard error and gives 1.
  int EndRun(int status);
  // What the system makes from now on is spelt as its path is, not in
  // capitals: for a tree that a tool spells itself (an extraction).
  void KeepSpellingOfNewNames() { knowledge_.resolver.KeepSpellingOfNewNames(); }
  // The user may change any file while the program waits for a key: the
  // listings follow those changes once the wait is over.
  bool KeyAvailable() override;
  int ReadKeyEcho() override;
  void UserMayHaveChangedFiles() override { ForgetAfterWait(); }

 private:
  // The host path that DOS path `path` stands for, and its full DOS form;
  // or the DOS error that keeps it from having one.
  DosError HostPathOf(std::string_view path, HostPath& where, std::string* fullPath = nullptr);
  // The drive that `path` names, or the current drive.
  int DriveFor(std::string_view path) const;
  // CreateReplacement, or CreateUnnamedReplacement for
  // REPLACEMENT_UNNAMED_ONLY.
  DosError StartReplacement(std::string_view path, ReplacementNaming naming, std::unique_ptr<ReplacementFile>& file);
  // Host directory `directory`, for making an entry of DOS path `path` in
  // it, open as a descriptor when it lies beneath the root of the path's
  // drive after links are followed; -1 with `error` set otherwise
  // (DOS_LINK_LEAVES_DRIVE when a link leads outside the drive).
  int OpenDirectoryToWrite(std::string_view path, const std::string& directory, DosError& error);
  // The same, kept for the next entries made there (see
  // WriteDirectories): a directory checked once serves until a wait
  // for the user, while its listing shows that its path still leads to
  // it (then `reused` is set). That listing is brought up to date first,
  // unless `listingCurrent` says that the caller has just done so (a
  // lookup of a name that it lacks). Null with `error` set where it
  // cannot be opened.
  std::shared_ptr<const OpenedDirectory> DirectoryToWrite(std::string_view path, const std::string& directory,
                                                         bool listingCurrent, DosError& error, bool* reused = nullptr);
  bool DirectoryLeavesItsDrive(std::string_view path, const std::string& directory);
  void FindMatches(const std::string& directory, std::string_view pattern, uint8_t attributeMask,
                   FindRecord& record);
  // The program has just changed host directory `directory`.
  void NoteChange(const std::string& directory) { knowledge_.cache->NoteChange(directory); }

  DriveTable drives_;
  // What the host remembers of the disk, forgotten at a wait.
  PosixDiskKnowledge knowledge_;
  using Resolved = PosixDiskKnowledge::Resolved;
  // The resolution of DOS path `path`, kept or made now; valid until the
  // next one. Null, with `error` set, when it has none. `toCreate` lets a
  // kept resolution of a missing name serve.
  Resolved* ResolvedPathOf(std::string_view path, DosError& error, bool toCreate = false);
  // The same for a path that FindFile was given: full, its name starting
  // at `nameStart`.
  Resolved* ResolvedFileOf(std::string_view path, size_t nameStart, DosError& error);
  // The kept resolution of `path`, if any (see ResolvedPathOf).
  Resolved* KeptResolution(std::string_view path, bool toCreate);
  // Resolves `made`, whose full path is set, on the drive whose root is
  // `root`; `beside` is a kept resolution in the same directory, if any.
  Resolved* Resolve(Resolved& made, const std::string& root, const Resolved* beside, DosError& error);
  // The search for the one entry that `resolved` leads to, as FindFirstEntry
  // makes it for a path without wildcards, into `entry`.
  DosError SearchResolved(Resolved& resolved, uint8_t attributeMask, FindEntry& entry);
  // What IsFullPath says of `path`, told by a kept resolution's full path
  // in the same directory where there is one; `nameStart` is set to where
  // its last component starts, `wildcards` to whether that holds any,
  // `beside` to that resolution (null for none).
  bool IsFull(std::string_view path, size_t& nameStart, bool& wildcards, const Resolved** beside) const;
  // The user may have changed any entry or directory while the program
  // waited: what was resolved, seen and kept open is forgotten, and the
  // listings are brought up to date or dropped (PosixDiskKnowledge::Forget).
  // The one place where the host forgets at a wait (UserMayHaveChangedFiles).
  void ForgetAfterWait();
  // What the host shows of the entry at `where` (whose full path is
  // `host`), its link followed or not; false when it shows nothing.
  bool LookAt(const HostPath& where, const std::string& host, struct stat& status, bool follow);
  // A descriptor of host directory `directory` to look its entries up
  // in, kept while no listing is dropped or changed by a notice and no
  // wait for the user comes between; -1 when it has none.
  int LookupDirectory(const std::string& directory) { return knowledge_.lookupDirectories.Of(directory); }
  Console console_;
  // The drives that something was written to, flushed by FlushWrites.
  std::array<bool, 26> writtenDrives_{};
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_DOS_SYSTEM_H_
