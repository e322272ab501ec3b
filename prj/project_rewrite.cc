/*
 * Turns a changed section back into a whole record and splices such records into a project file's
 * bytes, copying what lies between them unchanged.
 */
#include "prj/project_rewrite.h"

#include <algorithm>
#include <memory>

#include "platform/dos/memory_stream.h"
#include "project/project_format.h"

namespace tremvale {

std::vector<uint8_t> SavedRecord(ProjectSection& section) {
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  TrackedFile output;
  // The stream writes into the shared vector, so `bytes` holds the record once Save returns.
  output.Attach(std::make_unique<MemoryStream>(bytes));
  if (section.Save(output) != DOS_OK)
    return {};
  return *bytes;
}

std::vector<uint8_t> RewriteImage(const ProjectImage& image, std::vector<RecordReplacement> replacements) {
  // The copy below only moves forward, so offsets must ascend, and no offset may come twice.
  std::sort(replacements.begin(), replacements.end(),
            [](const RecordReplacement& a, const RecordReplacement& b) { return a.recordOffset < b.recordOffset; });
  const std::vector<uint8_t>& old = image.Bytes();
  std::vector<uint8_t> bytes;
  size_t position = 0;
  for (const RecordReplacement& replacement : replacements) {
    uint16_t oldLength = ReadWord(old, replacement.recordOffset + kRecordLengthOffset).value_or(0);
    bytes.insert(bytes.end(), old.begin() + position, old.begin() + replacement.recordOffset);
    bytes.insert(bytes.end(), replacement.record.begin(), replacement.record.end());
    // Skips by the old record's length, as the new one may be longer or shorter.
    position = std::min(old.size(), size_t(replacement.recordOffset) + kRecordHeadSize + oldLength);
  }
  bytes.insert(bytes.end(), old.begin() + position, old.end());
  return bytes;
}

}  // namespace tremvale
