/*
 * Answers what the walk over a record chain asks of a file: its size, the word at an offset and
 * where its closing zeros begin. One class looks into a span that its caller keeps alive. The
 * other reads its stream through once when built, then seeks back for a window whenever a word
 * lies outside the current one.
 */
#include "prj/project_bytes.h"

#include <algorithm>

#include "project/little_endian.h"

namespace tremvale {

namespace {

constexpr size_t kWindowSize = 64 * 1024;


}  // namespace

HeldProjectBytes::HeldProjectBytes(std::span<const uint8_t> bytes) : bytes_(bytes), zeroTail_(bytes.size()) {
  while (zeroTail_ > 0 && bytes_[zeroTail_ - 1] == 0)
    --zeroTail_;
}

std::optional<uint16_t> HeldProjectBytes::Word(uint64_t offset) {
  if (offset >= bytes_.size())
    return std::nullopt;
  return ReadWord(bytes_, size_t(offset));
}

StreamedProjectBytes::StreamedProjectBytes(std::unique_ptr<BinaryStream> stream)
    : stream_(std::move(stream)), window_(kWindowSize) {
  size_t count;
  while ((count = stream_->Read(window_.data(), window_.size())) > 0) {
    // Searched from the block's end. A block of zeros alone changes nothing, so a tail that spans
    // blocks keeps its earlier start.
    for (size_t i = count; i > 0; --i) {
      if (window_[i - 1] != 0) {
        zeroTail_ = size_ + i;
        break;
      }
    }
    size_ += count;
  }
  readable_ = !stream_->HasError();
  window_.clear();
}

bool StreamedProjectBytes::Fill(uint64_t offset) {
  window_.resize(kWindowSize);
  windowStart_ = offset;
  if (!stream_->Seek(offset)) {
    window_.clear();
    return false;
  }
  size_t count = 0, got;
  // Read may give fewer bytes than asked before the end, hence the loop.
  while (count < window_.size() && (got = stream_->Read(window_.data() + count, window_.size() - count)) > 0)
    count += got;
  window_.resize(count);
  return true;
}

std::optional<uint16_t> StreamedProjectBytes::Word(uint64_t offset) {
  // Subtracts instead of adding 2 to `offset`, which could overflow.
  if (offset >= size_ || size_ - offset < 2)
    return std::nullopt;
  // Both bytes must be inside. With a window of 65536 bytes from 0, offset 65535 needs 65537, so
  // the window moves to start there.
  bool inWindow = offset >= windowStart_ && offset - windowStart_ + 2 <= window_.size();
  if (!inWindow && (!Fill(offset) || window_.size() < 2))
    return std::nullopt;
  return ReadWord(window_, size_t(offset - windowStart_));
}

}  // namespace tremvale
