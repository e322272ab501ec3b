#ifndef TREMVALE_COPY_COPY_OBSERVER_H_
#define TREMVALE_COPY_COPY_OBSERVER_H_

#include <string_view>

namespace tremvale {

// What a run does with one visited file, or with a library name of the
// file list, at the moment it decides.
enum CopyDecision {
  DECISION_COPY,           // the copy is missing or older than the source (an extraction's: differs from it)
  DECISION_UP_TO_DATE,     // the copy is not older than the source
  DECISION_FILTERED_OUT,   // the exclude list removes it, the include list does not take it back
  DECISION_REMEMBERED,     // this name was decided at an earlier visit of the run, which remembers it
  DECISION_MISSING,        // the source cannot be found or opened: the run prompts
  DECISION_REFUSED,        // the run refuses the file, or ends on it, with a message
  DECISION_LIBRARY_FOUND,  // a library name was found along a library directory
};

// One decision. The texts are valid during the call only.
struct CopyObservation {
  CopyDecision decision;
  std::string_view name;        // the name as the walk hands it over
  std::string_view sourcePath;  // its full DOS path; empty when it could not be formed
  std::string_view targetPath;  // the copy's full DOS path; empty when not formed yet
  // DECISION_COPY: "missing", "older" or (an extraction's) "different";
  // DECISION_MISSING: the prompt, or for an extraction, which asks
  // nothing, "not found" or "cannot be opened";
  // DECISION_REFUSED: the message; DECISION_LIBRARY_FOUND: the directory
  // along which it was found. Empty otherwise.
  std::string_view detail;
};

// Told of every decision of a copy run (see CopyRun::observer), in the
// order the walk makes them: a file of the file list after its library
// search, then its include files. A planning run tells DECISION_COPY where
// the copy would begin; a real run tells it once the copy is in place.
class CopyObserver {
 public:
  virtual ~CopyObserver() = default;
  virtual void Decided(const CopyObservation& observation) = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_COPY_OBSERVER_H_
