#include "project/tracked_file.h"

#include <utility>

namespace tremvale {

TrackedFile::~TrackedFile() {
  // A file dropped unclosed has no one left to tell; whoever wrote it and
  // cares closes it first.
  if (stream_)
    (void)stream_->Close();
}

DosError TrackedFile::Open(DosSystem& system, std::string_view name, std::string_view mode) {
  // Whoever cares how the file before ended closes it before opening
  // another; here it is only let go.
  if (stream_)
    (void)Close();
  offset_ = 0;
  name_.assign(name);
  return system.OpenFile(name, mode, stream_);
}

void TrackedFile::Attach(std::unique_ptr<BinaryStream> stream, std::string_view name) {
  // As in Open: the file before is only let go.
  if (stream_)
    (void)Close();
  offset_ = 0;
  name_.assign(name);
  stream_ = std::move(stream);
}

DosError TrackedFile::Read(void* buffer, uint16_t count) {
  if (!stream_)
    return DOS_INVALID_HANDLE;
  if (stream_->Read(buffer, count) != count)
    return DOS_READ_FAULT;
  offset_ += count;
  return DOS_OK;
}

size_t TrackedFile::ReadUpTo(void* buffer, size_t count) {
  if (!stream_)
    return 0;
  size_t got = stream_->Read(buffer, count);
  offset_ += uint32_t(got);
  return got;
}

DosError TrackedFile::Write(const void* buffer, uint16_t count) {
  if (!stream_)
    return DOS_INVALID_HANDLE;
  if (stream_->Write(buffer, count) != count)
    return DOS_WRITE_FAULT;
  offset_ += count;
  return DOS_OK;
}

DosError TrackedFile::Skip(uint16_t count) {
  offset_ += count;
  if (!stream_)
    return DOS_INVALID_HANDLE;
  return stream_->Skip(count) ? DOS_OK : DOS_SEEK_ERROR;
}

DosError TrackedFile::Seek(uint32_t position) {
  offset_ = position;
  if (!stream_)
    return DOS_INVALID_HANDLE;
  return stream_->Seek(position) ? DOS_OK : DOS_SEEK_ERROR;
}

DosError TrackedFile::Rewind() {
  offset_ = 0;
  if (!stream_)
    return DOS_INVALID_HANDLE;
  if (!stream_->Seek(0))
    return DOS_SEEK_ERROR;
  stream_->ClearError();
  return DOS_OK;
}

DosError TrackedFile::Close() {
  offset_ = 0;
  if (!stream_)
    return DOS_INVALID_HANDLE;
  DosError result = stream_->Close();
  stream_.reset();
  return result;
}

}  // namespace tremvale
