/*
 * Ties what the run remembers of the disk to the moments when it may change. The count of waits
 * dates each decision: AwaitKey raises it and clears the memo, and Remember checks against it.
 * Directories are looked up in the memo before they are made and entered there only on success.
 */
#include "copy/run_knowledge.h"

#include "copy/target_directory.h"
#include "platform/dos/dos_error.h"

namespace tremvale {

int RunKnowledge::AwaitKey(DosSystem& system) {
  // The user may replace a copy: its file is learnt as the run made it.
  origins.LearnTargets(system);
  while (!system.KeyAvailable()) {
  }
  int key = system.ReadKeyEcho();
  system.UserMayHaveChangedFiles();
  ++waits_;
  memo_.Clear();
  return key;
}

void RunKnowledge::Remember(uint64_t decidedAt, std::string_view source, const std::string& sourcePath,
                          FileIdentity sourceFile, std::string_view targetPath, FileIdentity targetFile) {
  // A visit that began at 0 waits and then waited once finds 1 here, so its decision is dropped.
  if (decidedAt == waits_)
    memo_.Remember(source, sourcePath, sourceFile, targetPath, targetFile);
}

DosError RunKnowledge::MakeTargetDirectory(DosSystem& system, std::string_view target, std::string& message) {
  if (memo_.IsDirectoryMade(target))
    return DOS_OK;
  DosError error = CreateTargetDirectory(system, target, message);
  if (error == DOS_OK)
    memo_.DirectoryMade(target);
  return error;
}

DosError RunKnowledge::CreateReplacement(DosSystem& system, std::string_view target,
                                         std::unique_ptr<ReplacementFile>& output) {
  DosError error = system.CreateReplacement(target, output);
  if (!output && error == DOS_FILE_NOT_FOUND && memo_.IsDirectoryMade(target)) {
    // Left in the memo, the entry would make MakeTargetDirectory return DOS_OK without making
    // anything.
    memo_.ForgetDirectory(target);
    std::string message;
    if (MakeTargetDirectory(system, target, message) == DOS_OK)
      error = system.CreateReplacement(target, output);
    else
      system.Write(message);
  }
  return error;
}

}  // namespace tremvale
