#ifndef TREMVALE_PRJ_PROJECT_IMAGE_H_
#define TREMVALE_PRJ_PROJECT_IMAGE_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/tracked_file.h"

namespace tremvale {

// A project file's bytes held in memory, with a TrackedFile over them for
// the project library's sections. The commands read a file once and look
// at it as often as they need; what they write is a new image.
class ProjectImage {
 public:
  // `name` is what messages about the file call it (the path it was read from).
  explicit ProjectImage(std::vector<uint8_t> bytes, std::string_view name = {});
  ProjectImage(const ProjectImage&) = delete;
  ProjectImage& operator=(const ProjectImage&) = delete;

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::span<const uint8_t> View() const { return bytes_; }
  // Open for reading; sections may move it as they please.
  TrackedFile& File() { return file_; }

 private:
  std::vector<uint8_t> bytes_;
  TrackedFile file_;
};

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PROJECT_IMAGE_H_
