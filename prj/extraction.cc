#include "prj/extraction.h"

#include "copy/file_copier.h"

namespace tremvale {

namespace {

// Keeps the decision of the file being copied: the last one told, as a
// library's search or a remembered name tell nothing of their own here.
class DecisionOfFile : public CopyObserver {
 public:
  void Decided(const CopyObservation& o) override {
    if (o.decision == DECISION_LIBRARY_FOUND)
      return;
    decided = true;
    file.decision = o.decision == DECISION_REMEMBERED ? DECISION_UP_TO_DATE : o.decision;
    if (!o.sourcePath.empty())
      file.sourcePath = std::string(o.sourcePath);
    if (!o.targetPath.empty())
      file.targetPath = std::string(o.targetPath);
    file.detail = std::string(o.detail);
  }

  ExtractedFile file;
  bool decided = false;
};

}  // namespace

ExtractionOutcome ExtractNeededFiles(CopyRun& run, const NeededFileSet& set) {
  ExtractionOutcome outcome;
  CopyObserver* outer = run.observer;
  for (size_t index = 0; index < set.files.size(); ++index) {
    DecisionOfFile told;
    told.file.need = index;
    run.observer = &told;
    CopyOutcome copied = CopyFile(run, set.files[index].dosPath);
    run.observer = outer;
    if (!told.decided) {
      // Nothing but a copy given up at a prompt ends without a decision,
      // and an extraction asks nothing.
      told.file.decision = DECISION_MISSING;
      told.file.detail = "not found";
    }
    if (told.file.sourcePath.empty())
      told.file.sourcePath = set.files[index].dosPath;
    outcome.files.push_back(std::move(told.file));
    if (copied == COPY_FATAL) {
      outcome.endedEarly = true;
      break;
    }
  }
  return outcome;
}

}  // namespace tremvale
