#ifndef TREMVALE_PRJ_COPY_PLAN_H_
#define TREMVALE_PRJ_COPY_PLAN_H_

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "copy/copy_observer.h"
#include "platform/dos/dos_system.h"

namespace tremvale {

// What a run would do with one file, as the copy engine decided it.
struct PlannedFile {
  CopyDecision decision = DECISION_COPY;
  std::string name;        // as the project file records it
  std::string sourcePath;  // full DOS path; empty when it could not be formed
  std::optional<std::string> hostPath;
  std::string targetPath;  // of the copy; empty when not formed
  std::optional<std::string> targetHostPath;
  std::string detail;      // "missing"/"older" for a copy, the prompt or the refusal message
  std::optional<std::string> library;  // the library directory it was found along
};

// Collects the decisions of a planning run, each file once: the first
// visit of a file decides what a run does with it (a later visit finds
// the fresh copy up to date, or asks again for what is missing).
class CopyPlan : public CopyObserver {
 public:
  explicit CopyPlan(DosSystem& system) : system_(system) {}

  void Decided(const CopyObservation& observation) override;

  const std::vector<PlannedFile>& Files() const { return files_; }

 private:
  DosSystem& system_;
  std::vector<PlannedFile> files_;
  std::set<std::string> seen_;  // full paths and names already decided
  std::optional<std::string> library_;
};

// "copy", "up to date", "filtered out", "missing", "refused".
std::string DecisionName(CopyDecision decision);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_COPY_PLAN_H_
