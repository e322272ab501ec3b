#ifndef TREMVALE_PLATFORM_HOST_REPLACEMENT_FILE_H_
#define TREMVALE_PLATFORM_HOST_REPLACEMENT_FILE_H_

#include <cstdio>
#include <memory>
#include <string>

#include "platform/host_directory_cache.h"
#include "platform/replacement_file.h"

namespace tremvale {

// A replacement written to a temporary file ".tremvale-XXXXXX" beside its
// target and renamed over it on Commit. The temporary file is registered
// so that a signal that ends the process removes it too.
class HostReplacementFile : public ReplacementFile {
 public:
  // Starts the replacement of host file `target`; `cache` (may be null)
  // forgets the target's directory once the file is in place. None, with
  // `error` set, when the temporary file cannot be made.
  static std::unique_ptr<HostReplacementFile> Create(const std::string& target,
                                                     std::shared_ptr<HostDirectoryCache> cache,
                                                     int& error);
  ~HostReplacementFile() override;
  HostReplacementFile(const HostReplacementFile&) = delete;
  HostReplacementFile& operator=(const HostReplacementFile&) = delete;

  int Write(const void* buffer, size_t count) override;
  // Lets the kernel copy a host file's bytes, without passing them through
  // the program, where both files allow it.
  int CopyFrom(BinaryStream& source) override;
  int Commit() override;

  const std::string& TemporaryPath() const { return temporary_; }

 private:
  HostReplacementFile(std::string target, std::string temporary, FILE* file, int slot,
                      std::shared_ptr<HostDirectoryCache> cache);
  int Fail(int error);
  void Discard();

  std::string target_;
  std::string temporary_;
  FILE* file_;
  int slot_;
  std::shared_ptr<HostDirectoryCache> cache_;
  int error_ = 0;
  bool finished_ = false;  // committed, or failed and discarded
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_REPLACEMENT_FILE_H_
