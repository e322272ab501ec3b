#include "copy/run_knowledge.h"

#include "copy/target_directory.h"
#include "platform/dos/dos_error.h"

namespace tremvale {

int RunKnowledge::AwaitKey(DosSystem& system) {
  while (!system.KeyAvailable()) {
  }
  int key = system.ReadKeyEcho();
  system.UserMayHaveChangedFiles();
  ++waits_;
  memo_.Clear();
  return key;
}

void RunKnowledge::Settle(uint64_t decidedAt, std::string_view source, const std::string& sourcePath,
                          FileIdentity sourceFile, std::string_view targetPath, FileIdentity targetFile) {
  if (decidedAt == waits_)
    memo_.Settle(source, sourcePath, sourceFile, targetPath, targetFile);
}

int RunKnowledge::MakeTargetDirectory(DosSystem& system, std::string_view target, std::string& message) {
  if (memo_.IsDirectoryMade(target))
    return 0;
  if (CreateTargetDirectory(system, target, message) != 0)
    return -1;
  memo_.DirectoryMade(target);
  return 0;
}

std::unique_ptr<ReplacementFile> RunKnowledge::CreateReplacement(DosSystem& system, std::string_view target,
                                                                 int& error) {
  std::unique_ptr<ReplacementFile> output;
  error = system.CreateReplacement(target, output);
  if (!output && error == DOS_FILE_NOT_FOUND && memo_.IsDirectoryMade(target)) {
    memo_.ForgetDirectory(target);
    std::string message;
    if (MakeTargetDirectory(system, target, message) == 0)
      error = system.CreateReplacement(target, output);
    else
      system.Write(message);
  }
  return output;
}

}  // namespace tremvale
