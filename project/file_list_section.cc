/*
 * Reads the project's file list in place: the section counts whole entries once per load, and each
 * entry it hands out is a view that decodes its fields from the payload bytes on demand.
 */
#include "project/file_list_section.h"

#include <algorithm>

#include "project/project_format.h"
#include "project/project_section.h"

namespace tremvale {

bool FileEntryView::EndFlag() const {
  return (ReadByte(bytes_, kFileEntryFlagsOffset).value_or(0) & kFileEntryEndFlag) != 0;
}

uint16_t FileEntryView::DependencyNode() const {
  return ReadWord(bytes_, kFileEntryDependencyNodeOffset).value_or(kNoDependencyNode);
}

std::string_view FileEntryView::Path() const {
  // A span with no byte of the path field gives an empty path; past this check the offset is valid
  // for subspan.
  if (bytes_.size() <= kFileEntryPathOffset)
    return {};
  std::span<const uint8_t> field = bytes_.subspan(kFileEntryPathOffset);
  // Without this cut, a path that lacks a NUL would run on to the end of the span.
  field = field.first(std::min(field.size(), kFileEntryPathSize));
  return ReadText(field, 0).value_or(std::string_view());
}

SectionFault FileListSection::Load() {
  SectionFault result = ProjectSection::Load();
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
