#include "platform/windows/file_stream.h"

#include <windows.h>
#include <io.h>

#include <cstdint>
#include <limits>

#include "platform/windows/host_path.h"

namespace tremvale {

namespace {

bool FitsOffset(uint64_t value) { return value <= uint64_t(std::numeric_limits<int64_t>::max()); }

// `mode` with the binary flag, so that no line end is ever translated.
std::wstring BinaryMode(std::string_view mode) {
  std::wstring wide(mode.begin(), mode.end());
  if (wide.find(L'b') == std::wstring::npos)
    wide += L'b';
  return wide;
}

bool IsDiskFile(FILE* file) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  BY_HANDLE_FILE_INFORMATION information;
  return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) &&
         !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::unique_ptr<WindowsFileStream> WindowsFileStream::Open(const std::string& path, std::string_view mode) {
  FILE* file = _wfopen(ApiPath(path).c_str(), BinaryMode(mode).c_str());
  if (file == nullptr)
    return nullptr;
  if (!IsDiskFile(file)) {
    fclose(file);
    return nullptr;
  }
  return std::make_unique<WindowsFileStream>(file);
}

WindowsFileStream::~WindowsFileStream() { (void)Close(); }  // no one is left to tell

size_t WindowsFileStream::Read(void* buffer, size_t count) { return file_ ? fread(buffer, 1, count, file_) : 0; }

size_t WindowsFileStream::Write(const void* buffer, size_t count) {
  return file_ ? fwrite(buffer, 1, count, file_) : 0;
}

bool WindowsFileStream::Seek(uint64_t position) {
  return file_ && FitsOffset(position) && _fseeki64(file_, int64_t(position), SEEK_SET) == 0;
}

bool WindowsFileStream::Skip(uint64_t count) {
  return file_ && FitsOffset(count) && _fseeki64(file_, int64_t(count), SEEK_CUR) == 0;
}

bool WindowsFileStream::HasError() const { return file_ == nullptr || ferror(file_) != 0; }

bool WindowsFileStream::AtEnd() const { return file_ != nullptr && feof(file_) != 0; }

void WindowsFileStream::ClearError() {
  if (file_)
    clearerr(file_);
}

DosError WindowsFileStream::Close() {
  if (file_ == nullptr)
    return DOS_GENERAL_FAILURE;
  FILE* file = file_;
  file_ = nullptr;
  bool failed = ferror(file) != 0;
  return (fclose(file) != 0 || failed) ? DOS_WRITE_FAULT : DOS_OK;
}

}  // namespace tremvale
