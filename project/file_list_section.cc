#include "project/file_list_section.h"

#include "project/array_element.h"

namespace tremvale {

int FileListSection::Load() {
  int result = ProjectSection::Load();
  count_ = ArrayElementCount(Payload(), kFileEntrySize);
  return result;
}

std::optional<FileEntryView> FileListSection::GetEntry(int index) const {
  std::optional<std::span<uint8_t>> bytes = ArrayElement(Payload(), count_, kFileEntrySize, index);
  if (!bytes)
    return std::nullopt;
  return FileEntryView(*bytes);
}

}  // namespace tremvale
