#ifndef TREMVALE_PLATFORM_WINDOWS_FILE_STREAM_H_
#define TREMVALE_PLATFORM_WINDOWS_FILE_STREAM_H_

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/binary_stream.h"

namespace tremvale {

// A BinaryStream over a C stream of a Windows host file.
class WindowsFileStream : public BinaryStream {
 public:
  // Opens host file `path` (absolute) with C stream mode `mode`, always in
  // binary. None when the file cannot be opened or is no disk file (a
  // directory, a device, a pipe).
  static std::unique_ptr<WindowsFileStream> Open(const std::string& path, std::string_view mode);

  explicit WindowsFileStream(FILE* file) : file_(file) {}
  ~WindowsFileStream() override;
  WindowsFileStream(const WindowsFileStream&) = delete;
  WindowsFileStream& operator=(const WindowsFileStream&) = delete;

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  bool Seek(uint64_t position) override;
  bool Skip(uint64_t count) override;
  bool HasError() const override;
  bool AtEnd() const override;
  void ClearError() override;
  DosError Close() override;

 private:
  FILE* file_;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_FILE_STREAM_H_
