#include "prj/quiet_dos_system.h"

#include "platform/dos_error.h"

namespace tremvale {

std::unique_ptr<BinaryStream> QuietDosSystem::OpenFile(std::string_view path, std::string_view mode) {
  if (mode != "rb") {
    ++refused;
    return nullptr;
  }
  return real_.OpenFile(path, mode);
}

int QuietDosSystem::MakeDirectory(std::string_view) {
  ++refused;
  return DOS_ACCESS_DENIED;
}

std::unique_ptr<ReplacementFile> QuietDosSystem::CreateReplacement(std::string_view, int& error) {
  ++refused;
  error = DOS_ACCESS_DENIED;
  return nullptr;
}

// An answer to a prompt that a plan never shows: the end of the input.
int QuietDosSystem::ReadKeyEcho() {
  ++refused;
  return END_OF_INPUT;
}

}  // namespace tremvale
