/*
 * Turns the errno of a failed host call into a DOS error, with one function for each kind of
 * operation, because the same errno means different things in each. EACCES, for example, gives
 * DOS_ACCESS_DENIED from an open but DOS_CANNOT_MAKE from a create. Each function ends in a
 * fallback, so an errno it does not list still gives an error.
 */
#include "platform/posix/error.h"

#include <cerrno>

#include "platform/dos/dos_error.h"

namespace tremvale {

namespace {

bool IsDiskFull(int hostError) { return hostError == ENOSPC || hostError == EDQUOT; }

bool IsDenied(int hostError) { return hostError == EACCES || hostError == EPERM || hostError == EROFS; }

}  // namespace

DosError DosErrorOfWrite(int hostError) {
  if (IsDiskFull(hostError))
    return DOS_DISK_FULL;
  if (hostError == EFBIG)
    return DOS_FILE_TOO_LARGE;
  return DOS_WRITE_FAULT;
}

DosError DosErrorOfMakeDirectory(int hostError) {
  if (hostError == ENOENT || hostError == ENOTDIR)
    return DOS_FILE_NOT_FOUND;
  if (hostError == EEXIST)
    return DOS_ACCESS_DENIED;
  // ENOSPC ends here as EACCES does: unlike a create, this does not tell a full disk apart.
  return DOS_CANNOT_MAKE;
}

DosError DosErrorOfOpen(int hostError) {
  if (hostError == ENOENT || hostError == ENOTDIR || hostError == ENAMETOOLONG || hostError == ELOOP)
    return DOS_FILE_NOT_FOUND;
  if (IsDenied(hostError) || hostError == EISDIR || hostError == ENODEV || hostError == ENXIO ||
      hostError == ETXTBSY)
    return DOS_ACCESS_DENIED;
  return DOS_GENERAL_FAILURE;
}

DosError DosErrorOfCreate(int hostError) {
  if (hostError == ENOENT || hostError == ENOTDIR)
    return DOS_FILE_NOT_FOUND;
  if (IsDenied(hostError))
    return DOS_CANNOT_MAKE;
  if (IsDiskFull(hostError))
    return DOS_DISK_FULL;
  return DOS_WRITE_FAULT;
}

DosError DosErrorOfReplace(int hostError) {
  // ENOENT is not listed, so a source that is gone ends as DOS_WRITE_FAULT.
  if (IsDenied(hostError) || hostError == EISDIR || hostError == EBUSY || hostError == ETXTBSY ||
      hostError == ENOTEMPTY || hostError == EEXIST)
    return DOS_ACCESS_DENIED;
  if (IsDiskFull(hostError))
    return DOS_DISK_FULL;
  return DOS_WRITE_FAULT;
}

}  // namespace tremvale
