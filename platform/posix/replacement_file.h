#ifndef TREMVALE_PLATFORM_POSIX_REPLACEMENT_FILE_H_
#define TREMVALE_PLATFORM_POSIX_REPLACEMENT_FILE_H_

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/replacement_file.h"
#include "platform/posix/directory_beneath.h"
#include "platform/posix/directory_cache.h"
#include "platform/posix/file_stream.h"

namespace tremvale {

// A replacement written, where the host allows, as a file without a name
// in its target's directory: a target that does not exist yet takes the
// file under its name on Commit, an existing one is replaced by giving the
// file a temporary name ".tremvale-XXXXXX" and renaming it over the
// target. Until that instant nothing can leave a file behind, not even
// SIGKILL; the temporary name is registered before the signals that the
// cleanup catches can see it, so that they remove it. Where the host has no
// files without names, the temporary file is named from the start, its
// creation and registration held together against those signals.
//
// Every entry is made through a descriptor of the target's directory, so
// that the directory that was checked is the one written into.
//
// The copy gets the permission bits of the target it replaces, or for a
// new target read-write permission less the umask; never a bit that its
// source lacks, when the source is a host file, except its owner's write
// bit: a copy of a read-only source stays the program's to replace. A
// target that nobody may write (the host form of the read-only
// attribute, which only its user gives it) is not replaced.
// Whether a replacement may take a temporary name before its commit.
enum ReplacementNaming {
  REPLACEMENT_NAMED_IF_NEEDED,  // a named temporary file where the host has no unnamed ones
  REPLACEMENT_UNNAMED_ONLY,     // none at all, of a target with nothing under its name, made by Make
};

class PosixReplacementFile : public ReplacementFile {
 public:
  // Starts the replacement of the file `name` in the directory open as
  // `directory` (taken over, closed at the end), whose host path is
  // `directoryPath`; a new target gets `newFilePermissions` (see
  // NewFilePermissions); `cache` (may be null) learns of the target once
  // it is in place. None, with `error` set, when the file cannot be made,
  // or with DOS_ACCESS_DENIED when the target has no write permission at
  // all or is a directory.
  static std::unique_ptr<PosixReplacementFile> Create(int directory, const std::string& directoryPath,
                                                      const std::string& name, mode_t newFilePermissions,
                                                      std::shared_ptr<DirectoryCache> cache, DosError& error);
  // The same in a directory that others may hold open too, opened by its
  // host path (see OpenedDirectory::Path). With
  // `targetMissing` the caller has just found the directory without the
  // target (a current listing that lacks it), and the target is not looked
  // for again: one that someone puts there all the same is met when the
  // copy takes its name, as one put there while the copy is written.
  // With REPLACEMENT_UNNAMED_ONLY nothing is made (DOS_GENERAL_FAILURE)
  // unless the host makes files without a name and nothing is under the
  // target's name; the file itself is then left to Make, so that the
  // thread that writes it makes it (one that the file system refuses
  // fails there, having made nothing).
  static std::unique_ptr<PosixReplacementFile> Create(std::shared_ptr<const OpenedDirectory> directory,
                                                      const std::string& name, mode_t newFilePermissions,
                                                      std::shared_ptr<DirectoryCache> cache, DosError& error,
                                                      bool targetMissing = false,
                                                      ReplacementNaming naming = REPLACEMENT_NAMED_IF_NEEDED);

  // Read-write permission for all less the process's umask as it is now:
  // what a new target gets. Read once for a run, as the program never
  // changes its umask.
  static mode_t NewFilePermissions();
  // Links unnamed files through /proc only, as a process does that the
  // kernel does not let link a file by its descriptor: for the tests of
  // that way, which a privileged process would otherwise never take.
  static void LinkThroughProcOnly(bool only);

  ~PosixReplacementFile() override;
  PosixReplacementFile(const PosixReplacementFile&) = delete;
  PosixReplacementFile& operator=(const PosixReplacementFile&) = delete;

  // Makes the unnamed file that Create left to be made; every other call
  // makes it first where it is not made yet.
  DosError Make() override;
  DosError Write(const void* buffer, size_t count) override;
  // Lets the kernel copy a host file's bytes, without passing them through
  // the program, where both files allow it; the holes of a sparse source
  // stay holes. Takes the source's permission bits as the copy's limit.
  DosError CopyFrom(BinaryStream& source) override;
  // Sets the time on the file's descriptor; its time of last access is
  // left as the host keeps it.
  DosError SetModificationTime(const ModificationTime& modified) override;
  // Takes the file's identity from its descriptor, except for a new file
  // whose bits need no look (see OpenedDirectory::GivesBits): its
  // identity stays unknown, for a search to tell.
  DosError Commit() override;
  FileIdentity CommittedFile() const override { return committedFile_; }
  // From the stamp of the directory that the cache kept when the
  // replacement began.
  std::optional<ModificationTime> WrittenNoEarlierThan() const override { return writtenNoEarlierThan_; }

 private:
  PosixReplacementFile(std::shared_ptr<const OpenedDirectory> directory, std::string name, int descriptor,
                       bool unnamed, mode_t permissions, std::shared_ptr<DirectoryCache> cache);
  bool LimitBySource(mode_t sourceBits);
  DosError CopyRange(int input, off_t from, off_t to, bool& inKernel);
  DosError CopyWhole(FileStream& file, int input);
  DosError CopyToEnd(int input, FileStream& source);
  DosError Unchanged(FileStream& file);
  DosError CheckSource();
  bool StartOver();
  // `end`, when given, learns where the bytes ended.
  DosError CopyThroughProgram(int input, off_t from, off_t to, off_t* end = nullptr);
  DosError Link();
  DosError NameAndReplace();
  DosError Rename();
  DosError Committed();
  DosError Fail(DosError error);
  void Discard();
  bool Register();
  int Directory() const { return directory_->Descriptor(); }

  std::shared_ptr<const OpenedDirectory> directory_;  // and its host path
  std::string name_;
  std::string temporary_;  // empty while the file has no name
  int descriptor_;
  bool unnamed_;           // made without a name (else named from the start)
  bool unmade_ = false;    // left to Make: no descriptor yet
  mode_t permissions_;     // the copy's bits before the source's limit
  mode_t sourceLimit_ = 0777;
  bool newFile_ = false;   // the target's name was free when the replacement began
  bool bitsAsMade_ = true; // the bits are the ones the file was made with
  bool empty_ = true;      // nothing written yet
  off_t appendAt_ = -1;    // where the next Write goes, when not the position
  int slot_ = -1;
  std::shared_ptr<DirectoryCache> cache_;
  DosError error_ = DOS_OK;
  bool finished_ = false;  // committed, or failed and discarded
  FileIdentity committedFile_;
  std::optional<ModificationTime> writtenNoEarlierThan_;
  // The source of the copy under way while it was opened on a search's
  // word and not yet looked at (see FileStream::OpenAsSearched).
  FileStream* unchecked_ = nullptr;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_REPLACEMENT_FILE_H_
