#ifndef TREMVALE_PRJ_EXTRACTION_H_
#define TREMVALE_PRJ_EXTRACTION_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "copy/copy_observer.h"
#include "copy/copy_run.h"
#include "copy/needed_files.h"

namespace tremvale {

// What an extraction did, or would do, with one needed file.
struct ExtractedFile {
  size_t need = 0;  // its index in the NeededFileSet
  // DECISION_COPY (copied; in a dry run, to copy), DECISION_UP_TO_DATE,
  // DECISION_FILTERED_OUT, DECISION_MISSING or DECISION_REFUSED.
  CopyDecision decision = DECISION_COPY;
  std::string sourcePath;  // its full DOS path; empty when none could be formed
  std::string targetPath;  // the copy's DOS path on the output drive; empty when not formed
  // DECISION_COPY: "missing" or "different"; DECISION_MISSING: "not
  // found" or "cannot be opened"; DECISION_REFUSED: the message.
  std::string detail;
};

// The whole extraction, in the set's order.
struct ExtractionOutcome {
  std::vector<ExtractedFile> files;
  // A failure that ends the copy (a copy that cannot be written, a
  // directory that cannot be made, a copy onto its own source): the files
  // after it are not looked at.
  bool endedEarly = false;
};

// Copies each file of `set` through `run` (an extraction, see
// CopyRun::extract; a planning one with run.dryRun), found or not, so
// that the copy engine decides each: the filter, the mirrored target, the
// quick check, the copy with its source's time. A file the set holds
// twice under two names of one file is told as up to date the second
// time.
ExtractionOutcome ExtractNeededFiles(CopyRun& run, const NeededFileSet& set);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_EXTRACTION_H_
