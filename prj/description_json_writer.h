#ifndef TREMVALE_PRJ_DESCRIPTION_JSON_WRITER_H_
#define TREMVALE_PRJ_DESCRIPTION_JSON_WRITER_H_

#include <memory>
#include <ostream>

#include "prj/description_writer.h"

namespace tremvale {

// The writer of `show --json`: one JSON document onto `out`, written as
// its pieces come, so that only one piece is held at a time.
std::unique_ptr<DescriptionWriter> DescriptionJsonWriter(std::ostream& out);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_DESCRIPTION_JSON_WRITER_H_
