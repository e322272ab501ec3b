#ifndef TREMVALE_PLATFORM_HOST_REPLACEMENT_FILE_H_
#define TREMVALE_PLATFORM_HOST_REPLACEMENT_FILE_H_

#include <memory>
#include <string>

#include "platform/host_directory_cache.h"
#include "platform/replacement_file.h"

namespace tremvale {

// A replacement written to a temporary file ".tremvale-XXXXXX" beside its
// target and renamed over it on Commit. The temporary file is registered
// so that a signal that ends the process removes it too. A target that
// does not exist yet is written, where the host allows, as a file without
// a name that takes the target's name on Commit.
class HostReplacementFile : public ReplacementFile {
 public:
  // Starts the replacement of host file `target`; `cache` (may be null)
  // forgets the target's directory once the file is in place. None, with
  // `error` set, when the temporary file cannot be made. `targetMissing`
  // tells that no entry of the target's name exists.
  static std::unique_ptr<HostReplacementFile> Create(const std::string& target,
                                                     std::shared_ptr<HostDirectoryCache> cache,
                                                     int& error, bool targetMissing = false);
  ~HostReplacementFile() override;
  HostReplacementFile(const HostReplacementFile&) = delete;
  HostReplacementFile& operator=(const HostReplacementFile&) = delete;

  int Write(const void* buffer, size_t count) override;
  // Lets the kernel copy a host file's bytes, without passing them through
  // the program, where both files allow it.
  int CopyFrom(BinaryStream& source) override;
  int Commit() override;

  // Empty while the file has no name.
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  HostReplacementFile(std::string target, std::string temporary, int descriptor, int slot,
                      std::shared_ptr<HostDirectoryCache> cache);
  int CommitUnnamed();
  int CommitNamed();
  int Committed();
  int Fail(int error);
  void Discard();

  std::string target_;
  std::string temporary_;  // empty for a file without a name
  int descriptor_;
  int slot_;
  std::shared_ptr<HostDirectoryCache> cache_;
  int error_ = 0;
  bool finished_ = false;  // committed, or failed and discarded
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_REPLACEMENT_FILE_H_
