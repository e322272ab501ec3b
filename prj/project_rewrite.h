#ifndef TREMVALE_PRJ_PROJECT_REWRITE_H_
#define TREMVALE_PRJ_PROJECT_REWRITE_H_

#include <cstdint>
#include <vector>

#include "prj/project_image.h"
#include "project/project_section.h"

namespace tremvale {

// A record written anew in a changed project file: the record of the
// image at `recordOffset` (tag, length, payload as the file holds them)
// gives way to `record`, a whole record (tag, length, payload).
struct RecordReplacement {
  uint32_t recordOffset = 0;
  std::vector<uint8_t> record;
};

// The record as section `section` saves it, through its own Save: tag,
// length and the payload as it stands in memory. Empty when the save fails.
std::vector<uint8_t> SavedRecord(ProjectSection& section);

// The bytes of `image` with each replaced record in its place; every other
// byte, header and bytes behind the end record included, stays as it was.
// The records must be records of the image's chain.
std::vector<uint8_t> RewriteImage(const ProjectImage& image, std::vector<RecordReplacement> replacements);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PROJECT_REWRITE_H_
