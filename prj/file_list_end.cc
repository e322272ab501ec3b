/*
 * Looks for the end flag in the whole entries first, and only then in the bytes left over after
 * them.
 */
#include "prj/file_list_end.h"

#include "project/project_format.h"

namespace tremvale {

FileListEnd FindFileListEnd(const FileListSection& fileList) {
  FileListEnd end;
  for (int index = 0; index < fileList.Count(); ++index) {
    if (fileList.GetEntry(index)->EndFlag()) {
      end.index = index;
      return end;
    }
  }
  if (!fileList.HasPayload())
    return end;
  std::span<uint8_t> payload = fileList.Payload();
  size_t whole = size_t(fileList.Count() < 0 ? 0 : fileList.Count()) * kFileEntrySize;
  size_t rest = payload.size() - whole;
  // The flag byte must itself lie in the leftover bytes: a rest equal to its offset stops just
  // before it.
  if (rest > kFileEntryFlagsOffset && (payload[whole + kFileEntryFlagsOffset] & kFileEntryEndFlag) != 0) {
    end.index = fileList.Count();
    end.cutShort = true;
    end.cutBytes = rest;
  }
  return end;
}

}  // namespace tremvale
