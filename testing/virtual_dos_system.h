#ifndef TREMVALE_TESTING_VIRTUAL_DOS_SYSTEM_H_
#define TREMVALE_TESTING_VIRTUAL_DOS_SYSTEM_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_system.h"

namespace tremvale {

// A DosSystem kept in memory, for tests of the layers above the platform:
// drives, directories and files, a console whose output is kept and whose
// keyboard plays queued keys, a clock that moves only when told to, a log
// of the file-system calls, and failures that a test can inject.
//
// Entries are known by their full path in upper case, so that every name
// is case-blind; each keeps the spelling it was created with. Names that
// are not 8.3 names may be added (as a host folder may hold them), but no
// search shows them.
//
// The test-side calls (Add..., Map..., Fail..., inspection) are not logged;
// misusing them (adding below a file, on an unmapped drive) ends the test
// program with a message, as a broken fixture should.
class VirtualDosSystem : public DosSystem {
 public:
  // Drive C: mapped and current, its current directory the root; the
  // clock at 1995-06-15 12:00:00.
  VirtualDosSystem();

  // ---- Setting up -------------------------------------------------------

  // Maps a drive (or, for a mapped one, changes its current directory,
  // "\" or "\SRC\SUB"); the current directory's levels are made.
  void MapDrive(char letter, std::string_view currentDirectory = "\\");
  void SetCurrentDrive(char letter);
  void SetDriveTableProblem(std::string message);

  // Adds or replaces a file, making its missing directories; stamped with
  // the clock unless a date and time are given.
  void AddFile(std::string_view path, std::string_view bytes);
  void AddFile(std::string_view path, std::string_view bytes, uint16_t date, uint16_t time);
  // Makes a directory and every missing level above it.
  void AddDirectory(std::string_view path);
  // Gives the existing file `existing` a second name, `path` (a search
  // shows both with one identity).
  void AliasFile(std::string_view path, std::string_view existing);
  // Sets the time of a file's last write as the host would keep it, to the
  // nanosecond, leaving its DOS date and time; none makes the system know
  // only those. (A file stamped with the clock, or with a DOS date and
  // time, gets that moment as its time, the clock taken as UTC.)
  void SetModified(std::string_view path, std::optional<ModificationTime> modified);
  // Sets a file's attribute bits (read-only, hidden, system, archive).
  void SetAttributes(std::string_view path, uint8_t attributes);
  // Removes a file, or a directory with everything in it.
  void Remove(std::string_view path);

  // Makes HostPathFor answer as a host would whose drive L: is the folder
  // `root`/L: each existing entry's name as it is spelled, the rest as
  // given, with slashes. Without it the system has no host behind it.
  void ShowHostPaths(std::string root) { hostRoot_ = std::move(root); }

  void SetClock(uint16_t date, uint16_t time);
  void AdvanceClock(int seconds);
  uint16_t ClockDate() const;
  uint16_t ClockTime() const;

  // Keys that ReadKeyEcho hands out in order; after them, END_OF_INPUT.
  void QueueKeys(std::string_view keys);
  // Runs before each key is handed out, so that a test can change the
  // files while the program waits at a prompt.
  void OnKeyRead(std::function<void(VirtualDosSystem&)> hook);

  // Makes a committed replacement that took a free name leave its file
  // untold, as a host does that does not look at a new copy.
  void LeaveNewCopiesUntold() { newCopiesUntold_ = true; }
  // Makes each replacement tell that its file is written no earlier than
  // the clock when it began (ReplacementFile::WrittenNoEarlierThan).
  void TellCopiesEarliestTime() { copiesEarliestTimeTold_ = true; }

  // ---- Injected failures, by path in any letter case ---------------------
  // They hold until ClearFailures.

  void FailMakeDirectory(std::string_view path, DosError error);
  // A search for exactly this pattern.
  void FailFind(std::string_view pattern, DosError error);
  // Every open of the file, in any mode (DOS_GENERAL_FAILURE).
  void FailOpen(std::string_view path);
  // CreateReplacement fails with `error`.
  void FailReplacement(std::string_view path, DosError error);
  // Commit of a replacement of the file fails with `error`.
  void FailCommit(std::string_view path, DosError error);
  // A replacement of the file, or a stream opened on it, takes `bytes`
  // bytes and then fails (the replacement with `error`).
  void FailWriteAfter(std::string_view path, uint64_t bytes, DosError error);
  // A stream opened on the file reads `bytes` bytes and then fails.
  void FailReadAfter(std::string_view path, uint64_t bytes);
  // A stream opened on the file says that the file changed while open.
  void ChangeWhileOpen(std::string_view path);
  // FlushWrites fails with `error` for drive `drive` (0 for A:).
  void FailFlush(int drive, DosError error);
  void ClearFailures();

  // ---- Looking at the result ---------------------------------------------

  bool Exists(std::string_view path) const;
  // A file's bytes; none for a directory or a missing file.
  std::optional<std::string> Contents(std::string_view path) const;
  // The entry as a search shows it; none when missing.
  std::optional<FindEntry> Stamp(std::string_view path) const;
  // Every file and directory below the roots, by full path as spelled,
  // directories ending in a backslash, in the order of their upper-case
  // paths.
  std::vector<std::string> Entries() const;
  // The directories that MakeDirectory made, in order, full paths.
  const std::vector<std::string>& DirectoriesMade() const { return directoriesMade_; }
  // Everything written to the console, echoed keys included.
  const std::string& Output() const { return output_; }

  // One line per file-system call, the path in full form where it could be
  // formed: "find C:\SRC\*.PRJ", "mkdir D:\OUT", "exists D:\OUT",
  // "open rb C:\SRC\MAIN.C", "replace D:\OUT\MAIN.C",
  // "commit D:\OUT\MAIN.C".
  std::vector<std::string> log;

  // ---- DosSystem ----------------------------------------------------------

  std::string_view DriveTableProblem() const override { return driveTableProblem_; }
  const WorkingDirectories& Directories() const override { return directories_; }
  DosError FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) override;
  // Logged as the search it stands for ("find C:\SRC\MAIN.C").
  DosError FindFile(std::string_view path, size_t, FindEntry& entry) override {
    return FindFileBySearch(path, entry);
  }
  DosError MakeDirectory(std::string_view path) override;
  DosError PathExists(std::string_view path) override;
  DosError OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override;
  DosError CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override;
  // The memory's copies are made on the run's one thread, so that its log
  // keeps the order of every step.
  DosError CreateUnnamedReplacement(std::string_view, std::unique_ptr<ReplacementFile>& file) override {
    file.reset();
    return DOS_GENERAL_FAILURE;
  }
  std::optional<std::thread> StartCopyThread(std::function<void()>) override { return std::nullopt; }
  std::optional<std::string> HostPathFor(std::string_view path) override;
  // Everything is in memory: nothing to flush, but the call is logged
  // ("flush") and may be made to fail.
  DosError FlushWrites(int& drive) override;
  // The memory holds no links.
  bool LeavesItsDrive(std::string_view) override { return false; }
  void Write(std::string_view text) override;
  bool KeyAvailable() override;
  int ReadKeyEcho() override;
  // The memory keeps nothing that a change could make stale.
  void UserMayHaveChangedFiles() override {}

 private:
  class Replacement;

  // What a name refers to; aliases share one.
  struct Node {
    bool isDirectory = false;
    std::shared_ptr<std::vector<uint8_t>> bytes = std::make_shared<std::vector<uint8_t>>();
    uint16_t date = 0;
    uint16_t time = 0;
    std::optional<ModificationTime> modified;
    uint8_t attributes = 0;
  };
  struct Entry {
    std::string path;  // full path as spelled
    std::shared_ptr<Node> node;
  };
  // A path made full against the working directories.
  struct Resolved {
    DosError error = DOS_OK;  // DOS_INVALID_DRIVE, DOS_FILE_NOT_FOUND or DOS_OK
    std::string full;  // full path, letter case kept
    std::string key;   // full path upper-cased
  };
  struct Failures {
    std::map<std::string, DosError> makeDirectory, find, replacement, commit;
    std::map<std::string, uint64_t> readAfter;
    std::map<std::string, std::pair<uint64_t, DosError>> writeAfter;
    std::vector<std::string> open;
    std::vector<std::string> changeWhileOpen;
    std::optional<std::pair<int, DosError>> flush;  // drive, error
  };

  Resolved Resolve(std::string_view path) const;
  Resolved ResolveOrDie(std::string_view path) const;
  std::string KeyOrDie(std::string_view path) const;
  std::shared_ptr<Node> DirectoryNode();
  const Entry* Find(const std::string& key) const;
  Entry* Find(const std::string& key);
  const Entry* FindParentDirectory(const std::string& key) const;
  Entry& AddEntry(const std::string& full, std::shared_ptr<Node> node);
  void AddDirectories(const std::string& full);
  std::vector<FindEntry> SearchDirectory(const std::string& directoryKey, std::string_view pattern,
                                         uint8_t attributeMask) const;
  FindEntry EntryAsFound(const Entry& entry) const;
  // Puts the bytes under the target's name, with the time of last write
  // `modified` where it is set (else the clock's); `committed` learns
  // which file they are, as a search would identify it.
  DosError CommitReplacement(const std::string& key, const std::string& full, std::vector<uint8_t> bytes,
                        const std::optional<ModificationTime>& modified, FileIdentity& committed);
  void StampWithClock(Node& node);
  std::string LogPath(const Resolved& resolved, std::string_view path) const;

  WorkingDirectories directories_;
  std::string driveTableProblem_;
  std::map<std::string, Entry> entries_;  // by upper-case full path
  std::vector<std::string> directoriesMade_;
  int64_t clock_ = 0;  // seconds since 1980-01-01 00:00:00
  std::string output_;
  std::string keys_;
  size_t nextKey_ = 0;
  std::function<void(VirtualDosSystem&)> keyHook_;
  Failures failures_;
  std::optional<std::string> hostRoot_;
  bool newCopiesUntold_ = false;
  bool copiesEarliestTimeTold_ = false;
};

}  // namespace tremvale

#endif  // TREMVALE_TESTING_VIRTUAL_DOS_SYSTEM_H_
