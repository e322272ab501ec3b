#ifndef TREMVALE_PROJECT_FILE_LIST_SECTION_H_
#define TREMVALE_PROJECT_FILE_LIST_SECTION_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "project/project_section.h"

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

// The tag 53 record: the project's file list, an array of 108-byte
// FileEntry records. The list proper ends before the first entry whose end
// flag is set; Count() counts every whole entry of the payload.
class FileListSection : public ProjectSection {
 public:
  explicit FileListSection(TrackedFile& file) : ProjectSection(file, kFileListTag) {}

  SectionFault Load() override;

  // -1 before the first Load; then the number of whole entries (0 when the
  // record is absent or its load failed).
  int16_t Count() const { return count_; }
  // Entry `index` (0 to Count() - 1), or none.
  std::optional<FileEntryView> GetEntry(int index) const;

 private:
  int16_t count_ = -1;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_FILE_LIST_SECTION_H_
