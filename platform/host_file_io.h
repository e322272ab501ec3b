#ifndef TREMVALE_PLATFORM_HOST_FILE_IO_H_
#define TREMVALE_PLATFORM_HOST_FILE_IO_H_

// Files named by host paths, on whichever host the program is built for:
// for tools that work on host files directly rather than through DOS
// drives.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary_stream.h"
#include "platform/dos_system.h"
#include "platform/replacement_file.h"

namespace tremvale {

// Opens host file `path` with C stream mode `mode` (always binary). None
// when it cannot be opened or is a directory.
std::unique_ptr<BinaryStream> OpenHostFile(const std::string& path, std::string_view mode);

// Starts writing a file that will replace host file `path` (see
// ReplacementFile). None, with `error` set, when the temporary file cannot
// be made.
std::unique_ptr<ReplacementFile> CreateHostReplacement(const std::string& path, int& error);

// True when host path `path` names a file that is written into rather
// than replaced: a device, a pipe or a socket, or a link (/dev/null,
// /dev/stdout, a named pipe, a link to a file elsewhere). A file put in
// its place would take the name from the device or the link.
bool IsHostFileWrittenInPlace(const std::string& path);

// True when host paths `a` and `b` both name one existing file, however
// spelled: through links, in another letter case, a second hard link.
bool AreSameHostFile(const std::string& a, const std::string& b);

// How a rewrite of a host file ended. Nothing is written unless `written`.
struct HostRewriteOutcome {
  bool written = false;
  // Someone changed the file (or put another in its place) after it was
  // read: the new bytes would drop that change, so none are written.
  bool changed = false;
  std::string problem;     // otherwise what failed, when not written
  bool backupFailed = false;  // the problem is the backup's (it names it)
  std::string backupPath;  // where the old bytes were kept, when asked to
};

// A host file read to be rewritten: the bytes as read, and what is needed
// to put new ones in their place without losing the file, its backup, its
// access or anyone else's change.
//
// The file is written where its name leads: a link is followed, and the
// file it leads to is replaced, so that the link stays and the project it
// names is the one changed. While the object lives, the file is locked
// against other rewrites by this program (which then wait their turn and
// read the rewritten file); a writer that takes no lock (the IDE) is
// caught by a look at the file's identity, size and time of last change
// just before the new file takes its name.
class HostFileRewrite {
 public:
  virtual ~HostFileRewrite() = default;

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // The host path of the file written, a link's target where `path` was
  // one; empty when `path` is the file itself.
  const std::string& LinkTarget() const { return linkTarget_; }

  // Puts `bytes` in place of the file, in one step (written to a temporary
  // file beside it, flushed, renamed over it, its folder flushed), with
  // the old file's permission bits and, where the process may, its owner
  // and extended attributes. A file that nobody may write is not replaced.
  // With `backup`, the old bytes are kept first, with the same access, as
  // `backupBase` or, where a file of that name exists, as the first of
  // `backupBase`.1, .2, ... that does not: no file is ever overwritten by a
  // backup. Nothing is touched before the replacement is known to be
  // possible and its bytes are written.
  virtual HostRewriteOutcome Replace(const std::vector<uint8_t>& bytes, bool backup,
                                     const std::string& backupBase) = 0;

 protected:
  std::vector<uint8_t> bytes_;
  std::string linkTarget_;
};

// Opens host file `path` for a rewrite and reads it, waiting while another
// rewrite of it runs. None, with `error` saying why, when it cannot be
// opened or read or holds more than `largest` bytes.
std::unique_ptr<HostFileRewrite> OpenHostFileRewrite(const std::string& path, size_t largest, std::string& error);

// A DOS system whose one drive, `drive` (0 for A:), is host folder
// `folder`, current at its root: for a tool that writes a tree into a
// folder that the user names, spelling its names itself (what the system
// makes is spelt as its path is, not in capitals). With `make`, a missing folder is made
// first (its parent must exist). None, with `problem` set to one line
// without a line feed, when the folder is missing and not made, cannot be
// made or cannot be a drive.
std::unique_ptr<DosSystem> OpenFolderAsDrive(int drive, const std::string& folder, bool make,
                                             std::string& problem);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_FILE_IO_H_
