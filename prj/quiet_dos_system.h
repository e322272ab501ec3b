#ifndef TREMVALE_PRJ_QUIET_DOS_SYSTEM_H_
#define TREMVALE_PRJ_QUIET_DOS_SYSTEM_H_

#include <memory>
#include <string_view>

#include "platform/forwarding_dos_system.h"

namespace tremvale {

// The DOS system that a planning run copies through: it finds, tests and
// reads files through the real system, with its drive table, and answers
// its questions as the real system does; it refuses everything else.
// Nothing reaches the console, no key is read, no directory is made and no
// file is opened for writing, whatever the copy engine asks; `refused`
// counts what it asked for that it may not do.
class QuietDosSystem : public ForwardingDosSystem {
 public:
  explicit QuietDosSystem(DosSystem& real) : ForwardingDosSystem(real) {}

  int OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) override;
  int MakeDirectory(std::string_view path) override;
  int CreateReplacement(std::string_view path, std::unique_ptr<ReplacementFile>& file) override;
  void Write(std::string_view) override {}
  bool KeyAvailable() override { return true; }
  int ReadKeyEcho() override;

  int refused = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_PRJ_QUIET_DOS_SYSTEM_H_
