#ifndef TREMVALE_PROJECT_FILE_LIST_SECTION_H_
#define TREMVALE_PROJECT_FILE_LIST_SECTION_H_

#include <cstdint>
#include <optional>

#include "project/file_entry_view.h"
#include "project/project_section.h"

namespace tremvale {

// The tag 53 record: the project's file list, an array of 108-byte
// FileEntry records. The list proper ends before the first entry whose end
// flag is set; Count() counts every whole entry of the payload.
class FileListSection : public ProjectSection {
 public:
  explicit FileListSection(TrackedFile& file) : ProjectSection(file, kFileListTag) {}

  int Load() override;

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
