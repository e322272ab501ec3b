#ifndef TREMVALE_PLATFORM_POSIX_FILE_STREAM_H_
#define TREMVALE_PLATFORM_POSIX_FILE_STREAM_H_

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/binary_stream.h"

namespace tremvale {

// Makes reads of open host file `descriptor` wait again, as opening a
// file for reading without waiting left it; false when it cannot.
bool MakeBlocking(int descriptor);

// A BinaryStream over a C stream of a host file. A file opened for
// reading only gets its C stream at its first read or move: a copy that
// takes the bytes through the descriptor never pays for one.
class FileStream : public BinaryStream {
 public:
  // Opens host file `path` with C stream mode `mode`; a created file gets
  // read-write permission for all, less the process's umask. None, with
  // errno saying why, when the file cannot be opened (EISDIR for a
  // directory), or when it is opened for reading only and is not a
  // regular file (ENODEV; the open never waits for a FIFO or a device).
  static std::unique_ptr<FileStream> Open(const std::string& path, std::string_view mode);
  // Opens host file `path` for reading, taking `searched` (what a search
  // of the regular file there showed a moment ago) as what the open would
  // show: the file is not looked at again until its first read through
  // the C stream, or until Check. A copy through the descriptor holds it
  // to that word by the check of changes at its end (see Check).
  static std::unique_ptr<FileStream> OpenAsSearched(const std::string& path, const struct stat& searched);
  // `opened` is what the open descriptor showed when the file was opened.
  FileStream(FILE* file, const struct stat& opened) : file_(file), opened_(opened) {}
  // Over the descriptor of a file open for reading only, taken over;
  // `checked` says that `opened` is what the descriptor showed, not what
  // a search showed.
  FileStream(int descriptor, const struct stat& opened, bool checked = true)
      : descriptor_(descriptor), opened_(opened), checked_(checked) {}
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  bool Seek(uint64_t position) override;
  bool Skip(uint64_t count) override;
  bool HasError() const override;
  bool AtEnd() const override;
  void ClearError() override;
  DosError Close() override;
  // Compares the open file's identity, size and modification time (to the
  // nanosecond) with what they were at the open.
  bool ChangedSinceOpen() const override;

  // What the open descriptor showed when the file was opened, or for a
  // file opened on a search's word what the search showed.
  const struct stat& Opened() const { return opened_; }

  // Whether Opened() is what the descriptor itself showed.
  bool Checked() const { return checked_; }
  // For a file opened on a search's word: what the descriptor shows now
  // becomes Opened(), and `same` tells whether the file is the one and
  // as the search showed it (identity, size, time of last write). False
  // when the descriptor is no regular file (or shows nothing): it is not
  // to be read.
  bool Check(bool& same);

  // The host file's descriptor, when the stream has neither read, written
  // nor moved yet, so that the file may be read through it directly; -1
  // otherwise. It may still be non-blocking, as the open made it so as
  // never to wait: a regular file reads the same either way, except on a
  // file system that honours the flag, where a read that fails with
  // EAGAIN is to MakeBlocking and read again.
  int UntouchedDescriptor() const;

 private:
  // The C stream, made now if it is not yet; null when closed or when it
  // cannot be made (the file is then closed).
  FILE* Stream();
  int Descriptor() const { return file_ ? fileno(file_) : descriptor_; }

  FILE* file_ = nullptr;
  int descriptor_ = -1;  // the file's while it has no C stream yet
  struct stat opened_;
  bool checked_ = true;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_FILE_STREAM_H_
