/*
 * Writes a host file through a replacement that Commit puts in place, and returns the first error
 * of creating, writing or committing it.
 */
#include "prj/whole_host_file.h"

#include <memory>

#include "platform/dos_error.h"
#include "platform/host_file_io.h"

namespace tremvale {

int WriteWholeHostFile(const std::string& path, std::string_view bytes) {
  int error = DOS_OK;
  std::unique_ptr<ReplacementFile> file = CreateHostReplacement(path, error);
  if (!file)
    return error;
  if ((error = file->Write(bytes.data(), bytes.size())) != DOS_OK)
    return error;
  return file->Commit();
}

}  // namespace tremvale
