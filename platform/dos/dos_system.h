#ifndef TREMVALE_PLATFORM_DOS_DOS_SYSTEM_H_
#define TREMVALE_PLATFORM_DOS_DOS_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/dos/binary_stream.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/find_record.h"
#include "platform/dos/replacement_file.h"

namespace tremvale {

// What the program takes from the DOS file system and console. Every path
// is a DOS path (drive letter, backslashes, 8.3 names); a relative one is
// taken from Directories(). Letter case never matters in a path: a name
// resolves to the same entry whichever case it is written in, and the file
// that a search shows is the file that is opened.
//
// PosixDosSystem and WindowsDosSystem map this onto their host's file
// system and terminal (platform/host.h names the one of this build);
// VirtualDosSystem keeps everything in memory for tests. Nothing outside
// platform/ touches the host file system or the terminal.
//
// One rule for errors: every call that can fail returns a DosError
// (platform/dos/dos_error.h), which may not be ignored: DOS_OK when it did
// what it says and otherwise the reason, and hands what it gives through
// its last parameter (a search record, a stream, a replacement), which
// holds nothing useful unless the call returned DOS_OK. The calls that cannot fail (the drive table and
// the working directories, LeavesItsDrive, HostPathFor, which are
// questions for reports and checks, and the console) return their answer.
//
// "Missing" is not an error of the interface: a search that finds nothing
// reports DOS_FILE_NOT_FOUND, and callers decide what that means.
class DosSystem {
 public:
  virtual ~DosSystem() = default;

  // ---- Drives -----------------------------------------------------------

  // Empty when the drive table is usable; otherwise a message, ending in a
  // line feed, that names what is wrong with it (a drive mapped to a
  // missing folder, a current directory on no drive). The driver writes it
  // and ends the run before it looks for the project file.
  virtual std::string_view DriveTableProblem() const = 0;

  // The current drive and every drive's current directory.
  virtual const WorkingDirectories& Directories() const = 0;

  // The current drive, 0 for A:.
  int CurrentDrive() const { return Directories().currentDrive; }

  // ---- Files and directories --------------------------------------------

  // Starts a search for `pattern`, whose last component may hold DOS
  // wildcards. Attribute mask 0 finds ordinary and read-only files only.
  // Each entry carries its file's identity, which tells two names of one
  // file apart from two files.
  // Returns DOS_OK with record.entry set to the first match, or an error:
  // DOS_FILE_NOT_FOUND when nothing matches or the path does not exist,
  // DOS_INVALID_DRIVE for a drive that is not mapped.
  virtual DosError FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) = 0;

  // The search that FindFirstEntry(path, 0, record) makes, for a caller
  // that has formed and checked `path` already: a full path as FullPath
  // gives it (a drive, a backslash, components that are neither empty,
  // "." nor "..", no slash), whose last component starts at `nameStart`
  // and holds no wildcard. The path is not taken apart again, and the
  // entry comes without a search record. Returns DOS_OK with `entry` set
  // to the file found, DOS_FILE_NOT_FOUND when there is none (or only a
  // directory or another entry that is no file), DOS_INVALID_DRIVE for a
  // drive that is not mapped.
  virtual DosError FindFile(std::string_view path, size_t nameStart, FindEntry& entry) = 0;

  // Moves a search on. Returns DOS_OK with record.entry set to the next
  // match, or DOS_FILE_NOT_FOUND when there is none.
  DosError FindNextEntry(FindRecord& record);

  // Makes one directory. Returns DOS_OK when made; DOS_ACCESS_DENIED only
  // when an entry of that name (a file or directory, in any letter case)
  // exists; DOS_FILE_NOT_FOUND when the parent is missing or not a
  // directory; DOS_LINK_LEAVES_DRIVE when a link takes the parent outside
  // the path's drive; another error (never 2 or 5) for any other failure.
  virtual DosError MakeDirectory(std::string_view path) = 0;

  // True when links take the directory of `path` off the path's drive, so
  // that nothing may be written there (MakeDirectory and CreateReplacement
  // refuse it with DOS_LINK_LEAVES_DRIVE), or when `path` itself is a link
  // to a file off the drive (a replacement replaces the link). Either way
  // what a search finds there is no copy. A system without links says
  // false.
  virtual bool LeavesItsDrive(std::string_view path) = 0;

  // Returns DOS_OK when a file or directory of that name exists, and
  // DOS_FILE_NOT_FOUND otherwise (also where the path leads nowhere or its
  // drive is not mapped).
  virtual DosError PathExists(std::string_view path) = 0;

  // Opens a file with a C stream mode text ("rb", "wb", "r+b") into
  // `stream`. A file that is created, and every directory made, is spelt
  // in capitals wherever no entry matched, as on a DOS file system. Returns DOS_OK, or why the file cannot be opened:
  // DOS_FILE_NOT_FOUND for no such file or path (or a drive not mapped),
  // DOS_ACCESS_DENIED for a directory or another entry that is no file, a
  // read-only file opened for writing or a host that refuses it,
  // DOS_LINK_LEAVES_DRIVE where a link takes a file opened for writing off
  // its drive, DOS_GENERAL_FAILURE for anything else.
  virtual DosError OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) = 0;

  // Starts writing, into `file`, a file that will replace `path` (see
  // ReplacementFile). Returns DOS_OK, or why the temporary file cannot be
  // made: DOS_ACCESS_DENIED for a target that is read-only or a directory,
  // DOS_LINK_LEAVES_DRIVE when a link takes its directory outside the
  // path's drive.
  virtual DosError CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) = 0;

  // Starts, as CreateReplacement does, a replacement that bears no name
  // on the disk until its Commit, of a target that has nothing under its
  // name now: until the commit nobody can tell that it exists, so that its
  // bytes may be written while the program goes on with other files. None,
  // and nothing made, where the system cannot promise both (a host or a
  // file system without files that have no name, a name already taken);
  // CreateReplacement is then the way.
  // Returns DOS_OK with the replacement in `file`; otherwise `file` is
  // empty and nothing was made. The file itself may be left to be made
  // by ReplacementFile::Make, on the thread that writes it: a creation
  // that fails there has made nothing, and CreateReplacement is then the
  // way, as where the system could not promise.
  virtual DosError CreateUnnamedReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) = 0;

  // Starts `work` on a thread of its own, which makes the files of
  // unnamed replacements (ReplacementFile::Make) and copies between files
  // already open (a BinaryStream into a ReplacementFile), and never calls
  // the system: no DosSystem is made for two threads. The process's
  // signals are never taken on that thread, so that their cleanup runs
  // where the system holds them while it makes and registers a temporary
  // name. None where the system copies on one thread.
  virtual std::optional<std::thread> StartCopyThread(std::function<void()> work) = 0;

  // Makes everything the run wrote durable (copies, their names, the
  // directories made), once for each file system written to: a copy that
  // a power cut took back would otherwise come back empty or missing, and
  // an empty one newer than its source looks up to date for good. Returns
  // DOS_OK, or the error of the first drive that could not be flushed,
  // with that drive (0 for A:) in `drive`. A system that holds nothing
  // back says DOS_OK.
  virtual DosError FlushWrites(int& drive) = 0;

  // The host file or directory that DOS path `path` stands for, whether or
  // not it exists, for reports that name both; none where the system has
  // no host behind it or the path leads to none.
  virtual std::optional<std::string> HostPathFor(std::string_view path) = 0;

  // ---- Console -----------------------------------------------------------

  // Writes text to standard output.
  virtual void Write(std::string_view text) = 0;

  // True when a keystroke, or the end of the input, is waiting; it stays
  // unread. May wait a moment for one, but never spins the processor.
  virtual bool KeyAvailable() = 0;

  // Waits for one keystroke, echoes it and returns its character (0 to
  // 255), or END_OF_INPUT when no more input can be read.
  virtual int ReadKeyEcho() = 0;
  static constexpr int END_OF_INPUT = -1;

  // The user may have changed any file or directory: the program has
  // waited for them. Whatever the system knows of the disk is brought up
  // to date or forgotten. Reading a key forgets nothing by itself; the
  // copy layer's one waiting place calls this once the key is read.
  virtual void UserMayHaveChangedFiles() = 0;

 protected:
  // FindFile answered by FindFirstEntry, for a system that has no quicker
  // way to search for one file.
  DosError FindFileBySearch(std::string_view path, FindEntry& entry);
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_DOS_SYSTEM_H_
