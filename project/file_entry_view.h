#ifndef TREMVALE_PROJECT_FILE_ENTRY_VIEW_H_
#define TREMVALE_PROJECT_FILE_ENTRY_VIEW_H_

#include <cstdint>
#include <span>
#include <string_view>

namespace tremvale {

// One 108-byte FileEntry of the file list, seen in place in the loaded
// payload of its FileListSection.
class FileEntryView {
 public:
  // `bytes` holds exactly one entry (kFileEntrySize bytes).
  explicit FileEntryView(std::span<uint8_t> bytes) : bytes_(bytes) {}

  // Set on the entry before which the project's file list ends.
  bool EndFlag() const;
  // The node of the dependency table that lists this file's include
  // files; kNoDependencyNode (0) when it has none.
  uint16_t DependencyNode() const;
  // The file's path as recorded, up to its NUL or the end of the field.
  std::string_view Path() const;

  std::span<uint8_t> Bytes() const { return bytes_; }

 private:
  std::span<uint8_t> bytes_;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_FILE_ENTRY_VIEW_H_
