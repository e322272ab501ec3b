/*
 * Attaches the stream to the member bytes_, since the parameter has been moved from by then.
 */
#include "prj/project_image.h"

#include <memory>
#include <utility>

#include "platform/memory_stream.h"

namespace tremvale {

ProjectImage::ProjectImage(std::vector<uint8_t> bytes, std::string_view name) : bytes_(std::move(bytes)) {
  file_.Attach(std::make_unique<MemoryStream>(bytes_), name);
}

}  // namespace tremvale
