#ifndef TREMVALE_TESTING_MEMORY_PROJECT_FILE_H_
#define TREMVALE_TESTING_MEMORY_PROJECT_FILE_H_

// Project files kept in memory, for the tests of the project file library:
// one to read from, one to write sections into.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dos/memory_stream.h"
#include "project/tracked_file.h"

namespace tremvale {

// Opens `bytes` as the project file `file` reads.
inline void AttachBytes(TrackedFile& file, const std::vector<uint8_t>& bytes) {
  file.Attach(std::make_unique<MemoryStream>(bytes));
}

// A project file open for writing, whose bytes stay in memory.
class MemoryOutput {
 public:
  MemoryOutput() { file_.Attach(std::make_unique<MemoryStream>(bytes_)); }

  TrackedFile& File() { return file_; }
  const std::vector<uint8_t>& Bytes() const { return *bytes_; }

 private:
  std::shared_ptr<std::vector<uint8_t>> bytes_ = std::make_shared<std::vector<uint8_t>>();
  TrackedFile file_;
};

}  // namespace tremvale

#endif  // TREMVALE_TESTING_MEMORY_PROJECT_FILE_H_
