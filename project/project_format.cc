/*
 * Reads and writes bounded little-endian values, walks the record chain of a project file and
 * judges its header. The walk draws its words from a ProjectBytes, which is backed by memory or by
 * a moving window over a stream. Both find the size and the zero tail when they are constructed,
 * because the walk needs them from the start to tell padding from records. The header check works
 * on a TrackedFile instead and does not use the walk.
 */
#include "project/project_format.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace tremvale {

bool WriteByte(std::span<uint8_t> bytes, size_t offset, uint8_t value) {
  if (!FitsWithin(bytes.size(), offset, 1))
    return false;
  bytes[offset] = value;
  return true;
}

bool WriteWord(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  if (!FitsWithin(bytes.size(), offset, 2))
    return false;
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  return true;
}

bool WriteLong(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  if (!FitsWithin(bytes.size(), offset, 4))
    return false;
  // Byte i takes the bits from 8 * i up, so 0x8000 is stored as 00 80 00 00.
  for (size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
  return true;
}

std::optional<std::string_view> ReadText(std::span<const uint8_t> bytes, size_t offset) {
  if (offset >= bytes.size())
    return std::nullopt;
  const uint8_t* start = bytes.data() + offset;
  size_t available = bytes.size() - offset;
  const void* nul = std::memchr(start, 0, available);
  size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - start) : available;
  // The view points into `bytes` and is valid no longer than they are.
  return std::string_view(reinterpret_cast<const char*>(start), length);
}

namespace {

constexpr size_t kWindowSize = 64 * 1024;


}  // namespace

HeldProjectBytes::HeldProjectBytes(std::span<const uint8_t> bytes) : bytes_(bytes), zeroTail_(bytes.size()) {
  // For 05 00 00 this stops at 1; empty or all-zero bytes give 0.
  while (zeroTail_ > 0 && bytes_[zeroTail_ - 1] == 0)
    --zeroTail_;
}

std::optional<uint16_t> HeldProjectBytes::Word(uint64_t offset) {
  // Tested before the cast, since narrowing a large 64-bit offset to size_t could turn it into a
  // valid one.
  if (offset >= bytes_.size())
    return std::nullopt;
  return ReadWord(bytes_, size_t(offset));
}

StreamedProjectBytes::StreamedProjectBytes(std::unique_ptr<BinaryStream> stream)
    : stream_(std::move(stream)), window_(kWindowSize) {
  size_t count;
  while ((count = stream_->Read(window_.data(), window_.size())) > 0) {
    // Looks backwards for the last non-zero byte of this block; a block of zeros leaves zeroTail_
    // where it was. A block 05 00 00 read at 65536 sets it to 65537.
    for (size_t i = count; i > 0; --i) {
      if (window_[i - 1] != 0) {
        zeroTail_ = size_ + i;
        break;
      }
    }
    size_ += count;
  }
  readable_ = !stream_->HasError();
  // The buffer still holds the last block read, not the bytes at windowStart_. Emptied, it makes
  // the first call of Word fill it.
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
  // A read may deliver less than asked for, so it is repeated until the window is full or nothing
  // more comes.
  while (count < window_.size() && (got = stream_->Read(window_.data() + count, window_.size() - count)) > 0)
    count += got;
  window_.resize(count);
  return true;
}

std::optional<uint16_t> StreamedProjectBytes::Word(uint64_t offset) {
  if (offset >= size_ || size_ - offset < 2)
    return std::nullopt;
  // Both bytes must be in the window. With 65536 bytes from offset 32, a word at 65567 needs 65535
  // + 2 bytes, so the window is moved to begin there.
  bool inWindow = offset >= windowStart_ && offset - windowStart_ + 2 <= window_.size();
  if (!inWindow && (!Fill(offset) || window_.size() < 2))
    return std::nullopt;
  return ReadWord(window_, size_t(offset - windowStart_));
}

RecordChain WalkRecordChain(ProjectBytes& file, const std::function<void(const RecordHead&)>& visit) {
  RecordChain chain;
  uint64_t size = file.Size();
  uint64_t zeroTail = file.ZeroTailStart();
  uint64_t offset = kFirstRecordOffset;
  while (offset < size) {
    // Asked before the cut-head test, so that one to three trailing zeros count as padding. Before
    // an end record, zeros are walked as records with tag 0 and length 0.
    if (chain.endFound && offset >= zeroTail) {
      chain.zeroPadding = uint32_t(size - offset);
      break;
    }
    if (size - offset < kRecordHeadSize) {
      chain.cutHeadOffset = uint32_t(offset);
      chain.cutHeadBytes = uint32_t(size - offset);
      break;
    }
    RecordHead head;
    head.offset = uint32_t(offset);
    head.tag = file.Word(offset + kRecordTagOffset).value_or(SECTION_END);
    head.length = file.Word(offset + kRecordLengthOffset).value_or(0);
    uint64_t payload = offset + kRecordHeadSize;
    head.present = uint32_t(std::min<uint64_t>(head.length, size - payload));
    // Set before endFound is updated, so the first end record itself does not count as behind the
    // end.
    head.behindEnd = chain.endFound;
    visit(head);
    if (head.tag == SECTION_END)
      chain.endFound = true;
    // Moves on by the claimed length, not by what is present: a record that is cut short puts the
    // offset past the size and ends the loop. Each step is at least 4 bytes.
    offset = payload + head.length;
  }
  return chain;
}

RecordChain WalkRecordChain(std::span<const uint8_t> file, const std::function<void(const RecordHead&)>& visit) {
  HeldProjectBytes bytes(file);
  return WalkRecordChain(bytes, visit);
}

std::string_view SectionKindName(uint16_t tag) {
  switch (tag) {
    case kFixedArrayTag:
      return "fixed array";
    case kOptionTag:
      return "options";
    case kWordPairTag:
      return "word pair";
    case kSingleRecordTag:
      return "single record";
    case kFileListTag:
      return "file list";
    case kDependencyTag:
      return "dependencies";
    case kOffsetTableTag:
      return "offset table";
    case SECTION_END:
      return "end";
    default:
      return "unknown";
  }
}

namespace {

ProjectFormat ClassifyVersion(uint16_t version) {
  uint8_t major = static_cast<uint8_t>(version >> 8);
  uint8_t minor = static_cast<uint8_t>(version & 0xFF);
  if (major != kVersionMajor7)
    return FORMAT_OTHER_VERSION;
  return minor == kVersionMinor1 ? FORMAT_VERSION_7_1 : FORMAT_VERSION_7_OTHER;
}

}  // namespace

ProjectFormat CheckProjectFormat(TrackedFile& file, bool* unreadable) {
  std::array<uint8_t, kSignatureTextSize> text{};
  std::array<uint8_t, kBinarySignatureSize> binary{};
  std::array<uint8_t, 2> version{};
  bool moved = file.Rewind() == 0;
  bool failed = file.Read(text.data(), text.size()) != 0;
  // The |= runs every read even after a failure. The 23 and 7 signature bytes put the file at
  // offset 30, where the version word is.
  failed |= file.Read(binary.data(), binary.size()) != 0;
  failed |= file.Read(version.data(), version.size()) != 0;
  ProjectFormat format = ClassifyVersion(*ReadWord(version, 0));
  // The second rewind clears the stream's error: it is asked first.
  bool readFailed = file.HasFailed();
  moved &= file.Rewind() == 0;
  if (unreadable)
    *unreadable = !moved || readFailed;
  if (failed || text != kSignatureText || binary != kBinarySignature)
    return FORMAT_NOT_PROJECT_FILE;
  return format;
}

}  // namespace tremvale
