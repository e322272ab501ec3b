#ifndef TREMVALE_COPY_COPY_RUN_H_
#define TREMVALE_COPY_COPY_RUN_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "copy/copy_observer.h"
#include "copy/file_list_match.h"
#include "copy/mirror_path.h"
#include "copy/run_knowledge.h"
#include "copy/target_case.h"
#include "platform/dos_system.h"

namespace tremvale {

// The filespec lists hold 1024 bytes, the terminating zero included.
inline constexpr size_t kFileListBufferSize = 1024;
inline constexpr size_t kMaxFileListLength = kFileListBufferSize - 1;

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
};

// The settings and counters of one copy run. The driver sets the settings
// once, before the walk, already in the form the files need; the walk and
// the file copier only read them and raise the counters. One object per
// run, so that tests can run copies side by side.
struct CopyRun {
  explicit CopyRun(DosSystem& dos) : system(dos) {}

  DosSystem& system;
  OutputRoot output;              // the root of the output tree
  bool copyDependencies = true;   // the walk copies each file's include files
  FileList includes;              // takes back what the exclude list removed
  FileList excludes;              // both read from at most kMaxFileListLength characters
  int16_t FilesCopied = 0;   // files copied in this run
  int filesRefused = 0;      // files refused (a path that cannot be formed or
                             // is too long, a name DOS would cut, a target
                             // that is the copy of another source); the run
                             // then ends with status 1
  // What this run knows about the disk, and how long it holds.
  RunKnowledge knowledge;

  // A planning run: each file stops at its decision, which goes to the
  // observer; nothing is asked, no directory is made, nothing is written.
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
};

// How one file's copy ended.
enum CopyOutcome {
  COPY_DONE,      // copied and counted
  COPY_SKIPPED,   // filtered out, up to date, or given up with 'F'
  COPY_REFUSED,   // refused with a message; the walk goes on
  COPY_FATAL,     // a message was written; the run ends now with status 1
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_COPY_RUN_H_
