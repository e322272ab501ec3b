#include "project/tracked_file.h"

#include <utility>

#include "platform/dos/dos_error.h"

namespace tremvale {

TrackedFile::~TrackedFile() {
  // A file dropped unclosed has no one left to tell; whoever wrote it and
  // cares closes it first.
  if (stream_)
    (void)stream_->Close();
}

bool TrackedFile::Open(DosSystem& system, std::string_view name, std::string_view mode) {
  if (stream_)
    Close();
  offset_ = 0;
  name_.assign(name);
  return system.OpenFile(name, mode, stream_) == DOS_OK;
}

void TrackedFile::Attach(std::unique_ptr<BinaryStream> stream, std::string_view name) {
  if (stream_)
    Close();
  offset_ = 0;
  name_.assign(name);
  stream_ = std::move(stream);
}

int TrackedFile::Read(void* buffer, uint16_t count) {
  if (!stream_)
    return 1;
  if (stream_->Read(buffer, count) != count)
    return 1;
  offset_ += count;
  return 0;
}

size_t TrackedFile::ReadUpTo(void* buffer, size_t count) {
  if (!stream_)
    return 0;
  size_t got = stream_->Read(buffer, count);
  offset_ += uint32_t(got);
  return got;
}

int TrackedFile::Write(const void* buffer, uint16_t count) {
  if (!stream_)
    return 1;
  if (stream_->Write(buffer, count) != count)
    return 1;
  offset_ += count;
  return 0;
}

int TrackedFile::Skip(uint16_t count) {
  offset_ += count;
  if (!stream_ || !stream_->Skip(count))
    return -1;
  return 0;
}

int TrackedFile::Seek(uint32_t position) {
  offset_ = position;
  if (!stream_ || !stream_->Seek(position))
    return -1;
  return 0;
}

int TrackedFile::Rewind() {
  int result = -1;
  if (stream_ && stream_->Seek(0)) {
    stream_->ClearError();
    result = 0;
  }
  offset_ = 0;
  return result;
}

int TrackedFile::Close() {
  offset_ = 0;
  if (!stream_)
    return -1;
  int result = stream_->Close();
  stream_.reset();
  return result;
}

}  // namespace tremvale
