/*
 * Turns the observations of a copy run into a list of planned files. A library-found observation
 * becomes no entry. Its detail waits in library_ for the next observation, which takes or drops
 * it.
 */
#include "prj/copy_plan.h"

#include "platform/dos/ascii.h"

namespace tremvale {

void CopyPlan::Decided(const CopyObservation& o) {
  if (o.decision == DECISION_LIBRARY_FOUND) {
    library_ = std::string(o.detail);
    return;
  }
  // Taken before both early returns, so a skipped file cannot leave its directory to a later one.
  // A moved-from optional still holds a value, hence the reset.
  std::optional<std::string> library = std::move(library_);
  library_.reset();
  if (o.decision == DECISION_REMEMBERED)
    return;
  // Upper case makes C:\WORK\a.h and C:\WORK\A.H one file.
  std::string key = AsciiUpper(o.sourcePath.empty() ? o.name : o.sourcePath);
  if (!seen_.insert(key).second)
    return;
  PlannedFile file;
  file.decision = o.decision;
  file.name = std::string(o.name);
  file.sourcePath = std::string(o.sourcePath);
  if (!o.sourcePath.empty())
    file.hostPath = system_.HostPathFor(o.sourcePath);
  file.targetPath = std::string(o.targetPath);
  if (!o.targetPath.empty())
    file.targetHostPath = system_.HostPathFor(o.targetPath);
  file.detail = std::string(o.detail);
  file.library = std::move(library);
  files_.push_back(std::move(file));
}

std::string DecisionName(CopyDecision decision) {
  switch (decision) {
    case DECISION_COPY:
      return "copy";
    case DECISION_UP_TO_DATE:
      return "up to date";
    case DECISION_FILTERED_OUT:
      return "filtered out";
    case DECISION_MISSING:
      return "missing";
    case DECISION_REFUSED:
      return "refused";
    case DECISION_REMEMBERED:
      return "settled";  // the plan's word for a file the run remembers
    default:
      return "library found";
  }
}

}  // namespace tremvale
