#ifndef TREMVALE_PLATFORM_DOS_REPLACEMENT_FILE_H_
#define TREMVALE_PLATFORM_DOS_REPLACEMENT_FILE_H_

#include <cstddef>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/dos/find_record.h"

namespace tremvale {

class BinaryStream;

// A file being written in place of a target. The bytes go to a temporary
// file in the target's directory; only Commit puts them under the target's
// name, in one step, so that the target is at every moment either its old
// self or the complete new file. Destroying an uncommitted replacement
// removes the temporary file, as does Ctrl-C or SIGTERM while it exists.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;

  // Makes the file, where its making was left to whoever writes it first
  // (see DosSystem::CreateUnnamedReplacement); any other replacement is
  // made already. Returns DOS_OK, or the error, after which nothing was
  // made and the replacement can only be dropped.
  virtual DosError Make() { return DOS_OK; }

  // Appends `count` bytes. Returns DOS_OK, or the error (disk full, file too
  // large, write fault) after which nothing more should be written.
  virtual DosError Write(const void* buffer, size_t count) = 0;
  // Appends the rest of `source`, from its position to its end, a bounded
  // block at a time (never the whole file at once). Returns DOS_OK;
  // DOS_READ_FAULT when reading the source failed; DOS_SOURCE_CHANGED
  // when the source changed while it was read (the bytes are then no
  // version of it, and must not be committed); or the error of the write,
  // after which nothing more should be written.
  virtual DosError CopyFrom(BinaryStream& source);
  // Gives the file `modified` as its time of last write, for a copy that
  // keeps its source's time; called after the last write and before
  // Commit, which keeps it (a write after it would set the time anew).
  // Returns DOS_OK, or the error of a host that refuses the time; the
  // file may still be committed, with the time of its writing.
  virtual DosError SetModificationTime(const ModificationTime& modified) = 0;
  // Flushes the bytes, gives the file its permission (the replaced
  // target's, or ordinary read-write permission for a new one, never
  // wider than the source's) and renames it over the target. Returns
  // DOS_OK, or the error; on an error the temporary file is gone and the
  // target is as it was.
  virtual DosError Commit() = 0;
  // The file that Commit put under the target's name, once it succeeded:
  // as a search of the target would identify it then, so that the caller
  // need not search for it. Unknown where the system cannot tell, or did
  // not look at a new file (a search tells, when someone needs it).
  virtual FileIdentity CommittedFile() const = 0;
  // A time that the committed file's time of last write is known not to
  // precede, where the system knows one without looking at the file (the
  // last change it saw of the target's directory, which its file system
  // dated by the same clock before the file was written); none otherwise.
  virtual std::optional<ModificationTime> WrittenNoEarlierThan() const { return std::nullopt; }
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_REPLACEMENT_FILE_H_
