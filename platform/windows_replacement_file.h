#ifndef TREMVALE_PLATFORM_WINDOWS_REPLACEMENT_FILE_H_
#define TREMVALE_PLATFORM_WINDOWS_REPLACEMENT_FILE_H_

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/replacement_file.h"

namespace tremvale {

// A replacement written to a new file ".tremvale-XXXXXX" in its target's
// folder. The file carries a delete disposition until it is complete, so
// that Windows removes it however the process ends; Commit takes the
// disposition off and renames the file over the target by its handle. A
// target that is read-only, or that another program holds open so that
// it cannot be replaced, is left as it is and reported as
// DOS_ACCESS_DENIED.
class WindowsReplacementFile : public ReplacementFile {
 public:
  // Starts the replacement of the file `name` in host folder `directory`,
  // which must lie below host directory `root` (both without junctions or
  // links on the way): a folder on the way that leads elsewhere through a
  // junction or link is refused with DOS_ACCESS_DENIED. None, with `error`
  // set, when the file cannot be made.
  static std::unique_ptr<WindowsReplacementFile> Create(const std::string& directory, const std::string& name,
                                                        const std::string& root, int& error);
  ~WindowsReplacementFile() override;
  WindowsReplacementFile(const WindowsReplacementFile&) = delete;
  WindowsReplacementFile& operator=(const WindowsReplacementFile&) = delete;

  int Write(const void* buffer, size_t count) override;
  // Sets the time on the file's handle, which then writes no time of its
  // own when it is closed.
  int SetModificationTime(const ModificationTime& modified) override;
  // Takes the file's identity from its handle.
  int Commit() override;
  FileIdentity CommittedFile() const override { return committedFile_; }

  // Called once the file has taken the target's name.
  void OnCommit(std::function<void()> committed) { committed_ = std::move(committed); }

 private:
  WindowsReplacementFile(std::string target, std::string temporary, HANDLE handle);
  int Rename();
  int Fail(int error);
  void Discard();

  std::string target_;
  std::string temporary_;
  HANDLE handle_;
  std::function<void()> committed_;
  int error_ = 0;
  bool finished_ = false;  // committed, or failed and discarded
  FileIdentity committedFile_;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_REPLACEMENT_FILE_H_
