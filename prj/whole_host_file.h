#ifndef TREMVALE_PRJ_WHOLE_HOST_FILE_H_
#define TREMVALE_PRJ_WHOLE_HOST_FILE_H_

#include <string>
#include <string_view>

namespace tremvale {

// Writes `bytes` as host file `path` whole: beside its name first, renamed
// over it when complete, so that an earlier file of that name stays whole
// until then and a failed write leaves no half file. DOS_OK, or the DOS
// error of what failed.
int WriteWholeHostFile(const std::string& path, std::string_view bytes);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_WHOLE_HOST_FILE_H_
