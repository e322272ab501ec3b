/*
 * Steps through the matches a FindRecord already holds, and answers a one-file search by running
 * FindFirstEntry with a record of its own.
 */
#include "platform/dos/dos_system.h"

#include <utility>

#include "platform/dos/dos_error.h"

namespace tremvale {

DosError DosSystem::FindNextEntry(FindRecord& record) {
  if (record.next >= record.matches.size())
    return DOS_FILE_NOT_FOUND;
  record.entry = record.matches[record.next++];
  return DOS_OK;
}

DosError DosSystem::FindFileBySearch(std::string_view path, FindEntry& entry) {
  FindRecord record;
  DosError error = FindFirstEntry(path, 0, record);
  // On an error the caller's entry stays as it was.
  if (error == DOS_OK)
    entry = std::move(record.entry);
  return error;
}

}  // namespace tremvale
