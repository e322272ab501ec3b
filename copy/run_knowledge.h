#ifndef TREMVALE_COPY_RUN_KNOWLEDGE_H_
#define TREMVALE_COPY_RUN_KNOWLEDGE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "copy/copy_memo.h"
#include "copy/target_origins.h"
#include "platform/dos/dos_system.h"
#include "platform/dos/find_record.h"
#include "platform/dos/replacement_file.h"

namespace tremvale {

// Everything one copy run remembers about the disk between its files, and
// the one rule for how long it holds: a wait for the user forgets it.
//
// Until the next wait the run keeps the files it remembered (see CopyMemo:
// found up to date or removed by the filter, skipped at once at a later
// visit) and the directories of targets made or found. The user may
// change any file while the program waits for a key, so every wait
// forgets all of it, and nothing decided in a visit that waited is kept:
// each decision carries the number of waits before it, and a decision
// taken before the last wait is dropped.
// The host keeps its own directory listings behind DosSystem and forgets
// them at the same moment: AwaitKey tells it, by
// DosSystem::UserMayHaveChangedFiles, once the key is read.
//
// Kept for the whole run, waits or not: which source each target is the
// copy of (`origins`), since what the run wrote stays written.
class RunKnowledge {
 public:
  // The number of waits for the user so far in this run.
  uint64_t WaitsSoFar() const { return waits_; }

  // Waits until a key (or the end of the input) is there and reads it with
  // its echo, as DosSystem::ReadKeyEcho does, and forgets everything kept
  // until a wait. The copy layer waits for the user here and nowhere else.
  int AwaitKey(DosSystem& system);

  // The walk is about to visit about `files` files: the memo and the
  // origins make room for them at once, not by growing step by step.
  void ExpectFiles(size_t files) {
    memo_.Reserve(files);
    origins.Reserve(files);
  }

  // True when the name `source`, as the walk hands it over, was remembered.
  bool IsRemembered(std::string_view source) const { return memo_.IsRemembered(source); }
  // How many times the remembered names were forgotten (see CopyMemo).
  uint64_t TimesForgotten() const { return memo_.TimesForgotten(); }

  // Remembers `source` as CopyMemo::Remember does, unless a wait came after
  // `decidedAt` (WaitsSoFar when its visit began).
  void Remember(uint64_t decidedAt, std::string_view source, const std::string& sourcePath,
              FileIdentity sourceFile = {}, std::string_view targetPath = {}, FileIdentity targetFile = {});

  // A copy has written `targetPath` in place of the file `replaced` (see
  // CopyMemo::Written).
  void Written(const std::string& targetPath, FileIdentity replaced) { memo_.Written(targetPath, replaced); }

  // Makes the directory that holds `target` as CreateTargetDirectory does
  // (its message handed over in `message` on failure), unless this run
  // made or found it since the last wait. Returns DOS_OK when it is there,
  // else why not: the run must end.
  DosError MakeTargetDirectory(DosSystem& system, std::string_view target, std::string& message);
  // The same, with the message written.
  DosError MakeTargetDirectory(DosSystem& system, std::string_view target) {
    std::string message;
    DosError error = MakeTargetDirectory(system, target, message);
    if (error != DOS_OK)
      system.Write(message);
    return error;
  }

  // True when this run made or found the directory that holds `target`
  // since the last wait: MakeTargetDirectory would not look for it.
  bool IsDirectoryKnown(std::string_view target) const { return memo_.IsDirectoryMade(target); }

  // Starts the replacement of `target` (DosSystem::CreateReplacement).
  // Someone may have removed a directory that the run remembers as made:
  // then it is made again, as it would have been without the memory of it,
  // and the replacement tried once more.
  DosError CreateReplacement(DosSystem& system, std::string_view target, std::unique_ptr<ReplacementFile>& output);

  // Which source each target of the run is the copy of.
  TargetOrigins origins;

 private:
  uint64_t waits_ = 0;
  CopyMemo memo_;
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_RUN_KNOWLEDGE_H_
