#ifndef TREMVALE_PLATFORM_HOST_DOS_SYSTEM_H_
#define TREMVALE_PLATFORM_HOST_DOS_SYSTEM_H_

#ifdef _WIN32
// On Windows the host is the Windows one, under the same name.
#include "platform/windows_dos_system.h"
namespace tremvale {
using HostDosSystem = WindowsDosSystem;
}  // namespace tremvale
#else  // the POSIX host

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dos_system.h"
#include "platform/host_console.h"
#include "platform/host_directory_cache.h"
#include "platform/host_drive_table.h"
#include "platform/host_lookup_directories.h"
#include "platform/host_name_resolver.h"
#include "platform/host_write_directories.h"

namespace tremvale {

// The DOS services on a POSIX host: drives mapped onto host directories by
// a HostDriveTable, names resolved ignoring case by a HostNameResolver,
// files as C streams, the console on standard input and output.
class HostDosSystem : public DosSystem {
 public:
  // The system of this process: its environment, working directory,
  // standard input and output. Installs the signal cleanup.
  static HostDosSystem FromEnvironment();

  explicit HostDosSystem(HostDriveTable drives, int input = 0, FILE* output = stdout);
  ~HostDosSystem() override;
  HostDosSystem(const HostDosSystem&) = delete;
  HostDosSystem& operator=(const HostDosSystem&) = delete;

  std::string_view DriveTableProblem() const override { return drives_.Problem(); }
  const WorkingDirectories& Directories() const override { return drives_.Directories(); }

  int FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) override;
  int MakeDirectory(std::string_view path) override;
  int PathExists(std::string_view path) override;
  bool LeavesItsDrive(std::string_view path) override;
  int OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override;
  int CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override;
  std::optional<std::string> HostPathFor(std::string_view path) override;
  // One syncfs for each file system that a written drive lies on.
  int FlushWrites(int& drive) override;

  void Write(std::string_view text) override { console_.Write(text); }
  // Ends a run that would end with `status`: flushes the console, and when
  // any of the run's output could not be written (a full device, a reader
  // that went away), says so in one line on standard error and gives 1.
  int EndRun(int status);
  // What the system makes from now on is spelt as its path is, not in
  // capitals: for a tree that a tool spells itself (an extraction).
  void KeepSpellingOfNewNames() { resolver_.KeepSpellingOfNewNames(); }
  // The user may change any file while the program waits for a key: the
  // listings follow those changes once the wait is over.
  bool KeyAvailable() override;
  int ReadKeyEcho() override;

 private:
  // The host path that DOS path `path` stands for, and its full DOS form;
  // or the DOS error that keeps it from having one.
  int HostPathOf(std::string_view path, HostPath& where, std::string* fullPath = nullptr);
  // The drive that `path` names, or the current drive.
  int DriveFor(std::string_view path) const;
  // Host directory `directory`, for making an entry of DOS path `path` in
  // it, open as a descriptor when it lies beneath the root of the path's
  // drive after links are followed; -1 with `error` set otherwise
  // (DOS_LINK_LEAVES_DRIVE when a link leads outside the drive).
  int OpenDirectoryToWrite(std::string_view path, const std::string& directory, int& error);
  // The same, kept for the next entries made there (see
  // HostWriteDirectories): a directory checked once serves until a wait
  // for the user, while its listing shows that its path still leads to
  // it (then `reused` is set). That listing is brought up to date first,
  // unless `listingCurrent` says that the caller has just done so (a
  // lookup of a name that it lacks). Null with `error` set where it
  // cannot be opened.
  std::shared_ptr<const OpenedDirectory> DirectoryToWrite(std::string_view path, const std::string& directory,
                                                         bool listingCurrent, int& error, bool* reused = nullptr);
  bool DirectoryLeavesItsDrive(std::string_view path, const std::string& directory);
  void FindMatches(const std::string& directory, std::string_view pattern, uint8_t attributeMask,
                   FindRecord& record);
  // The program has just changed host directory `directory`.
  void NoteChange(const std::string& directory) { cache_->NoteChange(directory); }

  HostDriveTable drives_;
  std::shared_ptr<HostDirectoryCache> cache_;
  // The last two DOS paths resolved to an entry found, with their full
  // paths: a file's source and target are each asked for a few times in a
  // row (the search, the check of the target, the open or the
  // replacement), and resolve once while no listing changes. Their
  // strings keep their buffers from one path to the next.
  struct Resolved {
    std::string path;  // as the caller gave it, unless that is `full`
    std::string full;
    bool fullAsGiven = false;  // `full` is a path that IsFullPath took as it stands
    const std::string& Given() const { return fullAsGiven ? full : path; }
    size_t nameStart = 0;      // where the last component of `full` starts
    bool wildcards = false;    // that component holds wildcards
    // Where the resolver resolved the directory part of `full`.
    HostNameResolver::DirectoryHint directoryHint;
    HostPath where;
    std::string host;  // where.Full()
    uint64_t generation = 0;
    bool kept = false;
    // A name that a current listing lacks, as the search of a target just
    // found: kept only for the creation of that target, which follows the
    // search at once and, through the link that puts the copy in place,
    // notices a file that someone made meanwhile, as it would one made a
    // moment after a second look.
    bool missing = false;
    // What the last search saw of the entry itself, so that the check of a
    // target found asks the host no second time.
    enum Entry { ENTRY_UNSEEN, ENTRY_NO_LINK, ENTRY_LINK } entry = ENTRY_UNSEEN;
    // What the last search showed of the regular file found there (its
    // link followed), for the open that follows it.
    struct stat searched = {};
    bool searchedFile = false;
  };
  // The resolution of DOS path `path`, kept or made now; valid until the
  // next one. Null, with `error` set, when it has none. `toCreate` lets a
  // kept resolution of a missing name serve.
  Resolved* ResolvedPathOf(std::string_view path, int& error, bool toCreate = false);
  // What IsFullPath says of `path`, told by a kept resolution's full path
  // in the same directory where there is one; `nameStart` is set to where
  // its last component starts, `wildcards` to whether that holds any,
  // `beside` to that resolution (null for none).
  bool IsFull(std::string_view path, size_t& nameStart, bool& wildcards, const Resolved** beside) const;
  // The user may have changed any entry or directory while the program
  // waited: what was resolved, seen and kept open is forgotten.
  void ForgetAfterWait();
  // What the host shows of the entry at `where` (whose full path is
  // `host`), its link followed or not; false when it shows nothing.
  bool LookAt(const HostPath& where, const std::string& host, struct stat& status, bool follow);
  // A descriptor of host directory `directory` to look its entries up
  // in, kept while no listing is dropped or changed by a notice and no
  // wait for the user comes between; -1 when it has none.
  int LookupDirectory(const std::string& directory) { return lookupDirectories_.Of(directory); }
  HostLookupDirectories lookupDirectories_;
  Resolved resolved_[2];
  int nextResolved_ = 0;
  HostNameResolver resolver_;
  HostConsole console_;
  // What a new copy gets: read-write less the umask, read at the first
  // replacement (the program never changes it).
  std::optional<mode_t> newFilePermissions_;
  // Host directories of targets found, and whether links take them off
  // their drive; forgotten at every wait for the user.
  std::unordered_map<std::string, bool> directoriesLeaving_;
  // Directories opened and checked for writing; forgotten at every wait.
  HostWriteDirectories writeDirectories_;
  // Each drive's root, open for writing beneath it; -1 until needed.
  std::array<int, 26> rootDescriptors_;
  // The drives that something was written to, flushed by FlushWrites.
  std::array<bool, 26> writtenDrives_{};
};

}  // namespace tremvale

#endif  // _WIN32

#endif  // TREMVALE_PLATFORM_HOST_DOS_SYSTEM_H_
