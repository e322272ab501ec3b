#ifndef TREMVALE_COPY_COPY_RUN_H_
#define TREMVALE_COPY_COPY_RUN_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "copy/copy_observer.h"
#include "copy/copy_settings.h"
#include "copy/run_knowledge.h"
#include "copy/target_case.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_system.h"

namespace tremvale {

class CopyPipeline;

// The texts that each file's copy forms its paths in, kept by the run so
// that a visit allocates none once they have grown to the longest path.
// Only the file being copied uses them; what outlives its visit (the
// memo's and the origins' records) is copied out of them.
struct CopyPathBuffers {
  std::string source;  // the source's full path, once formed
  std::string target;  // the target's full path, once formed
  std::string forming;  // a path being formed, swapped in when it holds
  std::string fullTarget;  // the full form of a mirrored target that is not full as it stands
  std::string announcement;  // the "Copying file" block
  std::string targetUpper;  // the target's path upper-cased, as the run's origins know it
  // The source folder last judged as DOS names, and its judgement: most
  // files of a project share their folder with the file before them.
  std::string judgedFolder;
  DosNameFault judgedFolderFault = DOS_NAME_HELD;
};

// One copy run: its settings, made before the walk and only read by it,
// beside what the run changes as it goes: its counters, its knowledge of
// the disk and its scratch texts. One object per run, so that tests can
// run copies side by side.
struct CopyRun {
  CopyRun(DosSystem& dos, const CopySettings& copySettings) : system(dos), settings(copySettings) {}

  DosSystem& system;
  const CopySettings& settings;
  // The files copied in this run, the count the summary names: the DOS
  // program's signed 16-bit counter.
  int16_t filesCopied = 0;
  // The files refused (a path that cannot be formed or is too long, a name
  // DOS would cut, a target that is the copy of another source); any makes
  // the run end with status 1, so this count never wraps round to none.
  int filesRefused = 0;
  // What this run knows about the disk, and how long it holds.
  RunKnowledge knowledge;

  // A planning run: each file stops at its decision, which goes to the
  // observer; nothing is asked, no directory is made, nothing is written.
  // Its system is a planning system (PlanningDosSystem), which answers the
  // run's making and writing as the real system would, without doing it.
  bool dryRun = false;
  CopyObserver* observer = nullptr;  // told of every decision when set

  // An extraction (tremvale-prj extract) in place of tremvale's copy:
  // each copy keeps its source's time of last write and is up to date
  // when its size and that time equal the source's, copied again
  // otherwise (newer or not); a source that cannot be found or opened is
  // told to the observer as missing and passed over, never asked for.
  bool extract = false;
  TargetCase targetCase = TARGET_CASE_AS_FORMED;  // the names' spelling below the output root
  const TargetSpellings* spellings = nullptr;     // the sources' own, for TARGET_CASE_HOST

  CopyPathBuffers paths;  // for the file being copied

  // Where the run moves the bytes of its new copies on a second thread
  // (see CopyPipeline), else none: each file is copied where it is decided.
  CopyPipeline* pipeline = nullptr;
};

// How one file's copy ended. (Its type is fixed, so that the copy layer
// may keep a value of its own beside these.)
enum CopyOutcome : int {
  COPY_DONE,      // copied and counted
  COPY_SKIPPED,   // filtered out, up to date, or given up with 'F'
  COPY_REFUSED,   // refused with a message; the walk goes on
  COPY_FATAL,     // a message was written; the run ends now with status 1
  COPY_QUEUED,    // a new copy on the run's pipeline: it ends when the pipeline is drained
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_COPY_RUN_H_
