#include "prj/quiet_dos_system.h"

#include "platform/dos_error.h"

namespace tremvale {

int QuietDosSystem::OpenFile(std::string_view path, std::string_view mode, std::unique_ptr<BinaryStream>& stream) {
  if (mode != "rb") {
    stream.reset();
    ++refused;
    return DOS_ACCESS_DENIED;
  }
  return ForwardingDosSystem::OpenFile(path, mode, stream);
}

int QuietDosSystem::MakeDirectory(std::string_view) {
  ++refused;
  return DOS_ACCESS_DENIED;
}

int QuietDosSystem::CreateReplacement(std::string_view, std::unique_ptr<ReplacementFile>& file) {
  file.reset();
  ++refused;
  return DOS_ACCESS_DENIED;
}

// An answer to a prompt that a plan never shows: the end of the input.
int QuietDosSystem::ReadKeyEcho() {
  ++refused;
  return END_OF_INPUT;
}

}  // namespace tremvale
