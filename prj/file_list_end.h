#ifndef TREMVALE_PRJ_FILE_LIST_END_H_
#define TREMVALE_PRJ_FILE_LIST_END_H_

#include <cstddef>

#include "project/file_list_section.h"

namespace tremvale {

// Where a loaded file list ends. The list proper ends before the first
// whole entry with the end flag; the IDE also ends a list with a last
// entry cut short by the end of the payload, as long as its flag byte is
// there and holds the end flag. Such an entry ends the list as a whole one
// does: the copy walks the whole entries before it and stops.
struct FileListEnd {
  int index = -1;          // the entry with the end flag; -1 when none has it
  bool cutShort = false;   // that entry is the cut-short last one
  size_t cutBytes = 0;     // its bytes, when it is
};

FileListEnd FindFileListEnd(const FileListSection& fileList);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_FILE_LIST_END_H_
