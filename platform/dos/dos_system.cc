#include "platform/dos/dos_system.h"

#include "platform/dos/dos_error.h"

namespace tremvale {

DosError DosSystem::FindNextEntry(FindRecord& record) {
  if (record.next >= record.matches.size())
    return DOS_FILE_NOT_FOUND;
  record.entry = record.matches[record.next++];
  return DOS_OK;
}

}  // namespace tremvale
