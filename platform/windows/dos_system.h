#ifndef TREMVALE_PLATFORM_WINDOWS_DOS_SYSTEM_H_
#define TREMVALE_PLATFORM_WINDOWS_DOS_SYSTEM_H_

#include <windows.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_system.h"
#include "platform/windows/console.h"
#include "platform/windows/disk_knowledge.h"
#include "platform/windows/drive_table.h"

namespace tremvale {

// The DOS services on a Windows host: drives from a WindowsDriveTable,
// names resolved ignoring case from each folder's listing, files as C
// streams over wide-character paths, the console on standard input and
// output. What the program writes stays below the root of its drive:
// a folder that leads elsewhere through a junction or link is refused.
class WindowsDosSystem : public DosSystem {
 public:
  // The system of this process: its environment, working directory,
  // standard input and output (put in binary mode, so that no CR is
  // added). Installs the console control handler, and has the host report
  // a drive without its disk as an error rather than in a window.
  static WindowsDosSystem FromEnvironment();

  explicit WindowsDosSystem(WindowsDriveTable drives, HANDLE input = GetStdHandle(STD_INPUT_HANDLE),
                            FILE* output = stdout);
  WindowsDosSystem(const WindowsDosSystem&) = delete;
  WindowsDosSystem& operator=(const WindowsDosSystem&) = delete;

  std::string_view DriveTableProblem() const override { return drives_.Problem(); }
  const WorkingDirectories& Directories() const override { return drives_.Directories(); }

  DosError FindFirstEntry(std::string_view pattern, uint8_t attributeMask, FindRecord& record) override;
  DosError FindFile(std::string_view path, size_t, FindEntry& entry) override {
    return FindFileBySearch(path, entry);
  }
  DosError MakeDirectory(std::string_view path) override;
  DosError PathExists(std::string_view path) override;
  DosError OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override;
  DosError CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override;
  // Every replacement here has a temporary name from its start: none is
  // without one, and copies are made on the run's one thread.
  DosError CreateUnnamedReplacement(std::string_view, std::unique_ptr<ReplacementFile>& file) override {
    file.reset();
    return DOS_GENERAL_FAILURE;
  }
  std::optional<std::thread> StartCopyThread(std::function<void()>) override { return std::nullopt; }
  // A folder that a junction or link takes off its drive (the path's own
  // folder, or the path when it is a folder), where nothing is written.
  bool LeavesItsDrive(std::string_view path) override;
  // Each copy reaches the volume as the volume's own cache lets it: this
  // host flushes nothing of its own.
  DosError FlushWrites(int&) override { return DOS_OK; }
  std::optional<std::string> HostPathFor(std::string_view path) override;

  void Write(std::string_view text) override { console_.Write(text); }
  // Ends a run that would end with `status`: flushes the console, and when
  // any of the run's output could not be written, says so in one line on
  // standard error and gives 1.
  int EndRun(int status);
  // What the system makes from now on is spelt as its path is, not in
  // capitals: for a tree that a tool spells itself (an extraction).
  void KeepSpellingOfNewNames() { knowledge_.resolver.KeepSpellingOfNewNames(); }
  bool KeyAvailable() override;
  int ReadKeyEcho() override;
  // The kept listings are dropped: the user may have changed any file.
  void UserMayHaveChangedFiles() override { knowledge_.Forget(); }

 private:
  // The host path that DOS path `path` stands for, its drive and full DOS
  // form; or the DOS error that keeps it from having one.
  DosError HostPathOf(std::string_view path, WindowsPath& where, int& drive, std::string* fullPath = nullptr);
  // The root of `drive` without junctions or links, for the check that
  // writes stay below it; none when the host cannot tell.
  const std::optional<std::string>& FinalRoot(int drive);
  // True when host directory `directory` lies below the root of `drive`
  // once its junctions and links are followed.
  bool StaysOnDrive(const std::string& directory, int drive);

  WindowsDriveTable drives_;
  // What the host remembers of the disk, forgotten at a wait.
  WindowsDiskKnowledge knowledge_;
  WindowsConsole console_;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_DOS_SYSTEM_H_
